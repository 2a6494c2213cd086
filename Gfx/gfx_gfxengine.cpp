#include "Gfx/gfx_gfxengine.h"

#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateman.h"
#include "util/HtmlLog.h"

namespace Gfx {

using Utility::GfxLog;

GfxEngine* GfxEngine::instance = nullptr;

GfxEngine::GfxEngine(CoreServices s) : services(std::move(s)) {}

GfxEngine::~GfxEngine() = default;

void GfxEngine::Create(CoreServices services) {
    if (instance) return;
    instance = new GfxEngine(std::move(services));
    GfxLog().Write(Utility::LOG_ALLOC, "Graphics Engine Created");
}

void GfxEngine::Destroy() {
    if (!instance) return;
    instance->ReleaseMembers();
    GfxLog().Write(Utility::LOG_RELEASE, "Graphics Engine Destroyed");
    delete instance;
    instance = nullptr;
}

// The asset states go before the core, whose device their resources hold.
void GfxEngine::ReleaseMembers() {
    if (core) {
        core->SetDeviceListeners(nullptr, nullptr);
        core->SetSceneRenderer(nullptr);
    }
    // Queued objects hold assets of the asset states.
    renderQueue.reset();
    stateMan.reset();
    core.reset();
}

bool GfxEngine::Initialize(Platform::WindowHandle window, const DisplaySettings& settings) {
    // A second initialisation replaces everything; the old core releases its device first.
    ReleaseMembers();
    core = std::make_unique<D3D9Core>(services);
    // The asset states exist before the device: its first mode switch already
    // tells them the device was lost and reset.
    stateMan = std::make_unique<StateMan>(*core);
    core->SetDeviceListeners(stateMan.get(), nullptr);
    renderQueue = std::make_unique<RenderQueue>();
    core->SetSceneRenderer(renderQueue.get());
    core->Initialize(window, settings);
    return true;
}

bool GfxEngine::Render() {
    return core ? core->Render() : false;
}

bool GfxEngine::RequestState(int tag, GfxState& out) {
    return stateMan ? stateMan->RequestState(tag, out) : false;
}

bool GfxEngine::HasPixelShader20() const {
    return core && core->HasPixelShader2();
}

}  // namespace Gfx
