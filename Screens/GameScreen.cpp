/*
 * Turns input events into queued game commands and camera moves. Each frame it points the OpenAL
 * listener at the active camera and advances the draw screen. OnEvent routes four input event
 * types by type id to OnPressed, OnHeld, OnMouseMove and OnMoveDir, and the local player id comes
 * from the human view. With a locked camera, mouse turning both rotates the camera and queues the
 * actor's turn toward the camera's ground heading.
 */
#include "Screens/GameScreen.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/HumanGameView.h"
#include "util/Console.h"

namespace GameLogicView {

using Geometry::Vector3;

namespace {

// Null when the draw screen singleton is absent or has no camera; every caller checks for that.
std::shared_ptr<Gfx::Camera> ActiveCamera() {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    return screen != nullptr ? screen->GetActiveCamera() : nullptr;
}

// Stores 0 or 1; any nonzero reading counts as set.
void ToggleFlag(std::size_t flag) {
    GlobalGameState* state = GlobalGameState::Instance();
    state->SetFlag(flag, state->GetFlag(flag) ? 0 : 1);
}

}  // namespace

GameScreen::GameScreen(HumanGameView* view) : IScreen(kIniPath, true, false), humanView(view) {}

uint16_t GameScreen::LocalId() const {
    // Without a view, commands carry 0xFFFF as the player id.
    return humanView != nullptr ? humanView->GetLocalPlayerId() : 0xFFFF;
}

Vector3 GameScreen::Facing(const Gfx::Camera& camera) {
    return Geometry::NegateVector3(camera.GetBack());
}

bool GameScreen::GroundRotation(const Gfx::Camera& camera, Geometry::Quaternion& out) {
    Vector3 ground = Facing(camera);
    // Dropping the height leaves the heading across the ground. A camera looking straight up or
    // down leaves a zero vector, which TryNormalize rejects.
    ground.y = 0.0f;
    if (!Geometry::TryNormalize(ground)) return false;
    out = Geometry::QuatFromTwoVectors(Vector3{0.0f, 0.0f, 1.0f}, ground);
    return true;
}

Vector3 GameScreen::MoveInWorld(const Gfx::Camera* camera, const Vector3& v) {
    Geometry::Quaternion rotation;
    // A zero move is passed through without computing a rotation.
    if (camera == nullptr || Geometry::Equal(v, Vector3{}) || !GroundRotation(*camera, rotation)) {
        return v;
    }
    return Geometry::QuatRotateVector(rotation, v);
}

// The view hands 0 ms while the game is paused, so the scene stands still.
void GameScreen::Update(uint32_t elapsedMs, bool) {
    // The listener follows the camera only when one exists; the scene advances regardless.
    if (std::shared_ptr<Gfx::Camera> camera = ActiveCamera()) SetAudioListener(*camera);
    if (Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance()) screen->Update(elapsedMs);
}

void GameScreen::SetAudioListener(const Gfx::Camera& camera) {
    // Without a current OpenAL context the listener calls have no target, so they are skipped.
    if (alcGetCurrentContext() == nullptr) return;
    const Vector3& eye = camera.GetEye();
    const Vector3& velocity = camera.GetVelocity();
    const Vector3 at = Facing(camera);
    const Vector3& up = camera.GetUp();
    const ALfloat position[3] = {eye.x, eye.y, eye.z};
    const ALfloat speed[3] = {velocity.x, velocity.y, velocity.z};
    // OpenAL takes the orientation as the at vector followed by the up vector.
    const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_VELOCITY, speed);
    alListenerfv(AL_ORIENTATION, orientation);
}

bool GameScreen::OnEvent(const EventSystem::IEvent& event) {
    const EventSystem::EventType& type = event.GetType();
    // Events are matched by type id, and an event whose data does not cast to the expected type is
    // dropped.
    if (type.id == Input::EventIsPressed::StaticType().id) {
        if (const auto* data = event.GetDataAs<Input::EventIsPressedData>())
            OnPressed(data->action);
    } else if (type.id == Input::EventIsHeld::StaticType().id) {
        if (const auto* data = event.GetDataAs<Input::EventIsHeldData>()) OnHeld(data->action);
    } else if (type.id == Input::EventMouseMove::StaticType().id) {
        if (const auto* data = event.GetDataAs<Input::EventMouseMoveData>()) {
            OnMouseMove(data->x, data->y, data->wheel);
        }
    } else if (type.id == Input::EventMoveDir::StaticType().id) {
        if (const auto* data = event.GetDataAs<Input::EventMoveDirData>())
            OnMoveDir(data->direction);
    }
    return false;
}

void GameScreen::OnPressed(const std::string& action) {
    using namespace EventTypes;
    using EventSystem::SafeQueueEvent;
    const uint16_t id = LocalId();
    if (action == "PICK_UP") {
        SafeQueueEvent(new EventCommandPickUpBlock(id));
    } else if (action == "BOMB") {
        SafeQueueEvent(new EventCommandCreateBlock(Vector3{0.0f, 0.0f, 0.0f}));
    } else if (action == "JUMP") {
        SafeQueueEvent(new EventCommandActorJump(id));
    } else if (action == "THROW") {
        const std::shared_ptr<Gfx::Camera> camera = ActiveCamera();
        // Without a camera the throw aims along +z.
        const Vector3 aim = camera ? Facing(*camera) : Vector3{0.0f, 0.0f, 1.0f};
        SafeQueueEvent(new EventCommandThrowBlock(id, aim));
    } else if (action == "FS1024") {
        Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
        // FS1024 switches to 1024x768 fullscreen. Both display actions do nothing without an
        // engine core.
        if (engine && engine->GetCore()) engine->GetCore()->ToFullScreen(1024, 768, 0, false);
    } else if (action == "WN1024") {
        Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
        if (engine && engine->GetCore()) {
            engine->GetCore()->ToWindowed(kWindowedWidth, kWindowedHeight, 0, false);
        }
    } else if (action == "CAMTOLOCK") {
        if (Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance()) screen->AttachCamera(id);
    } else if (action == "CAMTOFREE") {
        if (const std::shared_ptr<Gfx::Camera> camera = ActiveCamera()) {
            camera->SetMode(Gfx::Camera::MODE_FREE, nullptr);
        }
    } else if (action == "CONSOLE") {
        if (Utility::Console* console = Utility::Console::Get()) console->RunModal();
    } else if (action == "ESC") {
        SafeQueueEvent(new EventCreateInGameMenu());
    } else if (action == "WHISTLE") {
        // The whistle is sent only in single-player.
        if (!GlobalGameState::Instance()->GetFlag(FLAG_MULTIPLAYER)) {
            SafeQueueEvent(new EventCommandWhistle(id));
        }
    } else if (action == "INVERT_MOUSE_X") {
        ToggleFlag(FLAG_INVERT_MOUSE_X);
    } else if (action == "INVERT_MOUSE_Y") {
        ToggleFlag(FLAG_INVERT_MOUSE_Y);
    }
}

void GameScreen::OnHeld(const std::string& action) {
    const std::shared_ptr<Gfx::Camera> camera = ActiveCamera();
    if (!camera) return;
    if (action == "CAMUP") {
        // Each held event moves the camera by one fixed step; nothing happens without a camera.
        camera->Move(Vector3{0.0f, kFreeCameraStep, 0.0f});
    } else if (action == "CAMDN") {
        camera->Move(Vector3{0.0f, -kFreeCameraStep, 0.0f});
    } else if (action == "CAMLF") {
        camera->Move(Vector3{-kFreeCameraStep, 0.0f, 0.0f});
    } else if (action == "CAMRT") {
        camera->Move(Vector3{kFreeCameraStep, 0.0f, 0.0f});
    }
}

void GameScreen::OnMouseMove(int32_t dx, int32_t dy, int32_t wheel) {
    using namespace EventTypes;
    // Example: a dx of 10 counts gives 0.03 passed to Rotate.
    float x = static_cast<float>(dx) * kMouseScale;
    float y = static_cast<float>(dy) * kMouseScale;
    float w = static_cast<float>(wheel);
    const GlobalGameState* state = GlobalGameState::Instance();
    if (state->GetFlag(FLAG_INVERT_MOUSE_Y)) y = -y;
    const std::shared_ptr<Gfx::Camera> camera = ActiveCamera();
    if (!camera) return;
    // A free camera negates x and the wheel and sends no actor command. A locked camera negates x
    // unless FLAG_INVERT_MOUSE_X is set, and turns the actor.
    if (camera->GetMode() == Gfx::Camera::MODE_FREE) {
        x = -x;
        w = -w;
    } else {
        if (!state->GetFlag(FLAG_INVERT_MOUSE_X)) x = -x;
        Geometry::Quaternion turn;
        // The turn uses the camera's facing before this event's Rotate, so the actor lags the
        // camera by one mouse event.
        if (GroundRotation(*camera, turn)) {
            const uint16_t id = LocalId();
            EventSystem::SafeQueueEvent(new EventCommandActorTurn(id, turn));
            EventSystem::SafeQueueEvent(new EventHackActorView(id, Facing(*camera)));
        }
    }
    camera->Rotate(x, y);
    // The wheel moves along the camera's z axis: a wheel of 120 moves by -0.6 with a free camera
    // and by 0.6 with a locked one.
    camera->Move(Vector3{0.0f, 0.0f, w * kWheelScale});
}

void GameScreen::OnMoveDir(const Vector3& direction) {
    const std::shared_ptr<Gfx::Camera> camera = ActiveCamera();
    // The direction is turned into the world by the camera's ground heading, or sent as it is
    // without a camera.
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandActorMove(LocalId(), MoveInWorld(camera.get(), direction)));
}

}  // namespace GameLogicView
