/*
 * A text shown on screen as a text sprite plus an optional shadow sprite, both in one group owned
 * by the graphics text manager. Each setter stores its value and pushes it into whichever sprites
 * exist, so values set before Build are kept and applied when Build creates the sprites. Without a
 * graphics engine, screen or spatial, the setters only store. The object also holds the effect
 * runner now playing on it, and StopRunner ends that runner.
 */
#include "gameviews/TextObj.h"

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_textman.h"
#include "gameviews/TextEffectSystemRunner.h"
#include "platform/gfx/Fonts.h"

namespace GameLogicView {

namespace {

Geometry::Vector2 Add(const Geometry::Vector2& a, const Geometry::Vector2& b) {
    return Geometry::Vector2{a.x + b.x, a.y + b.y};
}

// Added when a box size is set: text is centred vertically and wrapped at word breaks.
constexpr unsigned kRectFormat = Platform::DT_VCENTER | Platform::DT_WORDBREAK;

}  // namespace

TextObj::~TextObj() {
    ReleaseGraphics();
}

// Null when the engine, the draw screen or its spatial is missing.
Gfx::TextMan* TextObj::GraphicsTexts() {
    if (!Gfx::GfxEngine::Instance()) return nullptr;
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    if (!screen || !screen->GetSpatial()) return nullptr;
    return screen->GetSpatial()->GetTextMan();
}

// Removing the group also removes the sprites in it, so the sprite pointers are cleared along with
// it. groupId 0 means no group.
void TextObj::ReleaseGraphics() {
    if (groupId != 0) {
        if (Gfx::TextMan* texts = GraphicsTexts()) texts->RemoveTextGroup(groupId);
    }
    groupId = 0;
    textSprite = nullptr;
    shadowSprite = nullptr;
}

// alpha is a multiplier kept apart from the colour's own alpha. The two are combined in
// PushColours.
void TextObj::SetAlpha(float value) {
    alpha = value;
    PushColours();
}

void TextObj::SetColourAlpha(float value) {
    colour.a = value;
    PushColours();
}

void TextObj::SetColour(const TextColour& value) {
    colour = value;
    PushColours();
}

void TextObj::SetShadowColour(const TextColour& value) {
    shadowColour = value;
    PushColours();
}

void TextObj::SetPosition(const Geometry::Vector2& value) {
    position = value;
    PushPositions();
}

void TextObj::SetOrigin(const Geometry::Vector2& value) {
    origin = value;
    PushPositions();
}

void TextObj::SetShadowOffset(const Geometry::Vector2& value) {
    shadowOffset = value;
    PushPositions();
}

void TextObj::SetScale(const Geometry::Vector2& value) {
    scale = value;
    PushScale();
}

void TextObj::SetRotation(float value) {
    rotation = value;
    PushRotation();
}

void TextObj::SetRectSize(float width, float height) {
    rectSize = Geometry::Vector2{width, height};
    rectSet = true;
    PushRect();
}

// Without a group the depth is only stored; Build applies it.
void TextObj::SetDepth(float value) {
    depth = value;
    if (groupId == 0) return;
    if (Gfx::TextMan* texts = GraphicsTexts()) texts->SetGroupDepth(groupId, depth);
}

void TextObj::PushColours() {
    if (textSprite) {
        textSprite->r = colour.r;
        textSprite->g = colour.g;
        textSprite->b = colour.b;
        // With alpha 0.5 and colour.a 0.8 the text shows at 0.4.
        textSprite->a = alpha * colour.a;
    }
    if (shadowSprite) {
        // The shadow fades faster than the text, so it never outlives it.
        shadowSprite->r = shadowColour.r;
        shadowSprite->g = shadowColour.g;
        shadowSprite->b = shadowColour.b;
        // With shadowColour.a 1 the same values give 0.5*0.8*0.8 = 0.32.
        shadowSprite->a = alpha * colour.a * colour.a * shadowColour.a;
    }
}

void TextObj::PushPositions() {
    // position is relative to origin, and the shadow sits a further shadowOffset away.
    const Geometry::Vector2 at = Add(origin, position);
    if (textSprite) textSprite->SetPosition(at);
    if (shadowSprite) shadowSprite->SetPosition(Add(at, shadowOffset));
}

void TextObj::PushScale() {
    // baseScale times the effect scale, per axis: base (2,2) and scale (0.5,1) give (1,2).
    const Geometry::Vector2 drawn{baseScale.x * scale.x, baseScale.y * scale.y};
    if (textSprite) textSprite->SetScale(drawn);
    if (shadowSprite) shadowSprite->SetScale(drawn);
}

void TextObj::PushRotation() {
    if (textSprite) textSprite->SetRotation(rotation);
    if (shadowSprite) shadowSprite->SetRotation(rotation);
}

void TextObj::PushRect() {
    if (!rectSet) return;
    for (Gfx::Text* sprite : {textSprite, shadowSprite}) {
        if (!sprite) continue;
        sprite->SetBox(rectSize);
        // The flags are OR-ed in and never removed.
        sprite->format |= kRectFormat;
    }
}

// Releasing first lets Build be called again without leaving the old group behind. A font of -1
// builds nothing.
void TextObj::Build() {
    ReleaseGraphics();
    if (fontId == -1) return;
    Gfx::TextMan* texts = GraphicsTexts();
    if (!texts) return;
    groupId = texts->CreateTextGroup();
    texts->SetGroupDepth(groupId, depth);
    const Geometry::Vector2 at = Add(origin, position);
    // The shadow exists only when the offset is non-zero, and it is created before the text in the
    // same group.
    const bool shadowed = shadowOffset.x * shadowOffset.x + shadowOffset.y * shadowOffset.y != 0.0f;
    if (shadowed) {
        const Geometry::Vector4 c{shadowColour.r, shadowColour.g, shadowColour.b, shadowColour.a};
        const int id = texts->CreateText(fontId, text, Add(at, shadowOffset), c, format, groupId);
        texts->GetText(shadowSprite, id, groupId);
    }
    const Geometry::Vector4 c{colour.r, colour.g, colour.b, colour.a};
    const int id = texts->CreateText(fontId, text, at, c, format, groupId);
    texts->GetText(textSprite, id, groupId);
    // CreateText takes only position and colour, so rotation, scale, box and the alpha multiplier
    // are pushed afterwards.
    PushRotation();
    PushScale();
    PushRect();
    PushColours();
}

void TextObj::StopRunner() {
    if (!runner) return;
    // The link is cleared before Stop runs. Stop then finds the text no longer points at it and
    // skips unlinking, while the local copy keeps the runner alive until Stop returns.
    std::shared_ptr<TextEffectSystemRunner> stopped = std::move(runner);
    runner.reset();
    stopped->Stop();
}

}  // namespace GameLogicView
