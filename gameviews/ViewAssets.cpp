/*
 * Loads asset files into the graphics engine. LoadGraphicsAssets fills a set of load targets (the
 * state manager, a model builder, and, where the draw screen offers them, a camera loader and a
 * font loader) and then lets the level loader read the file into them. LoadObjectStates hands a
 * state file straight to the state manager.
 */
#include "gameviews/ViewAssets.h"

#include <memory>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_stateloader.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_textman.h"

namespace GameLogicView {

void LoadGraphicsAssets(const std::string& path) {
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    // Without an engine, core or state manager, nothing is loaded.
    if (engine == nullptr || engine->GetCore() == nullptr || engine->GetStateMan() == nullptr) {
        return;
    }
    Gfx::AssetTargets targets;
    targets.states = engine->GetStateMan();
    // The model builder is local to this call, so it must be connected to the targets before Load
    // runs.
    Gfx::ModelBuilder models(*engine->GetCore(), *engine->GetStateMan());
    models.ConnectTo(targets);
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    if (screen != nullptr && screen->GetCameraMan() != nullptr) {
        Gfx::CameraMan* cameras = screen->GetCameraMan();
        // The callback captures the camera manager by pointer and gives each camera its own
        // frustum. Without a camera manager, loadCamera stays unset.
        targets.loadCamera = [cameras](int tag, const Gfx::CameraEntry& entry) {
            auto frustum = std::make_shared<Gfx::Frustum>(entry.fieldOfView, entry.aspect,
                                                          entry.nearPlane, entry.farPlane);
            cameras->LoadCamera(tag, Geometry::Vector3{entry.eye.x, entry.eye.y, entry.eye.z},
                                Geometry::Vector3{entry.lookAt.x, entry.lookAt.y, entry.lookAt.z},
                                Geometry::Vector3{entry.up.x, entry.up.y, entry.up.z},
                                entry.pitchDivisorA, entry.pitchDivisorB, entry.minDistance,
                                entry.maxDistance, frustum);
        };
    }
    if (screen != nullptr && screen->GetSpatial() != nullptr &&
        screen->GetSpatial()->GetTextMan()) {
        Gfx::TextMan* texts = screen->GetSpatial()->GetTextMan();
        // Without a text manager this target stays unset and the file's fonts have nowhere to go.
        targets.loadFont = [texts](int id, const std::string& file, const std::string& face,
                                   int height,
                                   int style) { texts->LoadFont(id, file, face, height, style); };
    }
    // Load runs last, after every available target is set.
    Gfx::GfxLevelLoader(path).Load(targets);
}

void LoadObjectStates(const std::string& path) {
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    if (engine == nullptr || engine->GetStateMan() == nullptr) return;
    Gfx::GfxStateLoader(path).Load(*engine->GetStateMan());
}

}  // namespace GameLogicView
