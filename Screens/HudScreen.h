#pragma once
// The in-game overlay, above the game screen in every game a player plays
// (not in the game behind the main menu): the score slots, markers over
// flags, goals and following teammates, the pouch and the battery. Laid out
// by Config/hud.ini, whose sections are static buttons. It hears the flag
// events and the view managers' calls; it never commands the logic.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "INI/IniFile.h"
#include "Screens/ButtonMan.h"
#include "Screens/HudBattery.h"
#include "Screens/HudMarkers.h"
#include "Screens/HudPouch.h"
#include "Screens/HudScoreMan.h"
#include "Screens/HudTunables.h"
#include "Screens/IScreen.h"
#include "app/core/BatteryInfo.h"
#include "gameviews/ViewHud.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

// Drives the pouch once per view frame.
class UpdateHudBlocksProc : public ProcessSystem::IProcess {
public:
    explicit UpdateHudBlocksProc(std::weak_ptr<HudPouch> pouch);
    void OnUpdate(int ms) override;

private:
    std::weak_ptr<HudPouch> pouch;
};

class HudScreen : public IScreen, public IViewHud {
public:
    static constexpr const char* kIniPath = "Config/hud.ini";
    static constexpr float kFlagIconSize = 1.0f;
    static constexpr float kGoalMarkerSize = 1.0f;
    static constexpr float kFollowMarkerSize = 0.55f;

    struct Options {
        std::string configPath = "Config/Config.ini";
        HudTunables tunables;
        int flagsToWin = 3;  // [FLAGMAN] NumFlags
        Utility::BatteryInfo::StatusSource powerSource = Platform::GetSystemPowerStatus;

        // The tunables of that configuration file.
        static Options Read(const std::string& configPath);
    };

    HudScreen(const std::string& iniPath, Options options);
    ~HudScreen() override;

    void Update(uint32_t elapsedMs, bool isTop) override;
    // Flag events set the score slots; "LtVBotFollowPlyaer" shows or hides a
    // follower's marker; everything else goes to the buttons.
    bool OnEvent(const EventSystem::IEvent& event) override;

    // Attaches the pouch's and the battery's processes and gives the score
    // its pulses' manager.
    void StartProcesses(ProcessSystem::ProcessManager& processes);

    // IViewHud
    void SetLocalPlayerPosition(const Geometry::Vector3& position) override;
    void SetLocalTeam(uint8_t otherTeam) override;
    void AddFlagIcon(const std::shared_ptr<ViewActor>& flag) override;
    void RemoveFlagIcon(uint16_t flagId) override;
    void ShowFlagIcons() override;
    void HideFlagIcons() override;
    void LoadGoalMarkers(const Geometry::Vector3& position, uint8_t team) override;
    bool AreGoalMarkersHidden() const override { return goalMarkersHidden; }
    void ShowGoalMarkers() override;
    void HideGoalMarkers() override;
    void AddTeammateIcon(const std::shared_ptr<ViewPlayer>& player) override;
    void ShowFollowMarker(uint16_t playerId) override;
    void HideFollowMarker(uint16_t playerId) override;
    void SetFlagState(uint8_t side, uint16_t player, int32_t state, uint16_t flagId) override;
    void PouchAddBlock(const std::shared_ptr<ViewBlock>& block) override;
    void PouchRemoveLastBlock() override;
    void PouchClear() override;

    void UpdateBatteryIcon();

    ButtonMan& GetButtons() { return buttons; }
    HudScoreMan& GetScore() { return *score; }
    HudPouch& GetPouch() { return *pouch; }
    const std::shared_ptr<HudBattery>& GetBattery() const { return battery; }
    const std::map<uint16_t, WorldMarker>& GetFlagIcons() const { return flagIcons; }
    const std::map<int, WorldMarker>& GetGoalMarkers() const { return goalMarkers; }
    const std::map<uint16_t, WorldMarker>& GetFollowMarkers() const { return followMarkers; }
    const Geometry::Vector3& GetLocalPlayerPosition() const { return localPlayerPosition; }
    // What out-of-view markers keep off: the score, the pouch's curve and the
    // battery, where the window shows them.
    std::vector<ScreenArea> KeptAreas() const;

protected:
    // The score, the battery and the markers move into the band; the pouch's
    // blocks keep their depths (their faces are depth-tested by them).
    void OnDepthOffset(float offset) override;

private:
    std::shared_ptr<Button> MakeMarkerButton(const std::string& section);
    // Markers take their objects' places and sizes.
    static void Follow(std::map<uint16_t, WorldMarker>& markers,
                       const std::map<uint16_t, std::weak_ptr<ViewActor>>& tracked);
    void Project(std::map<uint16_t, WorldMarker>& markers, float sizeFactor,
                 const MarkerView& view);
    void Project(std::map<int, WorldMarker>& markers, float sizeFactor, const MarkerView& view);
    void Place(WorldMarker& marker, float sizeFactor, const MarkerView& view);
    static ScreenArea AreaOf(const Button& button);

    Options options;
    Utility::IniFile ini;
    ButtonMan buttons;
    // The game's view owns the actors the markers follow.
    std::map<uint16_t, std::weak_ptr<ViewActor>> trackedFlags;
    std::map<uint16_t, std::weak_ptr<ViewActor>> trackedPlayers;
    std::map<uint16_t, WorldMarker> flagIcons;
    std::map<int, WorldMarker> goalMarkers;
    int nextGoalMarker = 0;
    std::map<uint16_t, WorldMarker> followMarkers;
    std::shared_ptr<HudPouch> pouch;
    ProcessSystem::ProcessManager* processes = nullptr;
    std::vector<ProcessSystem::IProcessPtr> started;
    std::unique_ptr<HudScoreMan> score;
    Geometry::Vector3 localPlayerPosition;
    std::vector<ScreenArea> keptAreas;  // this frame's
    bool goalMarkersHidden = true;
    std::shared_ptr<HudBattery> battery;
};

}  // namespace GameLogicView
