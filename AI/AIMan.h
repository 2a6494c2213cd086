#pragma once
// The one AI manager: everything the bots share. It is created by the AI
// process and reached through AIMan::Get. It holds the two team managers, the
// path search with the grid the block manager marks, the AI clock, the bot
// settings, the bots' names and chat lines, the information collector and the
// message router.
//
// A frame of bot work: Update advances the clock, runs the path searches,
// notes whether a tutorial runs, updates each team manager and delivers the
// messages that fell due; then each bot view runs its top machine.
#include <cstdint>
#include <memory>
#include <vector>

#include "AI/AStar.h"
#include "AI/BotSettings.h"
#include "AI/InfoCollector.h"
#include "AI/NamePool.h"
#include "AI/SearchSettings.h"
#include "util/Console.h"

namespace GameLogicView {
class Player;
class VumbaGameLogic;
}  // namespace GameLogicView

namespace Utility {
class IniFile;
}

namespace AI {

class BotGameView;
class MsgRoute;
class TeamMan;

class AIMan {
public:
    // Creates the manager when there is none.
    static void Create();
    static void Destroy();
    // The manager, or null when there is none.
    static AIMan* Get();

    ~AIMan();
    AIMan(const AIMan&) = delete;
    AIMan& operator=(const AIMan&) = delete;

    // Sets the bots up for a game of this logic: the router, the clock at 0,
    // the settings (and their console variables), names and chat lines, the
    // information collector, a fresh search grid and one team manager per
    // team. A second call starts over: the teams of the last game go.
    //
    // Only the logic's address is kept: the logic owns the AI process, which
    // owns this manager, so a share of the logic held here would keep it
    // alive for good.
    void Init(GameLogicView::VumbaGameLogic* logic);
    // One frame of the AI, ms as the frame's elapsed time.
    void Update(int ms);

    TeamMan* FindTeam(std::uint8_t team) const;
    // A new, initialised team manager appended to the teams.
    TeamMan* CreateTeam(std::uint8_t team);
    const std::vector<std::unique_ptr<TeamMan>>& GetTeams() const { return teams; }

    // A bot for an existing player actor, named from the name pool, or null
    // when that actor has a bot already. The caller attaches the view to the
    // logic.
    std::shared_ptr<BotGameView> AddBot(std::uint16_t actorId, std::uint8_t team,
                                        GameLogicView::Player* player);
    // The first bot with that actor id over the teams in order, or null.
    BotGameView* FindBot(std::uint16_t actorId) const;
    // Takes the bot out of the AI: its guard position and squad place, its
    // path searches and its team place go. Its player and actor stay in the
    // logic.
    void RemoveBot(TeamMan* teamMan, BotGameView* bot);

    // True while some bot's goal is "TUTORIAL"; refreshed once a frame.
    bool IsTutorialRunning() const { return tutorialRunning; }
    void CheckTutorial();

    // Milliseconds of AI time since Init.
    std::uint64_t GetClock() const { return clock; }
    // The running AI's clock, or 0 when no AI runs.
    static std::uint64_t Now() {
        const AIMan* ai = Get();
        return ai != nullptr ? ai->GetClock() : 0;
    }

    BotSettings& GetSettings() { return settings; }
    const BotSettings& GetSettings() const { return settings; }
    SearchSettings& GetSearchSettings() { return search.Settings(); }

    AStar& GetSearch() { return search; }
    SearchSpace& GetSearchSpace() { return search.GetSearchSpace(); }
    const SearchSpace& GetSearchSpace() const { return search.GetSearchSpace(); }
    GameLogicView::VumbaGameLogic* GetLogic() const { return logic; }
    NamePool& GetNamePool() { return namePool; }
    // Config/AI/chatpool.ini as loaded by Init; null before.
    const Utility::IniFile* GetChatPool() const { return chatPool.get(); }
    InfoCollector& GetInfoCollector() { return infoCollector; }
    MsgRoute* GetRouter() const { return router.get(); }
    // Ids of the influence-map marker actors (a debugging aid).
    std::vector<std::uint16_t>& GetMarkerIds() { return markerIds; }

private:
    AIMan();
    void RegisterConsoleVariables();

    std::vector<std::unique_ptr<TeamMan>> teams;
    AStar search;
    std::uint64_t clock = 0;
    BotSettings settings;
    NamePool namePool;
    std::unique_ptr<Utility::IniFile> chatPool;
    GameLogicView::VumbaGameLogic* logic = nullptr;
    InfoCollector infoCollector;
    bool tutorialRunning = false;
    std::unique_ptr<MsgRoute> router;
    Utility::ConsoleRegistrations consoleVariables;
    std::vector<std::uint16_t> markerIds;
};

}  // namespace AI
