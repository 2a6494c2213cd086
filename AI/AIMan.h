#pragma once
// The one AI manager: everything the bots share. It is created by the AI
// process and reached through AIMan::Get. For now it holds the teams' bot
// lists, the path search with the grid the block manager marks, and the debug
// marker ids; the bots' own services join it with the bots.
#include <cstdint>
#include <memory>
#include <vector>

#include "AI/AStar.h"

namespace GameLogicView {
class Player;
class VumbaGameLogic;
}  // namespace GameLogicView

namespace AI {

class BotGameView;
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

    // Sets the bots up for a new game of this logic: a fresh search grid and
    // one team manager per team.
    void Init(GameLogicView::VumbaGameLogic* logic);
    void Update(int ms);

    TeamMan* FindTeam(uint8_t team) const;
    TeamMan* CreateTeam(uint8_t team);

    // A bot for an existing player actor, or null when that actor has a bot
    // already. The caller attaches the view to the logic.
    std::shared_ptr<BotGameView> AddBot(uint16_t actorId, uint8_t team,
                                        GameLogicView::Player* player);
    BotGameView* FindBot(uint16_t actorId) const;
    // Takes the bot out of the AI; its player and actor stay in the logic.
    void RemoveBot(TeamMan* teamMan, BotGameView* bot);

    AStar& GetSearch() { return search; }
    SearchSpace& GetSearchSpace() { return search.GetSearchSpace(); }
    GameLogicView::VumbaGameLogic* GetLogic() const { return logic; }
    // Ids of the influence-map marker actors (a debugging aid).
    std::vector<uint16_t>& GetMarkerIds() { return markerIds; }

private:
    AIMan() = default;

    std::vector<std::unique_ptr<TeamMan>> teams;
    AStar search;
    GameLogicView::VumbaGameLogic* logic = nullptr;
    std::vector<uint16_t> markerIds;
};

}  // namespace AI
