#pragma once
// The bots and human players of one team. Once a frame it lets every living
// bot perceive the world, works out which enemies each of its people can see,
// and turns the blocks its bots bumped into commands. Roles, goals, squads,
// guard positions and the team's strategy build on these records.
#include <cstdint>
#include <memory>
#include <vector>

#include "AI/HumanMember.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class BotGameView;

class TeamMan {
public:
    // The enemies a person of the team sees this frame.
    struct HumanThreat {
        std::uint16_t humanId = 0;
        std::vector<GameLogicView::Player*> enemies;
    };

    explicit TeamMan(std::uint8_t team);
    ~TeamMan();
    TeamMan(const TeamMan&) = delete;
    TeamMan& operator=(const TeamMan&) = delete;

    // Once, right after creation.
    void Init();
    // Once a frame, from the AI manager's update.
    void Update();

    std::uint8_t GetTeam() const { return team; }

    // --- bots, in the order they were added
    const std::vector<std::shared_ptr<BotGameView>>& GetBots() const { return bots; }
    BotGameView* FindBotInTeam(std::uint16_t actorId) const;
    void AddBot(const std::shared_ptr<BotGameView>& bot);
    // False when the bot is not one of this team's.
    bool RemoveBot(const BotGameView* bot);
    // What a bot holds of the team when it leaves: its guard position and its
    // squad place.
    void ReleaseGuardPos(BotGameView& bot);
    void LeaveSquad(BotGameView& bot);

    // --- people, in join order
    // A record for a person's player; an actor already known keeps its record.
    HumanMember* AddHuman(GameLogicView::Player* player);
    // Forgets the person of that actor (a bot takes the player over).
    void RemoveHuman(std::uint16_t actorId);
    HumanMember* FindHuman(std::uint16_t actorId) const;
    const std::vector<std::unique_ptr<HumanMember>>& GetHumans() const { return humans; }

    // The player of every bot, in bot order, then of every person, in join
    // order. Records not yet known (null) are left out.
    void CollectPlayers(std::vector<GameLogicView::Player*>& out) const;

    // --- perception and commands (TeamManPerception.cpp)
    // Refreshes a living bot's strategy record; a dead bot keeps its last one.
    void PlanBot(BotGameView& bot);
    // Appends the living players of the other team that the player sees:
    // within BotSight, in front of it (unless facing is ignored) and with a
    // clear line on the bots' grid.
    void FindVisibleEnemies(const GameLogicView::Player& player,
                            std::vector<GameLogicView::Player*>& out, bool ignoreFacing) const;
    // The blocks the bot bumped into become at most one pick-up or throw, or
    // a jump per block while it holds a flag or a bomb.
    void IssueCommands(BotGameView& bot);
    // For a bot of the team its visible enemies, for a person of the team
    // what the person sees this frame; otherwise null.
    const std::vector<GameLogicView::Player*>* FindThreatList(std::uint16_t actorId) const;
    const std::vector<GameLogicView::Player*>* FindHumanThreats(std::uint16_t actorId) const;

private:
    void BuildHumanThreats();

    std::uint8_t team;
    std::vector<std::shared_ptr<BotGameView>> bots;
    std::vector<std::unique_ptr<HumanMember>> humans;
    std::vector<HumanThreat> humanThreats;
};

}  // namespace AI
