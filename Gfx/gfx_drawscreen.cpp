/*
 * Keeps the single scene object and wires it into the graphics engine. Initialize builds the
 * spatial database and camera manager, then gives the device core, render queue and state manager
 * callbacks that hold raw pointers to them. Unhook takes those callbacks back, and Initialize and
 * Destroy both call it before those objects are replaced or deleted. Update advances the camera,
 * the scene clock and the spatial database once a frame.
 */
#include "Gfx/gfx_drawscreen.h"

#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_textman.h"
#include "app/core/GlobalGameState.h"
#include "app/core/PerfMon.h"
#include "platform/ProfileIni.h"
#include "util/HtmlLog.h"

namespace Gfx {

using Utility::GfxLog;

// Null until Create and again after Destroy, so Instance() callers must check it.
DrawScreen* DrawScreen::instance = nullptr;

DrawScreen::DrawScreen() = default;

DrawScreen::~DrawScreen() = default;

void DrawScreen::Create() {
    if (instance) return;
    instance = new DrawScreen();
    GfxLog().Write(Utility::LOG_ALLOC, "Draw Screen Created");
}

void DrawScreen::Destroy() {
    if (!instance) return;
    // Unhooking first stops the engine from calling lambdas that capture the camera manager and
    // spatial database reset below.
    instance->Unhook();
    instance->cameraMan.reset();
    instance->spatial.reset();
    GfxLog().Write(Utility::LOG_ALLOC, "Draw Screen Destroyed");
    delete instance;
    instance = nullptr;
}

// The core and the queue must not call into what is about to go.
void DrawScreen::Unhook() {
    GfxEngine* engine = GfxEngine::Instance();
    if (!engine) return;
    // Cleared under the same condition Initialize set it: a spatial database with a text manager.
    if (engine->GetCore() && spatial && spatial->GetTextMan()) {
        engine->GetCore()->SetTextListener(nullptr);
    }
    if (RenderQueue* queue = engine->GetRenderQueue()) {
        queue->SetTextMan(nullptr);
        queue->SetCameraSource(nullptr);
        queue->SetParticleSource(nullptr);
    }
    if (StateMan* states = engine->GetStateMan()) states->SetFrameSource(nullptr);
}

void DrawScreen::Initialize(const std::string& configPath) {
    Unhook();
    // The scene clock restarts, but frameCount carries on across re-initialisation.
    time = 0.0f;
    cameraMan.reset();
    spatial = std::make_unique<Spatial>(configPath);
    cameraMan = std::make_unique<CameraMan>();
    GfxEngine* engine = GfxEngine::Instance();
    if (!engine) return;
    if (engine->GetCore() && spatial->GetTextMan()) {
        engine->GetCore()->SetTextListener(spatial->GetTextMan());
    }
    if (RenderQueue* queue = engine->GetRenderQueue()) {
        // Instancing is on unless the Optimization section's instancing key reads 0; a missing key
        // counts as 1.
        queue->SetInstancing(
            Platform::GetPrivateProfileInt("Optimization", "instancing", 1, configPath) != 0);
        queue->SetTextMan(spatial->GetTextMan());
        CameraMan* cameras = cameraMan.get();
        // These raw pointers stay valid until the next Initialize or Destroy, and each of those
        // unhooks first.
        queue->SetCameraSource([cameras] { return cameras->GetActiveCamera(); });
        Spatial* scene = spatial.get();
        queue->SetParticleSource([cameras, scene](RenderQueue& target) {
            scene->QueueParticles(cameras->GetActiveCamera().get(), target);
        });
    }
    if (StateMan* states = engine->GetStateMan()) {
        CameraMan* cameras = cameraMan.get();
        states->SetFrameSource([cameras](CameraFrame& frame) {
            const std::shared_ptr<Camera> camera = cameras->GetActiveCamera();
            // With no active camera the frame is left untouched and the lambda returns false.
            if (!camera) return false;
            frame.viewProjection = camera->GetViewProjection();
            // Projection is copied only when the camera has a frustum; otherwise the frame keeps
            // its earlier value.
            if (camera->GetFrustum()) frame.projection = camera->GetFrustum()->GetProjection();
            frame.billboard = camera->GetBillboard();
            frame.eye = camera->GetEye();
            frame.up = camera->GetUp();
            frame.side = camera->GetSide();
            return true;
        });
    }
    FollowWindowShape();
}

void DrawScreen::FollowWindowShape() {
    GfxEngine* engine = GfxEngine::Instance();
    if (!engine || !engine->GetCore()) return;
    const Platform::PresentParameters& params = engine->GetCore()->GetParams();
    // A zero or negative size is skipped rather than divided by; 1280 by 720 gives an aspect of
    // about 1.78.
    if (params.backBufferWidth <= 0 || params.backBufferHeight <= 0) return;
    SetAspect(static_cast<float>(params.backBufferWidth) /
              static_cast<float>(params.backBufferHeight));
}

void DrawScreen::SetAspect(float widthOverHeight) {
    if (cameraMan) cameraMan->SetAspect(widthOverHeight);
    if (spatial && spatial->GetFadeFrustum()) spatial->GetFadeFrustum()->SetAspect(widthOverHeight);
}

void DrawScreen::Update(uint32_t elapsedMs) {
    GfxEngine* engine = GfxEngine::Instance();
    // Returning here also skips the frameCount increment, so lost-device frames are not counted.
    if (engine && engine->GetCore() && engine->GetCore()->IsDeviceLost()) return;
    if (!spatial || !cameraMan) return;

    Utility::PerfMon::Get().BeginSection("GFX_UPDATE");
    FollowWindowShape();
    const std::shared_ptr<Camera> camera = cameraMan->GetActiveCamera();
    if (camera) camera->Update(elapsedMs);
    const float seconds = static_cast<float>(elapsedMs) / 1000.0f;
    time += seconds;
    // The scene clock above still advances while paused; only UpdateTime receives the paused
    // state, as false in its second argument.
    const bool paused =
        GameLogicView::GlobalGameState::Instance()->GetFlag(GameLogicView::FLAG_PAUSED);
    spatial->UpdateTime(seconds, !paused);
    // Without a render queue the spatial database is not updated, though the frame still counts.
    if (RenderQueue* queue = engine ? engine->GetRenderQueue() : nullptr) {
        spatial->Update(camera, *queue, frameCount);
    }
    Utility::PerfMon::Get().EndSection();
    ++frameCount;
}

std::shared_ptr<Camera> DrawScreen::GetActiveCamera() const {
    return cameraMan ? cameraMan->GetActiveCamera() : nullptr;
}

bool DrawScreen::AttachCamera(int32_t id) {
    std::shared_ptr<IDrawObj> object;
    // False when the id names no object or there is no active camera; nothing changes then.
    if (!spatial || !spatial->GetObject(id, object)) return false;
    const std::shared_ptr<Camera> camera = GetActiveCamera();
    if (!camera) return false;
    camera->SetMode(Camera::MODE_FOLLOW, object);
    return true;
}

Geometry::Vector2& DrawScreen::ProjectToScreen(const Geometry::Vector3& point,
                                               Geometry::Vector2& out, bool* visible) const {
    const std::shared_ptr<Camera> camera = GetActiveCamera();
    if (!camera) {
        if (visible) *visible = false;
        // out is returned unwritten, keeping the caller's value; the same holds when w is 0 below.
        return out;
    }
    const Geometry::Vector4 clip = camera->GetViewProjection().TransformVector4(
        Geometry::Vector4{point.x, point.y, point.z, 1.0f});
    if (visible) *visible = clip.w > 0.0f;
    if (clip.w == 0.0f) return out;  // on the eye plane: no screen point exists
    const float x = clip.x / clip.w;
    const float y = clip.y / clip.w;
    // Clip-space x and y in -1..1 map to 0..1 with y flipped: (0, 0) lands at (0.5, 0.5), and y =
    // 1 lands at 0, the top.
    out.x = (x + 1.0f) * 0.5f;
    out.y = (1.0f - y) * 0.5f;
    return out;
}

}  // namespace Gfx
