/*
 * Keeps one team's bots and people and drives them once a frame. Update serves strategy first: a
 * search starts only while the strategy manager is ready, and a finished one is served. Then come
 * squads, the perception of every living bot, and the people's threat lists, followed by the
 * standoff and guard changes, roles, goals, and last the commands from bumped blocks. At the end
 * the per-frame lists and the threat lists are emptied, and bots marked for removal are dropped.
 * Bots are shared pointers; person records are owned here.
 */
#include "AI/TeamMan.h"

#include <algorithm>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/Squad.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"

namespace AI {

// The managers get their back pointer here, but the strategy manager stays not ready until Init
// runs.
TeamMan::TeamMan(std::uint8_t team) : team(team), strategy(this), guards(this), squads(this) {}

TeamMan::~TeamMan() = default;

void TeamMan::Init() {
    strategy.Init(this);
    BuildOffenseGoals();
    BuildDefenseGoals();
    BuildSquadGoals();
    // The listeners are registered last, after every goal list has been built.
    RegisterListeners();
}

void TeamMan::Update() {
    const AIMan* ai = AIMan::Get();
    // With bots disabled the whole frame is skipped, removal included.
    if (ai != nullptr && ai->GetSettings().disableBots) return;

    if (strategy.IsReady() && strategy.HasRequests()) strategy.PlanSearches();
    // Runs on every frame with requests; it acts only once the search has ended.
    if (strategy.HasRequests()) strategy.Update();
    squads.Update();

    // Perception first: roles and goals read what the bots see this frame.
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (!bot->IsDead()) PlanBot(*bot);
    }
    BuildHumanThreats();

    // Roles and goals are chosen from what was just perceived, before the
    // bumps of the last frame turn into commands.
    WatchStandoff();
    SendGuardForward();
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (!bot->IsDead()) AssignRole(*bot);
    }
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (bot->IsDead()) continue;
        if (const GoalList* goals = GoalsOfRole(bot->GetRole())) SelectGoal(*bot, *goals);
    }
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (!bot->IsDead()) IssueCommands(*bot);
    }

    // What the information collector gathered belongs to this frame only.
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        StrategyRecord& record = bot->GetStrategyRecord();
        record.bumpedBlocks.clear();
        record.nearbyExplosions.clear();
        record.incomingThrows.clear();
    }
    // Threats live only from BuildHumanThreats until here, so FindHumanThreats finds entries only
    // during Update.
    humanThreats.clear();

    // Bots marked for removal are dropped only after the frame's work, so their per-frame lists
    // above are still emptied.
    bots.erase(std::remove_if(bots.begin(), bots.end(),
                              [](const std::shared_ptr<BotGameView>& bot) {
                                  return bot->IsMarkedForRemoval();
                              }),
               bots.end());
}

BotGameView* TeamMan::FindBotInTeam(std::uint16_t actorId) const {
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (bot->GetActorId() == actorId) return bot.get();
    }
    return nullptr;
}

void TeamMan::AddBot(const std::shared_ptr<BotGameView>& bot) {
    if (bot) bots.push_back(bot);
}

// Matched by raw pointer against the shared pointers held here.
bool TeamMan::RemoveBot(const BotGameView* bot) {
    const auto found = std::find_if(
        bots.begin(), bots.end(),
        [bot](const std::shared_ptr<BotGameView>& entry) { return entry.get() == bot; });
    if (found == bots.end()) return false;
    // A bot that leaves no longer counts towards its role's quota.
    LeaveRole(**found);
    (*found)->SetRoleValue(ROLE_NONE);
    bots.erase(found);
    return true;
}

void TeamMan::ReleaseGuardPos(BotGameView& bot) {
    guards.ReleaseGuardPos(bot);
}

void TeamMan::LeaveSquad(BotGameView& bot) {
    if (Squad* squad = bot.GetSquad()) squads.RemoveMember(*squad, bot);
}

HumanMember* TeamMan::AddHuman(GameLogicView::Player* player) {
    // A null player always gets a fresh record, since there is no actor id to match.
    if (player != nullptr) {
        if (HumanMember* known = FindHuman(player->GetActorId())) return known;
    }
    humans.push_back(std::make_unique<HumanMember>());
    humans.back()->player = player;
    return humans.back().get();
}

// Records with a null player can never match, so they stay.
void TeamMan::RemoveHuman(std::uint16_t actorId) {
    humans.erase(std::remove_if(humans.begin(), humans.end(),
                                [actorId](const std::unique_ptr<HumanMember>& human) {
                                    return human->player != nullptr &&
                                           human->player->GetActorId() == actorId;
                                }),
                 humans.end());
}

HumanMember* TeamMan::FindHuman(std::uint16_t actorId) const {
    for (const std::unique_ptr<HumanMember>& human : humans) {
        if (human->player != nullptr && human->player->GetActorId() == actorId) return human.get();
    }
    return nullptr;
}

void TeamMan::CollectPlayers(std::vector<GameLogicView::Player*>& out) const {
    // Reserves for the case where every record has a player.
    out.reserve(out.size() + bots.size() + humans.size());
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (bot->GetPlayer() != nullptr) out.push_back(bot->GetPlayer());
    }
    for (const std::unique_ptr<HumanMember>& human : humans) {
        if (human->player != nullptr) out.push_back(human->player);
    }
}

void TeamMan::BuildHumanThreats() {
    for (const std::unique_ptr<HumanMember>& human : humans) {
        // Dead people and records without a player get no threat entry, so FindHumanThreats
        // returns null for them.
        if (human->player == nullptr || human->player->IsDead()) continue;
        HumanThreat threat;
        threat.humanId = human->player->GetActorId();
        // ignoreFacing is true, so a person's threats include enemies behind them.
        FindVisibleEnemies(*human->player, threat.enemies, true);
        humanThreats.push_back(std::move(threat));
    }
}

const std::vector<GameLogicView::Player*>* TeamMan::FindHumanThreats(std::uint16_t actorId) const {
    for (const HumanThreat& threat : humanThreats) {
        if (threat.humanId == actorId) return &threat.enemies;
    }
    return nullptr;
}

const std::vector<GameLogicView::Player*>* TeamMan::FindThreatList(std::uint16_t actorId) const {
    // Bots are looked up first: an actor id known as a bot always gets the bot's visible enemies.
    if (const BotGameView* bot = FindBotInTeam(actorId)) {
        return &bot->GetStrategyRecord().visibleEnemies;
    }
    if (FindHuman(actorId) != nullptr) return FindHumanThreats(actorId);
    return nullptr;
}

}  // namespace AI
