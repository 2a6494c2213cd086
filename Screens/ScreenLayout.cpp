/*
 * Maps layout x fractions, given for a 4:3 window, to window fractions and back through one
 * factor, squeeze, which is the design aspect over the window's. Current reads the back buffer's
 * size from the graphics engine and falls back to 4:3 when the engine, its core or a positive size
 * is missing. Each anchor scales the distance from its own reference point: 0 for Left, 1 for
 * Right, 0.5 for Centre. Window passes values through unchanged, and ToLayoutX undoes ToWindowX by
 * dividing where that one multiplies.
 */
#include "Screens/ScreenLayout.h"

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_gfxengine.h"

namespace GameLogicView {

Anchor ParseAnchor(const std::string& name) {
    if (name == "left") return Anchor::Left;
    if (name == "right") return Anchor::Right;
    if (name == "window") return Anchor::Window;
    return Anchor::Centre;
}

ScreenLayout::ScreenLayout(float windowAspect)
    : aspect(windowAspect > 0.0f ? windowAspect : kDesignAspect), squeeze(kDesignAspect / aspect) {}

ScreenLayout ScreenLayout::Current() {
    const Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    if (engine == nullptr || engine->GetCore() == nullptr) return ScreenLayout();
    const Platform::PresentParameters& params = engine->GetCore()->GetParams();
    if (params.backBufferWidth <= 0 || params.backBufferHeight <= 0) return ScreenLayout();
    return ScreenLayout(static_cast<float>(params.backBufferWidth) /
                        static_cast<float>(params.backBufferHeight));
}

float ScreenLayout::ToWindowX(float x, Anchor anchor) const {
    switch (anchor) {
        case Anchor::Left:
            return x * squeeze;
        case Anchor::Right:
            return 1.0f - (1.0f - x) * squeeze;
        case Anchor::Window:
            return x;
        case Anchor::Centre:
            break;
    }
    // Centre, and any other value, ends here. Example: x = 0.9 in a 16:9 window gives 0.5 + 0.4 *
    // 0.75 = 0.8.
    return 0.5f + (x - 0.5f) * squeeze;
}

float ScreenLayout::ToLayoutX(float windowX, Anchor anchor) const {
    switch (anchor) {
        case Anchor::Left:
            return windowX / squeeze;
        case Anchor::Right:
            return 1.0f - (1.0f - windowX) / squeeze;
        case Anchor::Window:
            return windowX;
        case Anchor::Centre:
            break;
    }
    return 0.5f + (windowX - 0.5f) / squeeze;
}

float ScreenLayout::WidthToWindow(float width, Anchor anchor) const {
    return anchor == Anchor::Window ? width : width * squeeze;
}

}  // namespace GameLogicView
