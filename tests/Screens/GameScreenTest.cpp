// The game screen on the null graphics backend: pressed actions become game
// commands for the local player, movement is turned by the camera and sent
// every frame, and the display-mode keys reset the device.
#include "Screens/GameScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/HumanGameView.h"
#include "tests/support/NullGraphics.h"
#include "tests/util/ScopedTempDir.h"

namespace {

using GameLogicView::GameScreen;
using GameLogicView::GlobalGameState;
using Geometry::Vector3;

// Builds a HumanGameView on the null graphics backend from a scratch Config.ini with opscreen off.
// The fixture then tells it that the local actor is 7, which the command data asserts below.
class GameScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        // Clears the global state so flags set by an earlier test, such as the multiplayer flag,
        // do not carry over.
        GlobalGameState::Destroy();
        TestSupport::WriteTextFile(dir.File("Config.ini"), "[MISC]\nopscreen = 0\n");
        GameLogicView::HumanViewOptions options;
        options.configPath = dir.File("Config.ini");
        options.graphics = TestSupport::NullGraphics();
        view = std::make_unique<GameLogicView::HumanGameView>(nullptr, options);
        auto& events = EventSystem::EventManager::Get();
        events.TriggerEvent(EventTypes::EventUpdateInitializeGameView(0));
        events.TriggerEvent(EventTypes::EventUpdateGameIDs(0, 7, 0));
        screen = std::make_unique<GameScreen>(view.get());
        using namespace EventTypes;
        // These are the only event types recorded, so each list in the tests holds just the
        // commands the screen sent.
        for (const EventSystem::EventType& type :
             {EventCommandPickUpBlock::StaticType(), EventCommandCreateBlock::StaticType(),
              EventCommandActorJump::StaticType(), EventCommandThrowBlock::StaticType(),
              EventCreateInGameMenu::StaticType(), EventCommandWhistle::StaticType(),
              EventCommandActorMove::StaticType(), EventCommandActorTurn::StaticType(),
              EventHackActorView::StaticType()}) {
            events.AddListener(type, &recorder, [this](const EventSystem::IEvent& e) {
                seen.push_back(e.GetName());
                seenEvents.push_back(e.GetData());
                return false;
            });
        }
    }
    void TearDown() override {
        // The screen is released before the view it was built on; the two ticks then deliver
        // whatever they queued while closing.
        screen.reset();
        view.reset();
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
        GlobalGameState::Destroy();
    }
    // Returns only what this one event caused: the records are cleared first, and one tick
    // delivers the queued commands to the listener.
    std::vector<std::string> Offer(const EventSystem::IEvent& event) {
        seen.clear();
        seenEvents.clear();
        EXPECT_FALSE(screen->OnEvent(event)) << "the game screen never handles an event";
        EventSystem::SafeTickEventManager();
        return seen;
    }
    std::shared_ptr<Gfx::Camera> Camera() { return Gfx::DrawScreen::Instance()->GetActiveCamera(); }

    TestSupport::ScopedTempDir dir;
    std::unique_ptr<GameLogicView::HumanGameView> view;
    std::unique_ptr<GameScreen> screen;
    EventSystem::EventRegistry recorder;
    std::vector<std::string> seen;
    std::vector<EventSystem::IEventDataPtr> seenEvents;
};

TEST_F(GameScreenTest, PressedActionsBecomeCommandsOfTheLocalPlayer) {
    struct Case {
        const char* action;
        std::vector<std::string> commands;
    } cases[] = {
        {"PICK_UP", {"VtLCommandPickUpBlock"}},
        {"BOMB", {"VtLCreateBlock"}},
        {"JUMP", {"VtlCommandActorJump"}},
        {"THROW", {"LtoVCommandThrowBlock"}},
        {"ESC", {"VtVSpawnInGameMenu"}},
        {"WHISTLE", {"VtLWhistle"}},
        {"LEFTCLICK", {}},
        {"UNKNOWN", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Offer(Input::EventIsPressed(c.action)), c.commands) << c.action;
        // The menu that opens stops the player a tick later.
        if (std::string(c.action) == "ESC") {
            EXPECT_EQ(Offer(Input::EventIsPressed("UNKNOWN")), std::vector<std::string>{"VtLActorMove"});
        }
    }
    Offer(Input::EventIsPressed("JUMP"));
    ASSERT_EQ(seenEvents.size(), 1u);
    // Every command carries the local actor id 7 given by EventUpdateGameIDs in SetUp.
    EXPECT_EQ(
        std::static_pointer_cast<EventTypes::EventCommandActorJumpData>(seenEvents[0])->actorId, 7);
    Offer(Input::EventIsPressed("THROW"));
    const auto throwData =
        std::static_pointer_cast<EventTypes::EventCommandThrowBlockData>(seenEvents[0]);
    EXPECT_EQ(throwData->actorId, 7);
    // The throw direction is a unit vector.
    EXPECT_NEAR(Geometry::Length(throwData->direction), 1.0f, 1e-4f);

    // No whistling to bots in a network game.
    GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_MULTIPLAYER, 1);
    // With the multiplayer flag set, WHISTLE sends nothing.
    EXPECT_TRUE(Offer(Input::EventIsPressed("WHISTLE")).empty());
    // Held actions are not commands.
    EXPECT_TRUE(Offer(Input::EventIsHeld("JUMP")).empty());
}

// Each key flips its flag on the first press and flips it back on the second.
TEST_F(GameScreenTest, InvertTogglesFlipTheirFlags) {
    GlobalGameState* state = GlobalGameState::Instance();
    for (auto [action, flag] : {std::pair{"INVERT_MOUSE_X", GameLogicView::FLAG_INVERT_MOUSE_X},
                                std::pair{"INVERT_MOUSE_Y", GameLogicView::FLAG_INVERT_MOUSE_Y}}) {
        const bool first = state->GetFlag(flag);
        Offer(Input::EventIsPressed(action));
        EXPECT_NE(state->GetFlag(flag), first) << action;
        Offer(Input::EventIsPressed(action));
        EXPECT_EQ(state->GetFlag(flag), first) << action;
    }
}

TEST_F(GameScreenTest, MovementIsSentEveryFrameTurnedByTheCamera) {
    std::shared_ptr<Gfx::Camera> camera = Camera();
    ASSERT_NE(camera, nullptr);
    // Updates the camera once so its facing is set before movement is turned by it.
    camera->Update(0);
    // Nothing held: the zero vector still goes, so the player stops.
    EXPECT_EQ(Offer(Input::EventMoveDir(Vector3{0, 0, 0})),
              (std::vector<std::string>{"VtLActorMove"}));
    auto move = std::static_pointer_cast<EventTypes::EventCommandActorMoveData>(seenEvents[0]);
    EXPECT_EQ(move->actorId, 7);
    EXPECT_TRUE(Geometry::Equal(move->direction, Vector3{0, 0, 0}));

    // "UP" goes where the camera looks across the ground.
    Offer(Input::EventMoveDir(Vector3{0, 0, 1}));
    move = std::static_pointer_cast<EventTypes::EventCommandActorMoveData>(seenEvents[0]);
    // Forward input should match the camera's facing with its height zeroed and then normalised, a
    // dot product of 1.
    Vector3 facing = GameScreen::Facing(*camera);
    facing.y = 0;
    Geometry::Normalize(facing);
    EXPECT_NEAR(Geometry::Dot(move->direction, facing), 1.0f, 1e-4f);
}

// With the eye straight above the target the flattened facing has no length. GroundRotation
// reports false, and MoveInWorld returns the input unchanged instead of throwing; it does the same
// for a null camera.
TEST_F(GameScreenTest, ACameraLookingStraightDownNeitherThrowsNorTurns) {
    // Eye right above the target: no direction across the ground.
    Gfx::Camera down(5, Vector3{0, 10, 0}, Vector3{0, 0, 0}, Vector3{0, 1, 0}, 2.2f, 20.0f, 4.0f,
                     30.0f, nullptr);
    down.UpdateView();
    Geometry::Quaternion turn;
    EXPECT_FALSE(GameScreen::GroundRotation(down, turn));
    Vector3 moved;
    EXPECT_NO_THROW(moved = GameScreen::MoveInWorld(&down, Vector3{1, 0, 0}));
    EXPECT_TRUE(Geometry::Equal(moved, Vector3{1, 0, 0}));
    EXPECT_TRUE(
        Geometry::Equal(GameScreen::MoveInWorld(nullptr, Vector3{0, 0, 1}), Vector3{0, 0, 1}));
}

// In look-at mode a 100-unit horizontal mouse move sends both a turn and a view command and
// changes the camera's yaw; in free mode nothing is sent.
TEST_F(GameScreenTest, MouseLookTurnsThePlayerExceptWithTheFreeCamera) {
    std::shared_ptr<Gfx::Camera> camera = Camera();
    camera->Update(0);
    camera->SetMode(Gfx::Camera::MODE_LOOK_AT, nullptr);
    const float yaw = camera->GetYaw();
    EXPECT_EQ(Offer(Input::EventMouseMove(100, 0, 0)),
              (std::vector<std::string>{"VtlCommandActorTurn", "VtLHackActorView"}));
    EXPECT_NE(camera->GetYaw(), yaw);
    camera->SetMode(Gfx::Camera::MODE_FREE, nullptr);
    EXPECT_TRUE(Offer(Input::EventMouseMove(100, 0, 0)).empty());
}

TEST_F(GameScreenTest, DisplayModeKeysResetTheDeviceToTheirModes) {
    Gfx::D3D9Core* core = Gfx::GfxEngine::Instance()->GetCore();
    // WN1024 resets the device to windowed mode at kWindowedWidth by kWindowedHeight, where the
    // height is 864; FS1024 resets it to full screen at 1024 by 768.
    Offer(Input::EventIsPressed("WN1024"));
    EXPECT_TRUE(core->GetParams().windowed);
    EXPECT_EQ(core->GetParams().backBufferWidth, GameScreen::kWindowedWidth);
    EXPECT_EQ(core->GetParams().backBufferHeight, GameScreen::kWindowedHeight);
    EXPECT_EQ(GameScreen::kWindowedHeight, 864);
    Offer(Input::EventIsPressed("FS1024"));
    EXPECT_FALSE(core->GetParams().windowed);
    EXPECT_EQ(core->GetParams().backBufferWidth, 1024);
    EXPECT_EQ(core->GetParams().backBufferHeight, 768);
}

}  // namespace
