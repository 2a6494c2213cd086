#pragma once
// The battery in the HUD: on a machine that runs on its battery, or charges
// it and is below 95 %, an icon by charge level and the charge in per cent.
// A change of level runs a text effect; a medium or low battery that is not
// charging forces reduced detail (GlobalGameState flag 14). The readings come
// from a worker thread (BatteryInfo) that the HUD restarts every [VIEW]
// HudBatteryUpdateRepeatTime ms. A machine without a battery shows nothing.
//
// Console commands "critical_battery", "low_battery", "high_battery" and
// "low_charging" put made-up readings in place (and stop the queries).
#include <cstdint>
#include <memory>
#include <string>

#include "app/core/BatteryInfo.h"
#include "gameviews/TextObj.h"
#include "processes/IRepeatProcess.h"
#include "util/Console.h"

namespace Utility {
class IniFile;
}

namespace GameLogicView {

class Button;
class ButtonMan;

class HudBattery {
public:
    static constexpr float kShowBelowWhileCharging = 0.95f;
    static constexpr int kPercentFont = 3;

    // Builds the button [Battery] (hidden) into `buttons`, the percent text,
    // the console commands; flag 14 = 0. The query is not started here.
    HudBattery(const Utility::IniFile& ini, const std::string& iniPath, ButtonMan& buttons,
               Utility::BatteryInfo::StatusSource source);
    // Flag 14 = 0; a running query is joined.
    ~HudBattery();
    HudBattery(const HudBattery&) = delete;
    HudBattery& operator=(const HudBattery&) = delete;

    // The per-frame update: show or hide, then the level's look.
    void UpdateIcon();
    void SetPowerState(int32_t previous, int32_t level, bool force);
    void Show();
    void Hide();
    // Starts a query unless the readings are disabled.
    void StartQuery();

    // The icon for a level and charging state.
    static int ImageFor(int32_t level, bool charging);

    const std::shared_ptr<Utility::BatteryInfo>& GetInfo() const { return info; }
    const TextObjPtr& GetText() const { return text; }
    const std::shared_ptr<Button>& GetButton() const { return button; }
    bool IsShown() const { return shown; }

private:
    void Force(int onBattery, int charging, int32_t level, float fraction);

    std::shared_ptr<Utility::BatteryInfo> info;
    int32_t previousLevel = Utility::BatteryInfo::LEVEL_HIGH;
    Utility::BatteryInfo::Status snapshot;
    bool shown = false;
    TextObjPtr text;
    std::shared_ptr<Button> button;
    Utility::ConsoleRegistrations console;
};

// Restarts the battery query once per interval.
class UpdateHudBatteryProc : public ProcessSystem::IRepeatProcess {
public:
    UpdateHudBatteryProc(std::weak_ptr<HudBattery> battery, int intervalMs);
    void OnUpdate(int ms) override;

private:
    std::weak_ptr<HudBattery> battery;
};

}  // namespace GameLogicView
