/*
 * Builds one menu button from its ini section and keeps its quad in the draw screen's UI layer and
 * its optional caption in step with its place, depth, anchor and images. It also reports hover to
 * its caller. The constructor must run first: it creates the quad only for a non-zero state and
 * when there is a draw screen. Every later change goes through PushTransform, ShowImage or
 * ShowText, and each of these does nothing when its piece is absent. The hover test uses window x
 * but layout y, matching PushTransform, which maps only x through ScreenLayout.
 */
#include "Screens/Button.h"

#include <cstdio>
#include <memory>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "Screens/ButtonMan.h"
#include "Screens/ScreenDepth.h"
#include "Screens/ScreenActions.h"
#include "gameviews/TextMan.h"

namespace GameLogicView {

namespace {

// Widens the hit box by this much on every side, so a cursor exactly on an edge still counts as
// over.
constexpr float kHoverTolerance = 0.001f;
// Captions centre on the button; their shadow sits a little below and right.
constexpr unsigned kCentred = 1;  // DT_CENTER
constexpr float kShadowOffset = 0.002f;
constexpr float kCaptionLines = 768.0f;

Gfx::Spatial* Scene() {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    return screen ? screen->GetSpatial() : nullptr;
}

Gfx::StateMan* States() {
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    return engine ? engine->GetStateMan() : nullptr;
}

// Empty pointer when there is no scene or no UI object with this id.
std::shared_ptr<Gfx::IDrawObj> FindQuad(uint32_t id) {
    std::shared_ptr<Gfx::IDrawObj> quad;
    if (Gfx::Spatial* scene = Scene()) scene->GetUIObject(static_cast<int32_t>(id), quad);
    return quad;
}

// compare limits the length to the text, so a text shorter than the prefix gives false, e.g. "Te"
// against "Text".
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Example: a 1080-line back buffer gives 1080 / 768 = 1.40625. With no engine or core the height
// falls back to 768, giving 1, and a height of zero or less also gives 1.
float Button::CaptionScale() {
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    const int height = engine && engine->GetCore() ? engine->GetCore()->GetParams().backBufferHeight
                                                   : kCaptionLines;
    return height > 0 ? static_cast<float>(height) / kCaptionLines : 1.0f;
}

std::array<float, 4> Button::CaptionColour(unsigned short index) {
    switch (index) {
        case 0:
            return {0.51f, 0.85f, 0.42f, 1.0f};
        case 1:
            return {0.75f, 0.24f, 0.24f, 1.0f};
        case 2:
            return {0.839f, 0.325f, 0.325f, 1.0f};
        case 4:
            return {1.0f, 0.68f, 0.0f, 1.0f};
        default:
            return {0.345f, 0.624f, 0.796f, 1.0f};
    }
}

Button::Button(const std::string& section, const std::string& file, const Utility::IniFile& ini,
               bool persistent, int depthBase, ButtonGroup* group)
    : id(Gfx::Spatial::NextObjectId()),
      name(section),
      file(file),
      depthBase(depthBase),
      persistent(persistent),
      group(group),
      colour(CaptionColour(3)) {
    ini.GetValue(section, "caption", caption);
    ini.GetValue(section, "state", state);
    // A zero or absent state leaves the button with no quad and no place: x, y and their home
    // values stay 0, so the destructor writes nothing back.
    if (state == 0) return;

    ini.GetValue(section, "x", x);
    ini.GetValue(section, "y", y);
    ini.GetValue(section, "z", z);
    ini.GetValue(section, "extX", extX);
    ini.GetValue(section, "extY", extY);
    std::string anchorName;
    if (ini.GetValue(section, "anchor", anchorName)) anchor = ParseAnchor(anchorName);
    if (Scene() != nullptr) {
        Gfx::GfxState look;
        // look is filled from the state's definition when a state manager exists; otherwise the
        // quad is created with a default look.
        if (Gfx::StateMan* states = States()) states->RequestState(state, look);
        std::shared_ptr<Gfx::IDrawObj> quad;
        Gfx::Spatial::CreateObject(*Gfx::DrawScreen::Instance(), quad, static_cast<int32_t>(id),
                                   {}, {1.0f, 1.0f, 1.0f}, look);
        // Places the new quad at once, since CreateObject is given no real transform.
        PushTransform();
    }

    ini.GetValue(section, "static", isStatic);
    bool hasImage = false;
    if (isStatic) {
        action = "none";
        hasImage = ini.GetValue(section, "image", upImage);
        overImage = upImage;
        thirdImage = upImage;
    } else {
        ini.GetValue(section, "action", action);
        hasImage = ini.GetValue(section, "up", upImage);
        ini.GetValue(section, "over", overImage);
        thirdImage = upImage;
    }
    // The quad's state names the model and effect; the picture is the button's own.
    if (hasImage) ShowImage(upImage);

    if (StartsWith(name, "Text")) {
        hasText = true;
        unsigned short colourIndex = 3;
        ini.GetValue(section, "color", colourIndex);
        colour = CaptionColour(colourIndex);
        ini.GetValue(section, "font", font);
        ShowText(false);
    }
    // The home position is taken after reading, so the destructor can tell whether the button was
    // dragged.
    homeX = x;
    homeY = y;
    homeZ = z;
    // Recorded so FollowWindow lays the button out again only when the aspect later changes.
    laidOutAspect = ScreenLayout::Current().GetAspect();
    const Geometry::Vector2 cursor = ButtonMan::CursorPosition();
    // A button created under the cursor starts lit.
    UpdateUnderCursor(cursor.x, cursor.y);
}

Button::~Button() {
    // All three must hold: moved in x or y, persistent, and dragging allowed.
    if ((x != homeX || y != homeY) && persistent && ButtonMan::AllowDrag()) WriteBackPosition();
    if (state != 0) {
        // Only a button with a non-zero state could have made a quad.
        if (Gfx::Spatial* scene = Scene()) scene->DestroyUIObject(static_cast<int32_t>(id));
    }
    DropText();
}

void Button::DropText() {
    if (!text) return;
    text->StopRunner();
    text.reset();
}

void Button::WriteBackPosition() const {
    // Reopens the file from disk rather than using the ini the button was read from, and writes
    // into the section named after the button. When the file does not load, nothing is written.
    Utility::IniFile ini(file);
    if (!ini.IsLoaded()) return;
    char text[32];
    const auto write = [&](const char* key, float value) {
        // Four decimals, e.g. 0.5 is written as "0.5000".
        std::snprintf(text, sizeof(text), "%.4f", value);
        ini.WriteValue(key, text, name);
    };
    write("x", x);
    write("y", y);
    write("z", z);
}

bool Button::OnMouseOver(float cursorX, float cursorY) {
    const Geometry::Vector2 centre = GetWindowCentre();
    const float halfWidth = GetWindowExtX();
    // Example: centre.x 0.5 and half-width 0.12 accept cursor x from 0.379 to 0.621. y and extY
    // are compared without the layout mapping.
    const bool inside = centre.x - halfWidth - kHoverTolerance <= cursorX &&
                        cursorX <= centre.x + halfWidth + kHoverTolerance &&
                        y - extY - kHoverTolerance <= cursorY &&
                        cursorY <= y + extY + kHoverTolerance;
    if (inside) {
        // Image changes and sounds happen only when hovered flips, not on every frame the cursor
        // stays inside.
        if (!hovered) {
            hovered = true;
            if (!isStatic) {
                ShowImage(overImage);
                ScreenActions::QueueUiEffect("UIMouseOver");
            }
        }
        // A static button still records hover but never reports it, so the manager never makes it
        // current or clicks it.
        return !isStatic;
    }
    if (hovered) {
        hovered = false;
        if (!isStatic) {
            ShowImage(upImage);
            ScreenActions::QueueUiEffect("UIMouseOut");
        }
    }
    return false;
}

bool Button::UpdateUnderCursor(float cursorX, float cursorY) {
    if (dragged && ButtonMan::AllowDrag()) {
        // Cursor x is turned back into layout x for the anchor, and y is taken as is. A dragged
        // button reports true wherever the cursor goes, so it stays current.
        SetPosition(ScreenLayout::Current().ToLayoutX(cursorX, anchor), cursorY);
        // Moves the caption with the quad; for a button without a caption this returns at once.
        ShowText(true);
        return true;
    }
    return OnMouseOver(cursorX, cursorY);
}

void Button::Click() {
    if (isStatic) return;
    ScreenActions::QueueUiEffect("UIMouseClick");
    ScreenActions::Dispatch(action);
}

void Button::SetStatic(bool value) {
    if (isStatic == value) return;
    isStatic = value;
    // Lit or not, it shows its up picture until the cursor comes again.
    if (hovered) {
        hovered = false;
        ShowImage(upImage);
    }
}

void Button::ShowImage(int image) {
    if (state == 0) return;
    std::shared_ptr<Gfx::IDrawObj> quad = FindQuad(id);
    Gfx::StateMan* states = States();
    if (quad && states) states->RequestTexture(image, quad->TopState().texture);
}

void Button::SetImages(int up, int over) {
    upImage = up;
    overImage = over == -1 ? up : over;
    thirdImage = up;
    ShowImage(upImage);
}

Geometry::Vector2 Button::GetWindowCentre() const {
    return ScreenLayout::Current().ToWindow({x, y}, anchor);
}

float Button::GetWindowExtX() const {
    return ScreenLayout::Current().WidthToWindow(extX, anchor);
}

void Button::PushTransform() {
    if (state == 0) return;
    const ScreenLayout layout = ScreenLayout::Current();
    if (Gfx::Spatial* scene = Scene()) {
        // Sizes are full extents, twice the stored half-sizes. Example: z 0.1, depthBase 2 and
        // depthOffset 0.5 put the quad at depth 2.6.
        scene->SetUIObjectTransform(
            static_cast<int32_t>(id),
            {layout.ToWindowX(x, anchor), y, z + static_cast<float>(depthBase) + depthOffset},
            {2.0f * layout.WidthToWindow(extX, anchor), 2.0f * extY, 1.0f});
    }
}

void Button::SetAnchor(Anchor value) {
    anchor = value;
    PushTransform();
    if (text) text->SetPosition(GetWindowCentre());
}

void Button::FollowWindow() {
    const float aspect = ScreenLayout::Current().GetAspect();
    // Exact comparison: any change in aspect, however small, lays the button out again.
    if (aspect == laidOutAspect) return;
    laidOutAspect = aspect;
    PushTransform();
    if (text) ShowText(true);
}

void Button::SetPosition(float newX, float newY) {
    x = newX;
    y = newY;
    PushTransform();
}

void Button::SetDepth(float newZ) {
    z = newZ;
    PushTransform();
}

void Button::SetDepthOffset(float offset) {
    depthOffset = offset;
    PushTransform();
    if (text) text->SetDepth(depthOffset + ScreenDepth::kCaptions);
}

void Button::SetSize(float width, float height) {
    // Arguments are full sizes and the button keeps half-extents, e.g. width 0.24 gives extX 0.12.
    extX = width / 2.0f;
    extY = height / 2.0f;
    PushTransform();
}

void Button::SetAlpha(float alpha) {
    std::shared_ptr<Gfx::IDrawObj> quad = FindQuad(id);
    if (!quad) return;
    // shown false means an earlier faded state is still on the quad. Popping it first keeps at
    // most one faded state stacked, so calling SetAlpha(0.5) twice leaves one.
    if (!shown) quad->PopState();
    if (alpha < 1.0f) {
        Gfx::GfxState faded;
        faded.alpha = alpha;
        quad->PushState(faded);
        shown = false;
    } else {
        // Alpha 1.0 or more leaves the quad with no faded state.
        shown = true;
    }
}

float Button::GetTextAlpha() const {
    return text ? text->GetColourAlpha() : 1.0f;
}

void Button::SetTextAlpha(float alpha) {
    if (text) text->SetColourAlpha(alpha);
}

void Button::ShowText(bool update) {
    if (!hasText) return;
    // Each call builds a new text object from scratch, so a caption alpha set through SetTextAlpha
    // returns to the stored colour's alpha.
    DropText();
    text = TextMan::Instance().CreateTextObj();
    text->SetColour({colour[0], colour[1], colour[2], colour[3]});
    text->SetPosition(GetWindowCentre());
    // Captions are laid out for a 768-line window and centre on the button
    // across the whole width, so they never wrap.
    const float scale = CaptionScale();
    text->SetScale({scale, scale});
    // The rect is given in unscaled units, so after scaling it spans width 1 and the button's full
    // height. At scale 1.40625 and extY 0.04 it is 0.711 by 0.0569.
    text->SetRectSize(1.0f / scale, 2.0f * extY / scale);
    text->AddFormat(kCentred);
    text->SetShadowOffset({kShadowOffset, kShadowOffset});
    text->SetShadowColour({0.0f, 0.0f, 0.0f, 1.0f});
    text->SetAlpha(1.0f);
    text->SetDepth(depthOffset + ScreenDepth::kCaptions);
    text->SetFontId(font);
    text->SetText(caption);
    text->Build();
    // These two captions get no effect, and textEffect is cleared so GetTextEffect reports "".
    if (name == "TextLoading" || name == "TextCountdown") {
        textEffect.clear();
        return;
    }
    textEffect = update ? "MenuEffectUpdate" : "MenuEffectNew";
    // Build comes first so the effect runs on the finished caption.
    RunTextEffect(text, textEffect);
}

void Button::SetCaption(const std::string& newCaption) {
    caption = newCaption;
    DropText();
    // A new caption runs the introducing effect, not the update one.
    ShowText(false);
}

void Button::ShowTextAs(const std::string& newCaption, const std::array<float, 4>& textColour) {
    // Setting hasText first lets a button whose name does not start with "Text" carry a caption.
    hasText = true;
    colour = textColour;
    SetCaption(newCaption);
}

}  // namespace GameLogicView
