/*
 * Counts down over a dropped flag. Each OnUpdate subtracts the frame time and ends the process
 * when the flag is gone or the time is up. In the final display window it creates a new text
 * whenever the whole-second value changes, then moves all texts to the flag's projected screen
 * point or hides them.
 */
#include "gameviews/FlagRespawnProc.h"

#include <cmath>
#include <string>

#include "Gfx/gfx_drawscreen.h"
#include "gameviews/TextMan.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewFlag.h"
#include "gameviews/ViewTunables.h"
#include "platform/gfx/Fonts.h"

namespace GameLogicView {

FlagRespawnProc::FlagRespawnProc(std::weak_ptr<ViewFlag> viewFlag)
    : IProcess(ProcessSystem::PROCESS_GAME),
      flag(std::move(viewFlag)),
      remaining(static_cast<int32_t>(ViewTunables::Get().flagRespawnTimeMs)) {}

FlagRespawnProc::~FlagRespawnProc() {
    // Every text is made invisible so that none stays on screen after the process ends.
    for (const TextObjPtr& text : texts) text->SetColourAlpha(0.0f);
}

void FlagRespawnProc::OnUpdate(int ms) {
    const std::shared_ptr<ViewFlag> shown = flag.lock();
    if (!shown) {
        Kill();
        return;
    }
    remaining -= ms;
    if (remaining <= 0) {
        Kill();
        return;
    }
    // Until the remaining time drops below the display time, nothing is shown or placed.
    if (remaining >= static_cast<int32_t>(ViewTunables::Get().flagRespawnDispTimeMs)) return;
    // Rounds up: 2500 ms left shows 3, 2000 shows 2, and 1 shows 1.
    const auto seconds = static_cast<int32_t>(std::ceil(remaining / 1000.0));
    if (seconds != lastShown) {
        lastShown = seconds;
        ShowSeconds(seconds);
    }
    PlaceOver(*shown);
}

void FlagRespawnProc::ShowSeconds(int32_t seconds) {
    TextObjPtr text = TextMan::Instance().RunOnNewText(kTextEffect);
    text->AddFormat(Platform::DT_CENTER);
    text->SetFontId(kFont);
    text->SetShadowOffset(Geometry::Vector2{0.001f, 0.001f});
    text->SetShadowColour(TextColour{0.0f, 0.0f, 0.0f, 0.4f});
    text->SetText(std::to_string(seconds));
    text->Build();
    // A number made while hidden starts invisible, matching the others.
    if (hidden) text->SetColourAlpha(0.0f);
    // Earlier numbers play their own effect out.
    texts.push_back(std::move(text));
}

void FlagRespawnProc::PlaceOver(const ViewFlag& shown) {
    const Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    bool visible = false;
    Geometry::Vector2 at;
    if (screen != nullptr && shown.GetActor()) {
        screen->ProjectToScreen(shown.GetActor()->GetPosition(), at, &visible);
    }
    const auto within = [](float v) { return v >= -kMargin && v <= 1.0f + kMargin; };
    if (visible && within(at.x) && within(at.y)) {
        SetHidden(false);
        for (const TextObjPtr& text : texts) text->SetOrigin(at);
    } else {
        SetHidden(true);
    }
}

void FlagRespawnProc::SetHidden(bool hide) {
    // Only a change of state touches the texts, so the per-frame call costs nothing otherwise.
    if ((hidden != 0) == hide) return;
    hidden = hide ? 1 : 0;
    for (const TextObjPtr& text : texts) text->SetColourAlpha(hide ? 0.0f : 1.0f);
}

}  // namespace GameLogicView
