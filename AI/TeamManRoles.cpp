// Roles of the team's bots: quotas, squads and escorts.
#include <algorithm>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/ScoreMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/HtmlLog.h"

namespace AI {

namespace {

// Falls back to 3 when there is no AIMan; a negative setting clamps to 0, so RecruitEscort then
// adds nobody.
int MaxSquadSize() {
    const AIMan* ai = AIMan::Get();
    const int size = ai != nullptr ? ai->GetSettings().maxSquadSize : 3;
    // A squad has three formation slots; more escorts would get the squad
    // role without a place in the squad.
    return std::clamp(size, 0, static_cast<int>(Squad::kMaxMembers));
}

}  // namespace

// Only a bot with no role is placed. It fills defense first, then offense, where each attacker
// leads a new squad of its own, and otherwise it joins the nearest squad. With no squad and no
// player, the bot stays ROLE_NONE so that a later call can place it.
void TeamMan::AssignRole(BotGameView& bot) {
    if (bot.GetRole() != ROLE_NONE) return;
    const AIMan* ai = AIMan::Get();
    const int defenseQuota = DefenseQuotaNow();
    const int offenseQuota = ai != nullptr ? ai->GetSettings().offenseQuota : 2;

    // Defense is bounded both by the current quota and by the number of guard positions, so it
    // never takes more defenders than there are places.
    if (defenseCount < defenseQuota && static_cast<std::size_t>(defenseCount) < guards.Count()) {
        SetRole(bot, ROLE_DEFENSE);
        return;
    }
    if (offenseCount < offenseQuota) {
        SetRole(bot, ROLE_OFFENSE);
        bot.SetSquad(squads.CreateSquad(bot.GetPlayer(), false));
        return;
    }
    const GameLogicView::Player* player = bot.GetPlayer();
    if (player == nullptr) return;
    if (Squad* squad = squads.FindNearestSquad(player->GetPosition())) {
        SetRole(bot, ROLE_SQUAD);
        SquadMan::AddMember(*squad, bot);
    }
}

// The configured quota is lowered by the guards the standoff has sent forward over the standoff
// period, and it never goes below zero; a non-positive standoffMs gives a period of 0. Example: a
// quota of 2 with 3 sent forward gives 0. Without an AIMan the quota is 2.
int TeamMan::DefenseQuotaNow() const {
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr) return 2;
    const BotSettings& settings = ai->GetSettings();
    const std::uint64_t period =
        settings.standoffMs > 0 ? static_cast<std::uint64_t>(settings.standoffMs) : 0;
    return std::max(0, settings.defenseQuota - standoff.GuardsSentForward(ai->GetClock(), period));
}

// Feeds the standoff the remaining count of both teams (0 and 1) summed, with the clock. While the
// tutorial runs, the standoff is restarted instead, so tutorial time never counts toward it. With
// no logic or score manager, nothing happens.
void TeamMan::WatchStandoff() {
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr) return;
    if (ai->IsTutorialRunning()) {
        standoff.Restart(ai->GetClock());
        return;
    }
    const GameLogicView::VumbaGameLogic* logic = ai->GetLogic();
    const GameLogicView::ScoreMan* score = logic != nullptr ? logic->GetScoreMan() : nullptr;
    if (score != nullptr) {
        standoff.Observe(score->GetRemaining(0) + score->GetRemaining(1), ai->GetClock());
    }
}

// Releases at most one living guarding or idle defender per call, and only while defenders exceed
// the quota. After the release, defenseCount is still at least the quota, so a later AssignRole
// sends the bot to offense or a squad rather than back to defense.
void TeamMan::SendGuardForward() {
    if (defenseCount <= DefenseQuotaNow()) return;
    // The last guard to come, so that the first keep their places.
    for (auto entry = bots.rbegin(); entry != bots.rend(); ++entry) {
        BotGameView& bot = **entry;
        if (bot.IsDead() || bot.GetRole() != ROLE_DEFENSE) continue;
        if (bot.GetGoalName() != "GUARD" && bot.GetGoalName() != kGoalIdle) continue;
        SetRole(bot, ROLE_NONE);
        bot.OnDefaultGoal();
        Utility::GfxLog().Write(Utility::LOG_INFO,
                                "TeamMan::SendGuardForward: team %u sends %s forward at %llu s",
                                static_cast<unsigned>(team), bot.GetBotName().c_str(),
                                static_cast<unsigned long long>(AIMan::Get()->GetClock() / 1000));
        return;
    }
}

// Undoes the role's counters and frees its guard position, and takes offense leaders and squad
// members out of their squad. It does not change the stored role; callers set it afterward.
void TeamMan::LeaveRole(BotGameView& bot) {
    switch (bot.GetRole()) {
        case ROLE_OFFENSE:
            --offenseCount;
            break;
        case ROLE_DEFENSE:
            --defenseCount;
            guards.ReleaseGuardPos(bot);
            break;
        default:
            break;
    }
    if ((bot.GetRole() == ROLE_OFFENSE || bot.GetRole() == ROLE_SQUAD) &&
        bot.GetSquad() != nullptr) {
        squads.RemoveMember(*bot.GetSquad(), bot);
    }
}

// Calling LeaveRole first keeps offenseCount and defenseCount in step when a bot moves from one
// counted role to another.
void TeamMan::SetRole(BotGameView& bot, std::int32_t role) {
    LeaveRole(bot);
    if (role == ROLE_OFFENSE) ++offenseCount;
    if (role == ROLE_DEFENSE) ++defenseCount;
    bot.SetRoleValue(role);
}

// Candidates are collected in three passes by priority: squad or unassigned bots not already in
// this squad, then attackers, then defenders. Each pass skips dead bots, the leader and bots in
// the tutorial. Collection stops at maxSize candidates, and adding stops once the squad holds
// maxSize members.
void TeamMan::RecruitEscort(Squad& squad) {
    if (squad.leader == nullptr) return;
    const std::size_t maxSize = static_cast<std::size_t>(MaxSquadSize());
    const std::uint16_t leaderId = squad.leader->GetActorId();
    std::vector<BotGameView*> candidates;
    const auto collect = [&](auto accepts) {
        for (const std::shared_ptr<BotGameView>& bot : bots) {
            if (candidates.size() >= maxSize) return;
            if (bot->IsDead() || bot->GetActorId() == leaderId ||
                bot->GetGoalName() == kGoalTutorial || !accepts(*bot)) {
                continue;
            }
            if (std::find(candidates.begin(), candidates.end(), bot.get()) == candidates.end()) {
                candidates.push_back(bot.get());
            }
        }
    };
    collect([&squad](const BotGameView& bot) {
        return (bot.GetRole() == ROLE_SQUAD || bot.GetRole() == ROLE_NONE) &&
               !SquadMan::IsMember(squad, bot.GetActorId());
    });
    collect([](const BotGameView& bot) { return bot.GetRole() == ROLE_OFFENSE; });
    collect([](const BotGameView& bot) { return bot.GetRole() == ROLE_DEFENSE; });

    for (BotGameView* bot : candidates) {
        if (squad.members.size() >= maxSize) break;
        // LeaveRole pulls the bot out of any other squad and drops its counters. The role is set
        // directly because ROLE_SQUAD has no counter.
        LeaveRole(*bot);
        bot->SetRoleValue(ROLE_SQUAD);
        SquadMan::AddMember(squad, *bot);
        bot->OnDefaultGoal();
    }
}

// Whistling toggles an escort. If the whistler already leads a squad, that squad is disbanded;
// otherwise a squad is created with the human as leader and filled. A whistle from an unknown,
// playerless or dead human is ignored.
void TeamMan::OnWhistle(std::uint16_t whistlerId) {
    HumanMember* human = FindHuman(whistlerId);
    if (human == nullptr || human->player == nullptr || human->player->IsDead()) return;
    if (Squad* squad = squads.FindSquadOfLeader(*human->player)) {
        squads.DisbandSquad(*squad);
        human->dismissed = true;
        return;
    }
    RecruitEscort(*squads.CreateSquad(human->player, true));
    human->whistled = true;
}

}  // namespace AI
