/*
 * Keeps one on-screen cursor, drawn through the screen's spatial overlay. The constructor reads
 * mouseDepth from the INI path and creates a UI object at the middle of the screen. MoveX and
 * MoveY shift the position, and Place clamps it and moves and rescales the overlay. Hide pushes a
 * transparent state and Show pops it.
 */
#include "input/MouseCursor.h"

#include <algorithm>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "INI/IniFile.h"

namespace Input {

namespace {

// A static, so SetIniPath can change the file before the first Create; the constructor reads it
// only once, so later changes do not reach an existing cursor.
std::string& IniPath() {
    static std::string path = "Config/Config.ini";
    return path;
}

// Null when there is no screen or spatial, so every caller checks the result before using it.
std::shared_ptr<Gfx::IDrawObj> Overlay() {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    if (screen == nullptr || screen->GetSpatial() == nullptr) return nullptr;
    return screen->GetSpatial()->GetOverlay();
}

// The cursor picture is drawn for a 4:3 window; this keeps it square in a
// window of another shape.
float WidthSqueeze() {
    const Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    if (engine == nullptr || engine->GetCore() == nullptr) return 1.0f;
    const Platform::PresentParameters& params = engine->GetCore()->GetParams();
    if (params.backBufferWidth <= 0 || params.backBufferHeight <= 0) return 1.0f;
    // A 1920x1080 back buffer gives 4/3*1080/1920 = 0.75, which narrows the cursor to three
    // quarters of its width; a 1024x768 buffer gives 1.
    return 4.0f / 3.0f * static_cast<float>(params.backBufferHeight) /
           static_cast<float>(params.backBufferWidth);
}

constexpr float kWidth = 0.03125f;
constexpr float kHeight = 0.041666f;

}  // namespace

MouseCursor* MouseCursor::instance = nullptr;

void MouseCursor::SetIniPath(const std::string& path) {
    IniPath() = path;
}

MouseCursor* MouseCursor::Create() {
    if (instance == nullptr) instance = new MouseCursor();
    return instance;
}

void MouseCursor::Destroy() {
    if (instance == nullptr) return;
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    if (screen != nullptr && screen->GetSpatial() != nullptr) screen->GetSpatial()->ClearOverlays();
    delete instance;
    instance = nullptr;
}

MouseCursor::MouseCursor() {
    Utility::IniFile(IniPath()).GetValue("MISC", "mouseDepth", depth);
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    if (screen == nullptr || screen->GetSpatial() == nullptr) return;
    Gfx::GfxState state;
    if (engine != nullptr) engine->RequestState(kObjectState, state);
    // Forced opaque whatever the requested state holds, since Hide and Show switch visibility
    // through alpha.
    state.alpha = 1.0f;
    std::shared_ptr<Gfx::IDrawObj> object;
    Gfx::Spatial::CreateUIObject(*screen, object, Geometry::Vector3{0.5f, 0.5f, float(depth)},
                                 Geometry::Vector3{kWidth, kHeight, 0.1f}, state);
}

void MouseCursor::Place() {
    // The clamped value is stored back into x and y, so moving past an edge builds up no extra
    // travel that would have to be undone.
    x = std::clamp(x, 0.0f, kMaxPosition);
    y = std::clamp(y, 0.0f, kMaxPosition);
    if (std::shared_ptr<Gfx::IDrawObj> overlay = Overlay()) {
        const float squeeze = WidthSqueeze();
        overlay->SetPosition(Geometry::Vector3{x + kDrawOffset * squeeze, y + kDrawOffset,
                                               static_cast<float>(depth)});
        overlay->SetScale(Geometry::Vector3{kWidth * squeeze, kHeight, 0.1f});
    }
}

void MouseCursor::MoveX(float d) {
    x += d;
    Place();
}

void MouseCursor::MoveY(float d) {
    y += d;
    Place();
}

void MouseCursor::Show() {
    if (visible) return;
    visible = true;
    std::shared_ptr<Gfx::IDrawObj> overlay = Overlay();
    // Pops only when a state sits above the base one, so the object's own state is never removed.
    if (overlay && overlay->StateCount() > 1) overlay->PopState();
}

void MouseCursor::Hide() {
    if (!visible) return;
    visible = false;
    if (std::shared_ptr<Gfx::IDrawObj> overlay = Overlay()) {
        Gfx::GfxState hidden;
        hidden.alpha = 0.0f;
        overlay->PushState(hidden);
    }
}

}  // namespace Input
