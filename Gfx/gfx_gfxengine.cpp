#include "Gfx/gfx_gfxengine.h"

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
    instance->core.reset();
    GfxLog().Write(Utility::LOG_RELEASE, "Graphics Engine Destroyed");
    delete instance;
    instance = nullptr;
}

bool GfxEngine::Initialize(Platform::WindowHandle window, const DisplaySettings& settings) {
    // A second initialisation replaces the core; the old one releases its device first.
    core.reset();
    core = std::make_unique<D3D9Core>(services);
    core->Initialize(window, settings);
    return true;
}

bool GfxEngine::Render() {
    return core ? core->Render() : false;
}

}  // namespace Gfx
