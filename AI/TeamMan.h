#pragma once
// The bots and human players of one team. Once a frame it lets every living
// bot perceive the world, works out which enemies each of its people can see,
// and turns the blocks its bots bumped into commands. Roles, goals, squads,
// guard positions and the team's strategy build on these records.
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "AI/Goal.h"
#include "AI/GuardMan.h"
#include "AI/HumanMember.h"
#include "AI/SquadMan.h"
#include "AI/Standoff.h"
#include "AI/StrategyMan.h"
#include "events/EventRegistry.h"
#include "gamelogic/BlockData.h"
#include "util/GeometryVector.h"

namespace EventSystem {
class IEvent;
}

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

    // --- roles (TeamManRoles.cpp)
    // Gives a bot without a role one within the quotas: defense while guard
    // positions remain, then offense as a squad leader, then a place in the
    // nearest squad with room. A bot that fits nowhere keeps no role.
    void AssignRole(BotGameView& bot);
    // DefenseQuota, less the guards sent forward because no flag has been
    // carried home for a while (AI::Standoff).
    int DefenseQuotaNow() const;
    // Leaves the old role, then takes the new one, keeping the counts.
    void SetRole(BotGameView& bot, std::int32_t role);
    // Gives up what the bot's role holds: its count, its guard position and,
    // for offense and squad members, its squad place.
    void LeaveRole(BotGameView& bot);
    // Fills the squad with escorts up to MaxSquadSize: unassigned bots and
    // squad members first, then offense, then defense.
    void RecruitEscort(Squad& squad);
    // A person's whistle calls followers or, when they follow already, sends
    // them away.
    void OnWhistle(std::uint16_t whistlerId);
    // --- goals (TeamManGoals.cpp)
    // Walks the list from the top: the bot keeps a goal it already has, or
    // starts the first one that applies.
    void SelectGoal(BotGameView& bot, const GoalList& goals);
    const GoalList& GetOffenseGoals() const { return offenseGoals; }
    const GoalList& GetDefenseGoals() const { return defenseGoals; }
    const GoalList& GetSquadGoals() const { return squadGoals; }
    // The goal list of the role, or null for a bot without a role.
    const GoalList* GoalsOfRole(std::int32_t role) const;

    // --- strategy (StrategyMan)
    // Queues a plan request for the bot at its position.
    void RequestStrategy(std::uint16_t botId, const Geometry::Vector3& position);
    StrategyMan& GetStrategy() { return strategy; }
    // The nearest bomb that lies free (not held) and that no bot of the given
    // team manager is going for; null when there is none within reach. The
    // team manager may be null: then no bomb is spoken for.
    static GameLogicView::BlockDataPtr FindNearestFreeBomb(const TeamMan* teamMan,
                                                           const Geometry::Vector3& position);

    // --- claimed blocks and the team's ground (TeamManEvents.cpp)
    // A loose block a bot of the team goes for, so that no other bot does.
    void ClaimBlock(std::uint16_t blockId) { claimedBlocks.insert(blockId); }
    bool IsClaimed(std::uint16_t blockId) const { return claimedBlocks.count(blockId) > 0; }
    // The loose block nearest to the position (under 1000 units) that no bot
    // of the team has claimed, claimed now; null when there is none.
    GameLogicView::BlockDataPtr ChooseBlock(const Geometry::Vector3& position);
    // The ground rectangle of one of the team's massless boxes.
    struct GroundArea {
        float minX = 0.0f, minZ = 0.0f, maxX = 0.0f, maxZ = 0.0f;
    };
    const std::vector<GroundArea>& GetTeamArea() const { return teamArea; }

    // --- listeners, bound by Init; each lets the event go on to others
    bool OnPickUpBlock(const EventSystem::IEvent& event);
    bool OnDetachBlock(const EventSystem::IEvent& event);
    bool OnPlaceBlock(const EventSystem::IEvent& event);
    bool OnWhistleEvent(const EventSystem::IEvent& event);
    bool OnThrowBlock(const EventSystem::IEvent& event);
    bool OnCreateActor(const EventSystem::IEvent& event);
    bool OnFlagGrabbed(const EventSystem::IEvent& event);
    bool OnJoinConfirmed(const EventSystem::IEvent& event);
    bool OnActorSpawn(const EventSystem::IEvent& event);
    bool OnActorDeath(const EventSystem::IEvent& event);

    int GetOffenseCount() const { return offenseCount; }
    int GetDefenseCount() const { return defenseCount; }
    SquadMan& GetSquads() { return squads; }
    GuardMan& GetGuardPositions() { return guards; }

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
    // The bot's target block when the bot touches it and could pick it up.
    GameLogicView::BlockDataPtr TouchedTargetBlock(const BotGameView& bot) const;
    // For a bot of the team its visible enemies, for a person of the team
    // what the person sees this frame; otherwise null.
    const std::vector<GameLogicView::Player*>* FindThreatList(std::uint16_t actorId) const;
    const std::vector<GameLogicView::Player*>* FindHumanThreats(std::uint16_t actorId) const;

private:
    void RegisterListeners();
    void BuildHumanThreats();
    // Notes captures (and a running tutorial) for the standoff count.
    void WatchStandoff();
    // A guard beyond DefenseQuotaNow gives its role up, one a frame and only
    // while it guards or idles, and takes another with the other bots.
    void SendGuardForward();
    void BuildOffenseGoals();
    void BuildDefenseGoals();
    void BuildSquadGoals();
    GoalEntry MakeGoal(const std::string& name);

    std::uint8_t team;
    std::vector<std::shared_ptr<BotGameView>> bots;
    std::vector<std::unique_ptr<HumanMember>> humans;
    std::unordered_set<std::uint16_t> claimedBlocks;
    std::vector<GroundArea> teamArea;
    std::vector<HumanThreat> humanThreats;
    StrategyMan strategy;
    GuardMan guards;
    SquadMan squads;
    Standoff standoff;
    GoalList offenseGoals;
    GoalList defenseGoals;
    GoalList squadGoals;
    int offenseCount = 0;
    int defenseCount = 0;
    // Last, so that the listeners go before anything they touch.
    EventSystem::EventRegistry registry;
};

}  // namespace AI
