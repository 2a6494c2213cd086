/*
 * One speech bubble built from up to three screen objects and a text object, placed together by
 * screen fractions, with its alpha kept between 0 and a maximum alpha that a fade process lowers.
 * Hide and Show keep the alpha in savedAlpha while hidden. BoxAt gives the layout box a bubble
 * would take at a point, so bubbles can be moved apart before SetPosition places them. The fade
 * holds a raw pointer to the bubble, and the bubble holds a weak handle back so its destructor can
 * tell the fade to forget it.
 */
#include "gameviews/SpeechBubble.h"

#include <algorithm>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_spatial.h"
#include "Screens/ScreenDepth.h"

namespace GameLogicView {

namespace {

// Where the tail and the icon stand from the panel's centre.
constexpr float kTailDrop = 0.112f;
constexpr float kIconShift = 0.185f;

// Object scale is its full size, so halving it gives the extent from its centre; a missing part
// counts as zero size.
Geometry::Vector3 HalfSize(const std::shared_ptr<Gfx::IDrawObj>& object) {
    if (!object) return {};
    const Geometry::Vector3 scale = object->GetScale();
    return {scale.x / 2.0f, scale.y / 2.0f, scale.z / 2.0f};
}

void Place(const std::shared_ptr<Gfx::IDrawObj>& object, float x, float y) {
    if (object) object->SetPosition(Geometry::Vector3{x, y, ScreenDepth::kBubbles});
}

void TakeOut(const std::shared_ptr<Gfx::IDrawObj>& object) {
    if (!object) return;
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    // Parts are destroyed by id through the spatial; without a screen or spatial nothing is
    // removed.
    if (screen && screen->GetSpatial()) screen->GetSpatial()->DestroyUIObject(object->GetId());
}

}  // namespace

SpeechBubble::SpeechBubble(uint16_t speakerId, std::string spoken,
                           std::shared_ptr<Gfx::IDrawObj> panelObj,
                           std::shared_ptr<Gfx::IDrawObj> tailObj,
                           std::shared_ptr<Gfx::IDrawObj> iconObj, TextObjPtr textObj,
                           uint8_t tutorialFlag)
    : speaker(speakerId),
      line(std::move(spoken)),
      panel(std::move(panelObj)),
      tail(std::move(tailObj)),
      icon(std::move(iconObj)),
      text(std::move(textObj)),
      tutorial(tutorialFlag) {}

SpeechBubble::~SpeechBubble() {
    TakeOut(panel);
    TakeOut(tail);
    TakeOut(icon);
    if (text) {
        text->StopRunner();
        text->SetFontId(-1);
        // A font id of -1 with a rebuild leaves the text object empty.
        text->Build();  // takes the line off the screen
    }
    // A fade still running would otherwise write to this freed bubble on its next tick.
    if (const auto running = fade.lock()) running->ForgetBubble();
}

void SpeechBubble::SetAlpha(float alpha) {
    // The upper bound never drops below 0, so the range stays valid even if the maximum alpha is
    // negative.
    alpha = std::clamp(alpha, 0.0f, std::max(maxAlpha, 0.0f));
    if (hidden) {
        // While hidden only the value is stored, for Show to apply later.
        savedAlpha = alpha;
        return;
    }
    for (const auto& object : {panel, tail, icon}) {
        // Only the top state of each part takes the alpha.
        if (object) object->TopState().alpha = alpha;
    }
    if (text) text->SetColourAlpha(alpha);
}

void SpeechBubble::Show() {
    if (!hidden) return;
    hidden = 0;
    SetAlpha(savedAlpha);
}

void SpeechBubble::Hide() {
    if (hidden) return;
    // The text's alpha stands for the whole bubble; a bubble without text comes back at 0.
    savedAlpha = text ? text->GetColourAlpha() : 0.0f;
    SetAlpha(0.0f);
    hidden = 1;
}

void SpeechBubble::SetPosition(float x, float y) {
    Place(panel, x, y);
    Place(tail, x, y + kTailDrop);
    Place(icon, x - kIconShift, y);
    if (text) {
        // With an icon the line moves right by half the icon width minus 0.015, that is 0.0475,
        // keeping it clear of the icon.
        const float shift = icon ? kIconWidth * 0.5f - 0.015f : 0.0f;
        text->SetOrigin(Geometry::Vector2{x + shift, y});
    }
}

BubbleBox SpeechBubble::BoxAt(float x, float y) const {
    const Geometry::Vector3 panelHalf = HalfSize(panel);
    BubbleBox box;
    box.x = x;
    box.y = y;
    box.left = box.right = panelHalf.x;
    box.above = box.below = panelHalf.y;
    // The tail and icon can reach past the panel; with a 0.32 wide panel, half 0.16, the icon's
    // half width 0.0625 plus kIconShift gives a left extent of 0.2475.
    if (tail) box.below = std::max(box.below, kTailDrop + HalfSize(tail).y);
    if (icon) box.left = std::max(box.left, kIconShift + HalfSize(icon).x);
    return box;
}

SpeechBubbleFadeProc::SpeechBubbleFadeProc(SpeechBubble* target)
    : ITimeProcess(kDurationMs), bubble(target), startAlpha(target ? target->GetMaxAlpha() : 0) {}

void SpeechBubbleFadeProc::OnUpdate(int ms) {
    // The base class advances the time first, so GetFraction includes this tick.
    ITimeProcess::OnUpdate(ms);
    if (!bubble) return;
    const float fraction = GetFraction();
    if (fraction >= 1.0f) {
        // A maximum alpha of exactly 0 makes the manager's next Update drop the bubble.
        bubble->SetMaxAlpha(0.0f);
        bubble->SetFadeProcess({});
        bubble = nullptr;
    } else {
        // Linear fade: halfway through 0.85 becomes 0.425.
        bubble->SetMaxAlpha((1.0f - fraction) * startAlpha);
    }
}

}  // namespace GameLogicView
