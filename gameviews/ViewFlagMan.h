#pragma once
// The view's flags and what the local player sees and hears of them: their
// particle looks, the way home after a recovery, the HUD's flag markers and
// states, the announcers, the cues ("VtVCreateCue") and the countdown over a
// dropped flag. It changes no game state.
//
// The human view makes one per game view, hands it every flag actor
// (AddFlag) and tells it the local player and team at the join.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "events/EventRegistry.h"
#include "gameviews/ViewFlag.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace EventSystem {
class IEvent;
}

namespace GameLogicView {

class FlagRespawnProc;
class IViewHud;
class ViewActor;
class ViewActorMan;
class ViewBlockMan;

class ViewFlagMan {
public:
    static constexpr uint16_t kNoActor = 0xFFFF;
    static constexpr uint16_t kNoTeam = 0xFFFF;

    ViewFlagMan();
    // Wired as the human view wires it; the HUD may be null.
    ViewFlagMan(ViewBlockMan* blocks, IViewHud* hud, ProcessSystem::ProcessManager* processes,
                ViewActorMan* actors);
    ~ViewFlagMan();
    ViewFlagMan(const ViewFlagMan&) = delete;
    ViewFlagMan& operator=(const ViewFlagMan&) = delete;

    void Wire(ViewBlockMan* blocks, IViewHud* hud, ProcessSystem::ProcessManager* processes,
              ViewActorMan* actors);

    // False for actor id 0xFFFF. A flag of the other team gets a HUD marker
    // once the local team is known.
    bool AddFlag(const std::shared_ptr<ViewActor>& actor);
    // Markers for every flag of the other team.
    void SetLocalTeam(uint8_t team);
    void SetLocalPlayerId(uint16_t id) { localPlayerId = id; }
    // Off behind the main menu: dropped flags then count down unseen.
    void SetCountdownsShown(bool shown) { countdownsShown = shown; }
    std::shared_ptr<ViewFlag> FindFlag(uint16_t id) const;
    // Drops the view of the flag the team has captured.
    void RemoveFlag(uint16_t id, uint8_t capturingTeam);

    // "Angel" + suffix for team 0, "Demon" + suffix for team 1, keyed by the
    // flag so that announcements about one flag cut each other off.
    static void QueueTeamEffect(const std::string& suffix, uint8_t team, uint16_t voiceKey);
    static void QueueCue(const std::string& name, uint32_t subjectId, uint8_t team);

    bool OnFlagStatus(const EventSystem::IEvent& event);
    bool OnFlagCaptured(const EventSystem::IEvent& event);
    bool OnFlagRecovered(const EventSystem::IEvent& event);
    bool OnFlagDropped(const EventSystem::IEvent& event);
    bool OnFlagGrabbed(const EventSystem::IEvent& event);

    uint32_t GetCaptures(uint8_t team) const { return team == 0 ? capturesTeam0 : capturesTeam1; }
    uint16_t GetLocalTeam() const { return localTeam; }
    std::shared_ptr<FlagRespawnProc> GetCountdown(uint16_t flagId) const;
    std::size_t FlagCount() const { return team0Flags.size() + team1Flags.size(); }

private:
    using FlagList = std::vector<std::shared_ptr<ViewFlag>>;

    void StopCountdown(uint16_t flagId);
    void StartCountdown(uint16_t flagId);

    FlagList team1Flags;
    FlagList team0Flags;
    uint16_t localTeam = kNoTeam;
    uint16_t localPlayerId = kNoActor;
    std::map<uint16_t, std::shared_ptr<FlagRespawnProc>> countdowns;
    ViewBlockMan* blocks = nullptr;
    ProcessSystem::ProcessManager* processes = nullptr;
    IViewHud* hud = nullptr;
    ViewActorMan* actors = nullptr;
    uint32_t capturesTeam0 = 0;
    uint32_t capturesTeam1 = 0;
    bool countdownsShown = true;
    EventSystem::EventRegistry listeners;
};

}  // namespace GameLogicView
