#pragma once
// The device-level half of the graphics engine: one object, reached through
// GfxEngine::Instance(), that owns the device core and the asset states. The
// human view creates and initialises it at start-up, renders through it each
// frame and destroys it at shutdown, after the draw screen.
#include <memory>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_gfxstate.h"

namespace Gfx {

class StateMan;
class RenderQueue;

class GfxEngine {
public:
    // Makes the instance unless one exists; services reach the device core.
    static void Create(CoreServices services = DefaultCoreServices());
    // Deletes the instance; nothing when there is none.
    static void Destroy();
    // The instance, null while there is none.
    static GfxEngine* Instance() { return instance; }

    // Makes the device core and the asset states, then brings the device up.
    // True even when the device could not be created: the caller checks the
    // core's pixel shader flag.
    bool Initialize(Platform::WindowHandle window, const DisplaySettings& settings);
    bool Render();

    D3D9Core* GetCore() const { return core.get(); }
    StateMan* GetStateMan() const { return stateMan.get(); }
    RenderQueue* GetRenderQueue() const { return renderQueue.get(); }

    // The state registered under the tag; false with the asset states' warning.
    bool RequestState(int tag, GfxState& out);
    bool HasPixelShader20() const;

private:
    explicit GfxEngine(CoreServices services);
    ~GfxEngine();
    void ReleaseMembers();

    CoreServices services;
    std::unique_ptr<D3D9Core> core;
    std::unique_ptr<StateMan> stateMan;
    std::unique_ptr<RenderQueue> renderQueue;

    static GfxEngine* instance;
};

}  // namespace Gfx
