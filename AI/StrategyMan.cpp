/*
 * Serves the team's strategy requests one at a time from the front of the queue. PlanSearches
 * picks the nearest enemy flag at home for the front request and hands a flag search to the AI's
 * search, which writes its result into the shared outcome record. ready stays false meanwhile, so
 * no second search starts. Update then reads the outcome status: a found path becomes a FollowPath
 * plan, a failed search becomes a plan to blow through a wall or a hunt, and FinishRequest resets
 * the outcome and pops the request either way. Plans go only to bots whose goal is still STRATEGY.
 */
#include "AI/StrategyMan.h"

#include <utility>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/MachineFactory.h"
#include "AI/SearchSpace.h"
#include "AI/TeamMan.h"
#include "gamelogic/Actor.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/HtmlLog.h"

namespace AI {

namespace {

constexpr const char* kGoalStrategy = "STRATEGY";

// Any value other than 0 gives 0, so team 0 maps to 1 and team 1 maps to 0.
std::uint8_t OtherTeam(std::uint8_t team) {
    return team == 0 ? 1 : 0;
}

// Projects a point onto the ground through the search space, so that searches start and end where
// a bot can stand.
Geometry::Vector3 StandingPoint(const AIMan& ai, const Geometry::Vector3& position) {
    return ai.GetSearchSpace().GetGroundPosition(position);
}

// Sets only the target point; ServeFoundPath instead fills in the path that was already found.
PlanStep FollowPathTo(const Geometry::Vector3& point) {
    PlanStep step{"FollowPath", MachineArgs{}};
    step.args.point = point;
    return step;
}

PlanStep ThrowAt(const Geometry::Vector3& point) {
    PlanStep step{"ThrowBlock", MachineArgs{}};
    step.args.point = point;
    return step;
}

}  // namespace

void StrategyMan::Init(TeamMan* owner) {
    teamMan = owner;
    ready = true;
    outcome.status = FlagSearchOutcome::IDLE;
}

void StrategyMan::AddRequest(std::shared_ptr<StrategyRequest> request) {
    if (request) requests.push_back(std::move(request));
}

GameLogicView::Flag* StrategyMan::GetTargetFlag() const {
    AIMan* ai = AIMan::Get();
    if (ai == nullptr || ai->GetLogic() == nullptr) return nullptr;
    return ai->GetLogic()->GetFlagMan().FindFlag(targetFlagId);
}

// A linear scan comparing squared distances; on a tie the flag met first stays. Flags without an
// actor are skipped because they have no position to measure.
GameLogicView::Flag* StrategyMan::ChooseTargetFlag(const Geometry::Vector3& position) const {
    AIMan* ai = AIMan::Get();
    if (teamMan == nullptr || ai == nullptr || ai->GetLogic() == nullptr) return nullptr;
    GameLogicView::Flag* nearest = nullptr;
    float best = 0.0f;
    for (auto& entry : ai->GetLogic()->GetFlagMan().GetFlags()) {
        GameLogicView::Flag& flag = entry.second;
        if (flag.GetTeam() != OtherTeam(teamMan->GetTeam()) ||
            flag.GetState() != GameLogicView::kFlagHome || !flag.GetActor()) {
            continue;
        }
        const float distance =
            Geometry::LengthSquared(Geometry::Subtract(flag.GetActor()->GetPosition(), position));
        if (nearest == nullptr || distance < best) {
            nearest = &flag;
            best = distance;
        }
    }
    return nearest;
}

float StrategyMan::ScoreThrowTarget(const Geometry::Vector3& point) const {
    const GameLogicView::Flag* flag = GetTargetFlag();
    if (flag == nullptr || !flag->GetActor()) return 0.0f;
    const float distance =
        Geometry::LengthSquared(Geometry::Subtract(flag->GetActor()->GetPosition(), point));
    // For example, a point 2 units from the flag (squared 4) scores 2.5 and one 10 units away
    // scores 0.1. A point exactly at the flag scores 1000 instead of dividing by zero. With no
    // target flag every point scores 0.
    return distance != 0.0f ? 10.0f / distance : 1000.0f;
}

void StrategyMan::PlanSearches() {
    AIMan* ai = AIMan::Get();
    // Only the front request is searched; TeamMan::Update calls this only while the manager is
    // ready.
    if (requests.empty() || ai == nullptr || teamMan == nullptr) return;
    const StrategyRequest& request = *requests.front();
    GameLogicView::Flag* flag = ChooseTargetFlag(request.position);
    // A null logic also ends up here: EnemyHasFlags then returns false, so the request is served
    // with a hunt and finished.
    if (flag == nullptr) {
        // A flag carried or lying about comes home again, so the request
        // waits for it. Once every enemy flag has been captured none ever
        // will: the bot hunts instead of standing there for the rest of the
        // game, and the requests behind it get their turn.
        if (!EnemyHasFlags()) {
            ServeWithoutFlags(request);
            FinishRequest();
        }
        return;
    }
    // Kept as an id, so that GetTargetFlag finds nothing once the flag is gone.
    targetFlagId = flag->GetId();

    Geometry::Vector3 goal = flag->GetActor()->GetPosition();
    // A flag whose block lies free is reached at its ground point; otherwise the goal is taken 1.5
    // units below the flag actor.
    if (flag->GetBlock() && flag->GetBlock()->GetState() == GameLogicView::kBlockFree) {
        goal = StandingPoint(*ai, goal);
    } else {
        goal.y -= 1.5f;
    }
    const Geometry::Vector3 start = StandingPoint(*ai, request.position);
    // The outcome is emptied before the search writes into it, and ready stays false until
    // FinishRequest.
    outcome.status = FlagSearchOutcome::SEARCHING;
    outcome.path.clear();
    outcome.wallSpots.clear();
    ready = false;
    // A refused search is answered with a failure on the search's next
    // update, which ends the request like any failed search.
    ai->GetSearch().AddRequest(std::make_unique<FlagSearchRequest>(
        ai->GetSearchSpace(), start, goal, teamMan->GetTeam(), outcome));
}

void StrategyMan::Update() {
    if (requests.empty()) return;
    // Holds its own reference to the request while it is served. As long as the status is
    // SEARCHING or IDLE nothing happens, and the request stays at the front.
    const std::shared_ptr<StrategyRequest> request = requests.front();
    if (outcome.status == FlagSearchOutcome::FOUND) {
        ServeFoundPath(*request);
        FinishRequest();
    } else if (outcome.status == FlagSearchOutcome::FAILED) {
        ServeFailedSearch(*request);
        FinishRequest();
    }
}

void StrategyMan::ServeFoundPath(const StrategyRequest& request) {
    AIMan* ai = AIMan::Get();
    BotGameView* bot = ai != nullptr ? ai->FindBot(request.bot) : nullptr;
    // A bot that is gone or has since taken another goal gets no plan, but Update still finishes
    // the request.
    if (bot == nullptr || bot->GetGoalName() != kGoalStrategy) return;
    PlanStep follow{"FollowPath", MachineArgs{}};
    follow.args.path = outcome.path;
    if (!StartPlanOf(*bot, {follow})) return;
    // The target block is set only when the plan actually started.
    bot->SetTargetBlock(targetFlagId);
}

void StrategyMan::ServeFailedSearch(const StrategyRequest& request) {
    AIMan* ai = AIMan::Get();
    BotGameView* bot = ai != nullptr ? ai->FindBot(request.bot) : nullptr;
    if (bot == nullptr) return;
    // The target block is cleared even when no plan follows.
    bot->ClearTargetBlock();
    if (outcome.wallSpots.empty() || bot->GetGoalName() != kGoalStrategy) return;

    const WallSpot* spot = nullptr;
    // best starts at -1 and every score is at least 0, so the first spot is taken even when no
    // target flag exists.
    float best = -1.0f;
    for (const WallSpot& candidate : outcome.wallSpots) {
        const float score = ScoreThrowTarget(candidate.wallPoint);
        if (score > best) {
            best = score;
            spot = &candidate;
        }
    }
    if (spot == nullptr) return;

    bool planned = false;
    // Three cases. A bot holding a bomb walks to the stand point and throws. Otherwise it fetches
    // the nearest free bomb, picks it up, walks to the stand point and throws. With no bomb around
    // it hunts the nearest enemy.
    if (bot->GetStrategyRecord().holdsBomb) {
        planned = StartPlanOf(*bot, {FollowPathTo(spot->standPoint), ThrowAt(spot->wallPoint)});
    } else if (const GameLogicView::BlockDataPtr bomb = TeamMan::FindNearestFreeBomb(
                   ai->FindTeam(OtherTeam(teamMan->GetTeam())),
                   bot->GetPlayer() != nullptr ? bot->GetPlayer()->GetPosition()
                                               : request.position)) {
        planned =
            StartPlanOf(*bot, {FollowPathTo(StandingPoint(*ai, bomb->GetActor()->GetPosition())),
                               PlanStep{"PickUpBlock", MachineArgs{}},
                               FollowPathTo(spot->standPoint), ThrowAt(spot->wallPoint)});
        if (planned) bot->SetTargetBlock(bomb->GetActor()->GetId());
    } else {
        planned = HuntNearestEnemy(*bot, request.position);
    }
    // Any plan that started turns the bot into an attacker; SetRole keeps the role counts.
    if (planned && bot->GetRole() != ROLE_OFFENSE) teamMan->SetRole(*bot, ROLE_OFFENSE);
}

// Looks at every player of the other team, bots and people alike, and picks the nearest by squared
// distance. It measures from the bot's player when it has one and from asked otherwise.
bool StrategyMan::HuntNearestEnemy(BotGameView& bot, const Geometry::Vector3& asked) const {
    AIMan* ai = AIMan::Get();
    if (ai == nullptr || teamMan == nullptr) return false;
    std::vector<GameLogicView::Player*> enemies;
    if (const TeamMan* other = ai->FindTeam(OtherTeam(teamMan->GetTeam()))) {
        other->CollectPlayers(enemies);
    }
    const GameLogicView::Player* nearest = nullptr;
    float nearestDistance = 0.0f;
    const Geometry::Vector3 from =
        bot.GetPlayer() != nullptr ? bot.GetPlayer()->GetPosition() : asked;
    for (const GameLogicView::Player* enemy : enemies) {
        const float distance =
            Geometry::LengthSquared(Geometry::Subtract(enemy->GetPosition(), from));
        if (nearest == nullptr || distance < nearestDistance) {
            nearest = enemy;
            nearestDistance = distance;
        }
    }
    // An empty enemy team leaves the bot without a plan and returns false, so the caller does not
    // change its role.
    if (nearest == nullptr) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "StrategyMan::Update: no enemy to hunt for bot %u",
                                static_cast<unsigned>(bot.GetActorId()));
        return false;
    }
    PlanStep hunt{"Hunt", MachineArgs{}};
    hunt.args.targetId = nearest->GetActorId();
    return StartPlanOf(bot, {hunt});
}

// Carried and dropped flags count as well; only captured ones do not. Without a team manager or
// logic this returns false.
bool StrategyMan::EnemyHasFlags() const {
    AIMan* ai = AIMan::Get();
    if (teamMan == nullptr || ai == nullptr || ai->GetLogic() == nullptr) return false;
    for (const auto& entry : ai->GetLogic()->GetFlagMan().GetFlags()) {
        const GameLogicView::Flag& flag = entry.second;
        if (flag.GetTeam() == OtherTeam(teamMan->GetTeam()) &&
            flag.GetState() != GameLogicView::kFlagCaptured) {
            return true;
        }
    }
    return false;
}

void StrategyMan::ServeWithoutFlags(const StrategyRequest& request) {
    AIMan* ai = AIMan::Get();
    BotGameView* bot = ai != nullptr ? ai->FindBot(request.bot) : nullptr;
    // The same goal check as ServeFoundPath, so that a bot that has taken up another goal is left
    // alone.
    if (bot == nullptr || bot->GetGoalName() != kGoalStrategy) return;
    if (HuntNearestEnemy(*bot, request.position) && bot->GetRole() != ROLE_OFFENSE) {
        teamMan->SetRole(*bot, ROLE_OFFENSE);
    }
}

// Puts the outcome back to IDLE and ready back to true, so the next PlanSearches starts from a
// clean record. Popping is guarded for calls on an empty queue.
void StrategyMan::FinishRequest() {
    outcome.status = FlagSearchOutcome::IDLE;
    ready = true;
    outcome.path.clear();
    outcome.wallSpots.clear();
    if (!requests.empty()) requests.pop_front();
}

void StrategyMan::ClearRequests() {
    requests.clear();
}

}  // namespace AI
