/*
 * Drives the HUD battery icon and percent text from BatteryInfo snapshots, and sets the low-detail
 * flag from the charge level. UpdateIcon reads the latest status and shows or hides the icon. It
 * then calls SetPowerState, which refreshes the effect and image on a level or charging change.
 * StartQuery, called by UpdateHudBatteryProc on its interval, starts a new reading, while Force
 * plants readings and stops further queries.
 */
#include "Screens/HudBattery.h"

#include "INI/IniFile.h"
#include "Screens/Button.h"
#include "Screens/ButtonMan.h"
#include "app/core/GlobalGameState.h"
#include "gameviews/TextMan.h"

namespace GameLogicView {

namespace {

constexpr unsigned kCentred = 1;  // DT_CENTER
const Geometry::Vector2 kTextPosition{0.7666f, 0.98f};

void ForceDetail(bool reduced) {
    if (GlobalGameState* state = GlobalGameState::Instance()) {
        state->SetFlag(FLAG_LOW_DETAIL_BATTERY, reduced ? 1 : 0);
    }
}

}  // namespace

HudBattery::HudBattery(const Utility::IniFile& ini, const std::string& iniPath, ButtonMan& buttons,
                       Utility::BatteryInfo::StatusSource source)
    : info(std::make_shared<Utility::BatteryInfo>(std::move(source))) {
    // The first snapshot is whatever the info holds before any query has run.
    snapshot = info->GetStatus();
    // The button takes the screen's depth and stays invisible until Show.
    button = std::make_shared<Button>("Battery", iniPath, ini, false, buttons.GetDepth(), nullptr);
    button->SetAlpha(0.0f);
    buttons.AddButton(button);

    text = TextMan::Instance().CreateTextObj();
    text->SetColour({0.0f, 0.9f, 0.0f, 1.0f});
    // Beside the icon, by the same anchor.
    text->SetPosition(ScreenLayout::Current().ToWindow(kTextPosition, button->GetAnchor()));
    text->SetAlpha(0.0f);
    const float scale = Button::CaptionScale();
    text->SetScale({scale, scale});
    text->SetShadowOffset({0.002f, 0.002f});
    text->SetShadowColour({0.0f, 0.0f, 0.0f, 0.9f});
    text->AddFormat(kCentred);
    text->SetFontId(kPercentFont);
    text->Build();

    // Each command disables queries and plants fixed readings; for example, critical_battery means
    // on battery, level 2 and 20 %.
    console.RegisterCommand("critical_battery",
                            [this](std::stringstream&) { Force(1, -1, 2, 0.2f); });
    console.RegisterCommand("low_battery", [this](std::stringstream&) { Force(1, -1, 1, 0.4f); });
    console.RegisterCommand("high_battery", [this](std::stringstream&) { Force(1, -1, -1, 0.9f); });
    console.RegisterCommand("low_charging", [this](std::stringstream&) { Force(-1, 1, 1, 0.4f); });
    // The HUD starts with full detail.
    ForceDetail(false);
}

HudBattery::~HudBattery() {
    // Clears the detail flag so the HUD leaves full detail behind, and waits for a running worker
    // query before returning.
    ForceDetail(false);
    if (text) text->StopRunner();
    info->WaitForQuery();
}

// -1 leaves a reading as it is.
void HudBattery::Force(int onBattery, int charging, int32_t level, float fraction) {
    // Disabling first stops StartQuery from starting new readings. The wait lets a running query
    // complete before the planted status is set.
    info->SetDisabled(true);
    info->WaitForQuery();
    Utility::BatteryInfo::Status status = info->GetStatus();
    status.hasBattery = true;
    if (onBattery >= 0) status.onBattery = onBattery != 0;
    if (charging >= 0) status.charging = charging != 0;
    if (level >= 0) status.level = level;
    // The fraction has no keep value and is always replaced.
    status.fraction = fraction;
    info->SetStatus(status);
}

void HudBattery::StartQuery() {
    if (!info->IsDisabled()) info->StartQuery();
}

int HudBattery::ImageFor(int32_t level, bool charging) {
    switch (level) {
        case Utility::BatteryInfo::LEVEL_HIGH:
            return charging ? 267 : 265;
        case Utility::BatteryInfo::LEVEL_MEDIUM:
            return charging ? 266 : 264;
        // Any level other than HIGH and MEDIUM takes the low icons, and charging below HIGH shares
        // one icon.
        default:
            return charging ? 266 : 263;
    }
}

void HudBattery::Show() {
    if (shown) return;
    shown = true;
    button->SetAlpha(1.0f);
}

void HudBattery::Hide() {
    if (!shown) return;
    // Hide runs the text's hide effect, while Show leaves the text to the effect SetPowerState
    // runs next.
    RunTextEffect(text, "PowerHide");
    button->SetAlpha(0.0f);
    shown = false;
}

void HudBattery::UpdateIcon() {
    const bool wasHidden = !shown;
    const Utility::BatteryInfo::Status now = info->GetStatus();
    const bool chargingChanged = now.charging != snapshot.charging;
    snapshot = now;
    // Example: not on battery and charging at 0.97 hides the icon; at 0.90 it shows.
    if (snapshot.onBattery || (snapshot.charging && snapshot.fraction < kShowBelowWhileCharging)) {
        Show();
    } else {
        Hide();
    }
    // Becoming visible or a charging change forces the effect and icon, since both depend on
    // charging. previousLevel is tracked even while hidden.
    SetPowerState(previousLevel, snapshot.level, wasHidden || chargingChanged);
    previousLevel = snapshot.level;
}

void HudBattery::SetPowerState(int32_t previous, int32_t level, bool force) {
    // While hidden there is no effect, image or flag change, so the detail flag keeps its last
    // value.
    if (!shown) return;
    const bool charging = snapshot.charging;
    if (level != previous || force) {
        const char* effect = "PowerToHigh";
        bool reduced = false;
        if (level == Utility::BatteryInfo::LEVEL_MEDIUM) {
            effect = "PowerToMedium";
            reduced = !charging;
        } else if (level != Utility::BatteryInfo::LEVEL_HIGH) {
            // A low battery that is charging plays the medium effect and keeps full detail.
            effect = charging ? "PowerToMedium" : "PowerToLow";
            reduced = !charging;
        }
        RunTextEffect(text, effect);
        button->SetImages(ImageFor(level, charging), -1);
        ForceDetail(reduced);
    }
    // Truncates, so 0.999 shows 99%.
    const int percent = static_cast<int>(snapshot.fraction * 100.0f);
    text->SetText(std::to_string(percent) + "%");
    text->Build();
}

UpdateHudBatteryProc::UpdateHudBatteryProc(std::weak_ptr<HudBattery> hudBattery, int intervalMs)
    : IRepeatProcess(intervalMs), battery(std::move(hudBattery)) {}

void UpdateHudBatteryProc::OnUpdate(int ms) {
    IRepeatProcess::OnUpdate(ms);
    // TakeFired tells whether an interval has elapsed. The weak pointer lets the HUD be destroyed
    // while this process still runs.
    if (!TakeFired()) return;
    if (const std::shared_ptr<HudBattery> hud = battery.lock()) hud->StartQuery();
}

}  // namespace GameLogicView
