#pragma once
// The local player's view of the game. GameRunner makes it once and attaches
// it to every logic it runs.
//
// So far it asks the logic for the first game ([MISC] opscreen), takes the
// main window's power events and renders nothing; graphics, audio, input,
// screens and the HUD join it with the human-view layer.
#include <memory>
#include <string>

#include "app/core/BatteryInfo.h"
#include "events/EventRegistry.h"
#include "gamelogic/IGameView.h"
#include "platform/Window.h"

namespace GameLogicView {

class HumanGameView : public IGameView {
public:
    static constexpr const char* kConfigPath = "Config/Config.ini";

    // `window` is the main window the view will draw into (null in tests).
    // Queues "VtLInitializeGameLogic": flag 1 (behind the main menu) when
    // [MISC] opscreen is true or missing, 0 (a game at once) when false.
    explicit HumanGameView(Platform::Window* window, const std::string& configPath = kConfigPath);
    ~HumanGameView() override;
    HumanGameView(const HumanGameView&) = delete;
    HumanGameView& operator=(const HumanGameView&) = delete;

    void OnAttach() override {}
    void VOnUpdate(int ms) override;
    // Updates the screens and draws and presents the frame; nothing to
    // present yet.
    void VOnRender(int ms) override;

    // "VtVEventPowerSuspend", "VtVEventPowerSuspendResume" and
    // "VtVEventPowerUpdate" from the main window; none is consumed.
    bool OnPowerSuspend(const EventSystem::IEvent& event);
    bool OnPowerSuspendResume(const EventSystem::IEvent& event);
    // Starts a query of the battery display's BatteryInfo, when there is one.
    bool OnPowerUpdate(const EventSystem::IEvent& event);

    // The battery display's reading, which power changes refresh.
    void SetBatteryInfo(std::shared_ptr<Utility::BatteryInfo> info) { battery = std::move(info); }
    Platform::Window* GetWindow() const { return window; }

private:
    void RegisterListeners();

    Platform::Window* window;
    EventSystem::EventRegistry listeners;
    std::shared_ptr<Utility::BatteryInfo> battery;
};

}  // namespace GameLogicView
