// The goals of each role and how a bot picks one.
#include <algorithm>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/BotSight.h"
#include "AI/ChatPool.h"
#include "AI/MachineFactory.h"
#include "AI/SearchSpace.h"
#include "AI/TeamMan.h"
#include "gamelogic/Actor.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/HtmlLog.h"

namespace AI {

namespace {

// Duration passed to ChatPool::Say for every goal line spoken through Say below.
constexpr std::uint32_t kGoalLineMs = 5000;

void Say(const BotGameView& bot, const char* cue) {
    ChatPool::Say(bot.GetActorId(), cue, kGoalLineMs);
}

// A plan step naming a machine with default arguments. OnActor adds only the target actor id to
// such a step.
PlanStep Step(const char* machine) {
    return PlanStep{machine, MachineArgs{}};
}

PlanStep OnActor(const char* machine, std::uint16_t actorId) {
    PlanStep step = Step(machine);
    step.args.targetId = actorId;
    return step;
}

// A FollowPath step that takes the destination in args.point and goalBox in args.vector. The
// callers pass (1,0,1) for capturing, (1,1,1) beside a flag and (0,0,0) for explosions.
PlanStep FollowPathTo(const Geometry::Vector3& point, const Geometry::Vector3& goalBox) {
    PlanStep step = Step("FollowPath");
    step.args.point = point;
    step.args.vector = goalBox;
    return step;
}

// The ground position under the given point, or the point unchanged when AIMan is missing.
Geometry::Vector3 StandingPoint(const Geometry::Vector3& position) {
    const AIMan* ai = AIMan::Get();
    return ai != nullptr ? ai->GetSearchSpace().GetGroundPosition(position) : position;
}

// The id of the flag's actor when it has one, else the flag's own id. Both TouchFlag and
// SetTargetBlock receive this value.
std::uint16_t FlagActorId(const GameLogicView::Flag* flag) {
    return flag->GetActor() ? flag->GetActor()->GetId() : flag->GetId();
}

// static_cast truncates toward zero rather than flooring. Example: (3.9, -0.5, 2.0) becomes (3, 0,
// 2).
GridCell ToGridCell(const Geometry::Vector3& cell) {
    return GridCell{static_cast<int>(cell.x), static_cast<int>(cell.y), static_cast<int>(cell.z)};
}

// Whether the bot cannot walk straight to the flag: the flag rests too high
// above it, or on another floor, or a gap lies between (the top of another
// keep). The bot then goes there by a searched path first: walking straight
// at a flag on a mound or a keep ends against the wall under it, and walking
// from the top of one keep at the flag on the next ends on the ground between,
// from where the bot no longer sees the flag and goes back up, for good.
bool FlagOutOfWalk(const BotGameView& bot, const GameLogicView::Flag& flag) {
    // A height check alone decides the first case. Example: a flag at y 5 and a bot at y 2 differ
    // by 3, which is more than 2.5, so the answer is true before the grid is consulted.
    constexpr float kReachAbove = 2.5f;
    const GameLogicView::Player* player = bot.GetPlayer();
    // Without a player or a flag actor the bot is left to walk straight.
    if (player == nullptr || !flag.GetActor()) return false;
    const Geometry::Vector3 botPosition = player->GetPosition();
    if (flag.GetActor()->GetPosition().y - botPosition.y > kReachAbove) return true;
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr) return false;
    const SearchSpace& space = ai->GetSearchSpace();
    const GridCell botCell = space.WorldToGridCell(space.GetGroundPosition(botPosition));
    const GridCell flagCell =
        ToGridCell(BotSight::RestingCell(space, *flag.GetActor(), botPosition));
    // From the flag's side: its own cell may be the one the flag stands in.
    return !space.IsWalkClear(flagCell, botCell);
}

// Where a bot stands beside the flag on the floor the flag rests on, on the
// bot's side. Not the ground under the flag's centre: a flag at home stands
// in the grid's blocked cells, and the point above them cannot be reached.
Geometry::Vector3 PointBesideFlag(const BotGameView& bot, const GameLogicView::Flag& flag) {
    const AIMan* ai = AIMan::Get();
    const GameLogicView::Player* player = bot.GetPlayer();
    // Even this fallback reads the flag's actor. GRAB_FLAG calls this function only after
    // FlagOutOfWalk returned true, and that requires the actor.
    if (ai == nullptr || player == nullptr) return StandingPoint(flag.GetActor()->GetPosition());
    const SearchSpace& space = ai->GetSearchSpace();
    const Geometry::Vector3 cell =
        BotSight::RestingCell(space, *flag.GetActor(), player->GetPosition());
    return space.CellToPathPoint(ToGridCell(cell));
}

// The first enemy flag in view that is not in a hand. A flag a teammate
// carries is in view too, but going for it would end at once (the block is
// held) and start again the next frame, for as long as the teammate is seen.
const GameLogicView::Flag* FirstFlagToGrab(const StrategyRecord& record) {
    // The order is that of visibleEnemyFlags, which PlanBot fills in FlagMan's iteration order.
    for (const GameLogicView::Flag* flag : record.visibleEnemyFlags) {
        if (flag->GetState() != GameLogicView::kFlagCarried) return flag;
    }
    return nullptr;
}

// A person needs this bot when the tutorial is not done and either nobody tutors them or this bot
// already does. That lets the bot already tutoring keep the TUTORIAL goal while other bots pass
// the person by.
bool HumanNeedsTutor(const HumanMember& human, std::uint16_t botId) {
    return !human.tutorialDone &&
           (human.tutor == GameLogicView::kNoActorId || human.tutor == botId);
}

}  // namespace

// Returns null for any other role, for example ROLE_NONE, so callers must check the pointer.
const GoalList* TeamMan::GoalsOfRole(std::int32_t role) const {
    switch (role) {
        case ROLE_OFFENSE:
            return &offenseGoals;
        case ROLE_DEFENSE:
            return &defenseGoals;
        case ROLE_SQUAD:
            return &squadGoals;
        default:
            return nullptr;
    }
}

// Goals are tried in list order, which is their priority. The loop stops at the bot's current
// goal, so only goals above it can replace it. A goal whose activation fails falls through to the
// next one, and if none starts the goal name stays as it was. Example: a bot on ATTACK whose DODGE
// condition holds and whose dodge plan starts switches to DODGE; if nothing above ATTACK starts,
// the loop reaches ATTACK and returns.
void TeamMan::SelectGoal(BotGameView& bot, const GoalList& goals) {
    const AIMan* ai = AIMan::Get();
    // Without AIMan the clock reads 0 for the give-up check.
    const std::uint64_t now = ai != nullptr ? ai->GetClock() : 0;
    for (const GoalEntry& goal : goals) {
        if (goal.name == bot.GetGoalName()) return;
        if (bot.HasGivenUp(goal.name, now)) continue;
        if (!goal.condition(bot)) continue;
        if (!goal.activation(bot)) continue;
        bot.SetGoalName(goal.name);
        return;
    }
}

void TeamMan::BuildOffenseGoals() {
    offenseGoals.clear();
    // The list order is the priority. STRATEGY comes last and both its condition and its
    // activation always succeed, so an offense bot with no higher goal ends up there.
    for (const char* name : {"WAIT_FOR_TUTORIAL", "CAPTURE_FLAG", "RETURN_TEAM_FLAG", "GRAB_FLAG",
                             "DODGE", "ATTACK", "GRAB_BLOCK", "STRATEGY"}) {
        offenseGoals.push_back(MakeGoal(name));
    }
}

void TeamMan::BuildDefenseGoals() {
    defenseGoals.clear();
    // GUARD comes last with an always-true condition, but its activation can still fail, and then
    // no goal is picked.
    for (const char* name :
         {"TUTORIAL", "CAPTURE_FLAG", "RETURN_TEAM_FLAG", "GRAB_FLAG", "DODGE", "RECOVER_FLAG",
          "ATTACK", "ASSIST_TEAMMATE", "GRAB_BLOCK", "INVESTIGATE", "GUARD"}) {
        defenseGoals.push_back(MakeGoal(name));
    }
}

void TeamMan::BuildSquadGoals() {
    squadGoals.clear();
    // FOLLOW comes last. It fails without a squad leader, and the bot then keeps its current goal.
    for (const char* name : {"CAPTURE_FLAG", "RETURN_TEAM_FLAG", "DODGE", "ATTACK",
                             "ASSIST_TEAMMATE", "GRAB_BLOCK", "FOLLOW"}) {
        squadGoals.push_back(MakeGoal(name));
    }
}

// A name that matches no branch below leaves condition and activation empty. Every name placed in
// a goal list must therefore be one of these branches.
GoalEntry TeamMan::MakeGoal(const std::string& name) {
    // The lambdas keep this raw pointer, so the goal lists must not be used after this TeamMan is
    // gone.
    TeamMan* self = this;
    const auto record = [](BotGameView& bot) -> StrategyRecord& { return bot.GetStrategyRecord(); };
    const auto always = [](BotGameView&) { return true; };
    GoalEntry goal;
    goal.name = name;

    if (name == "WAIT_FOR_TUTORIAL") {
        goal.condition = [](BotGameView&) {
            const AIMan* ai = AIMan::Get();
            return ai != nullptr && ai->IsTutorialRunning();
        };
        // This Idle is started with args.flag set. The Idle pushed on spawn passes false instead.
        goal.activation = [](BotGameView& bot) {
            PlanStep idle = Step("Idle");
            idle.args.flag = true;
            return StartPlanOf(bot, {idle});
        };
    } else if (name == "TUTORIAL") {
        goal.condition = [self](BotGameView& bot) {
            return std::any_of(self->humans.begin(), self->humans.end(),
                               [&bot](const std::unique_ptr<HumanMember>& human) {
                                   return HumanNeedsTutor(*human, bot.GetActorId());
                               });
        };
        goal.activation = [self](BotGameView& bot) {
            // The first person this bot may teach: a person another bot
            // teaches already keeps that tutor.
            for (const std::unique_ptr<HumanMember>& human : self->humans) {
                if (!HumanNeedsTutor(*human, bot.GetActorId()) || human->player == nullptr) {
                    continue;
                }
                // The plan is to approach within 4 units of the person's actor, then run Tutorial
                // with a raw pointer to the HumanMember, which stays owned by humans.
                PlanStep approach = OnActor("Approach", human->player->GetActorId());
                approach.args.distance = 4.0f;
                PlanStep tutorial = Step("Tutorial");
                tutorial.args.human = human.get();
                if (!StartPlanOf(bot, {approach, tutorial})) return false;
                // The tutor is recorded only after the plan has started, so a failed start leaves
                // the person free for another bot.
                human->tutor = bot.GetActorId();
                return true;
            }
            return false;
        };
    } else if (name == "CAPTURE_FLAG") {
        goal.condition = [record](BotGameView& bot) { return record(bot).holdsFlag; };
        goal.activation = [](BotGameView& bot) {
            const AIMan* ai = AIMan::Get();
            const std::vector<Geometry::Vector3>* points =
                ai != nullptr && ai->GetLogic() != nullptr
                    ? ai->GetLogic()->GetCapturePoints(bot.GetTeam() != 0)
                    : nullptr;
            if (points == nullptr || points->empty()) {
                Utility::GfxLog().Write(Utility::LOG_WARNING,
                                        "TeamMan::CaptureFlag: team %u has no capture point",
                                        static_cast<unsigned>(bot.GetTeam()));
                return false;
            }
            // Only the first capture point of the team is used, lowered by 3. Example: (20, 8, 5)
            // becomes (20, 5, 5).
            Geometry::Vector3 target = points->front();
            target.y -= 3.0f;
            if (!StartPlanOf(bot, {FollowPathTo(target, {1.0f, 0.0f, 1.0f})})) return false;
            Say(bot, "CaptureFlag");
            return true;
        };
    } else if (name == "RETURN_TEAM_FLAG") {
        goal.condition = [record](BotGameView& bot) {
            return !record(bot).ownDroppedFlags.empty();
        };
        goal.activation = [record](BotGameView& bot) {
            return StartPlanOf(
                bot, {OnActor("TouchFlag", FlagActorId(record(bot).ownDroppedFlags.front()))});
        };
    } else if (name == "GRAB_FLAG") {
        goal.condition = [record](BotGameView& bot) {
            return !record(bot).holdsFlag && FirstFlagToGrab(record(bot)) != nullptr;
        };
        goal.activation = [record](BotGameView& bot) {
            const GameLogicView::Flag* flag = FirstFlagToGrab(record(bot));
            if (flag == nullptr) return false;
            std::vector<PlanStep> plan;
            // The path step is added only when the bot cannot walk straight to the flag; otherwise
            // the plan is PickUpBlock alone.
            if (FlagOutOfWalk(bot, *flag)) {
                plan.push_back(FollowPathTo(PointBesideFlag(bot, *flag), {1.0f, 1.0f, 1.0f}));
            }
            plan.push_back(Step("PickUpBlock"));
            if (!StartPlanOf(bot, plan)) return false;
            // Setting the target block lets OnPickUpBlock turn this bot away if another actor
            // takes the flag. It also lets TouchedTargetBlock retry the pickup while the bot
            // touches it.
            bot.SetTargetBlock(FlagActorId(flag));
            return true;
        };
    } else if (name == "DODGE") {
        goal.condition = [record](BotGameView& bot) { return !record(bot).incomingThrows.empty(); };
        goal.activation = [record](BotGameView& bot) {
            // Only the first incoming throw is dodged. The dodge gets the thrower as target and
            // the throw's velocity in args.vector.
            const IncomingThrow& incoming = record(bot).incomingThrows.front();
            PlanStep dodge = OnActor("Dodge", incoming.thrower);
            dodge.args.vector = incoming.velocity;
            return StartPlanOf(bot, {dodge});
        };
    } else if (name == "RECOVER_FLAG") {
        goal.condition = [record](BotGameView& bot) {
            const StrategyRecord& r = record(bot);
            // The bot hunts a carrier of its own team's flag only when it has something in its
            // pouch to throw and holds no flag itself.
            return !r.flagCarriers.empty() && !r.holdsFlag && r.pouchCount > 0;
        };
        goal.activation = [record](BotGameView& bot) {
            if (!StartPlanOf(bot,
                             {OnActor("Hunt", record(bot).flagCarriers.front()->GetActorId())}))
                return false;
            Say(bot, "RecoverFlag");
            return true;
        };
    } else if (name == "ATTACK") {
        goal.condition = [record](BotGameView& bot) {
            return !record(bot).visibleEnemies.empty() && record(bot).pouchCount > 0;
        };
        goal.activation = [record](BotGameView& bot) {
            // The line comes first; without a chase to start there is none.
            if (!MachineFactory::Get().Has("Chase")) return StartPlanOf(bot, {Step("Chase")});
            Say(bot, "Chase");
            return StartPlanOf(
                bot, {OnActor("Chase", record(bot).visibleEnemies.front()->GetActorId())});
        };
    } else if (name == "ASSIST_TEAMMATE") {
        // The first enemy of the first visible teammate that is threatened.
        const auto threat = [self, record](BotGameView& bot) -> GameLogicView::Player* {
            if (record(bot).pouchCount == 0) return nullptr;
            for (GameLogicView::Player* mate : record(bot).visibleTeammates) {
                const std::vector<GameLogicView::Player*>* enemies =
                    self->FindThreatList(mate->GetActorId());
                if (enemies != nullptr && !enemies->empty()) return enemies->front();
            }
            return nullptr;
        };
        // The threat is worked out twice, once in the condition and once in the activation, both
        // from the same record.
        goal.condition = [threat](BotGameView& bot) { return threat(bot) != nullptr; };
        goal.activation = [threat](BotGameView& bot) {
            GameLogicView::Player* enemy = threat(bot);
            return enemy != nullptr && StartPlanOf(bot, {OnActor("Hunt", enemy->GetActorId())});
        };
    } else if (name == "GRAB_BLOCK") {
        goal.condition = [record](BotGameView& bot) {
            const StrategyRecord& r = record(bot);
            // A bot looks for a block only with an empty pouch and nothing held.
            return !r.holdsBomb && !r.holdsFlag && r.pouchCount == 0;
        };
        goal.activation = [](BotGameView& bot) {
            return StartPlanOf(bot, {Step("FindBlock"), Step("PickUpBlock")});
        };
    } else if (name == "INVESTIGATE") {
        goal.condition = [record](BotGameView& bot) {
            return !record(bot).nearbyExplosions.empty();
        };
        goal.activation = [record](BotGameView& bot) {
            // Only the first explosion is investigated, at the ground point under it.
            const Geometry::Vector3 target = StandingPoint(record(bot).nearbyExplosions.front());
            if (!StartPlanOf(bot, {FollowPathTo(target, {0.0f, 0.0f, 0.0f})})) return false;
            Say(bot, "Explosion");
            return true;
        };
    } else if (name == "GUARD") {
        goal.condition = always;
        goal.activation = [](BotGameView& bot) {
            return StartPlanOf(bot, {Step("FindGuardPos"), Step("Guard")});
        };
    } else if (name == "FOLLOW") {
        goal.condition = always;
        goal.activation = [](BotGameView& bot) {
            const Squad* squad = bot.GetSquad();
            if (squad == nullptr || squad->leader == nullptr) return false;
            PlanStep follow = OnActor("Follow", squad->leader->GetActorId());
            follow.args.vector = bot.GetFormationOffset();
            return StartPlanOf(bot, {follow});
        };
    } else if (name == "STRATEGY") {
        goal.condition = always;
        goal.activation = [self](BotGameView& bot) {
            const Squad* squad = bot.GetSquad();
            Say(bot,
                squad != nullptr && !squad->members.empty() ? "SquadLeader" : "WaitForStrategy");
            if (bot.GetPlayer() != nullptr) {
                self->RequestStrategy(bot.GetActorId(), bot.GetPlayer()->GetPosition());
            }
            return true;
        };
    }
    return goal;
}

}  // namespace AI
