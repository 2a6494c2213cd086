/*
 * Ties the bot's view to its state-machine stack: updates run the machines under the "BOTS"
 * profiler section, and goals the bot gave up are timed in givenUpAt by name.
 */
#include "AI/BotGameView.h"

#include <memory>

#include "AI/Idle.h"
#include "app/core/PerfMon.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"

namespace AI {

BotGameView::BotGameView(std::uint16_t actorId, std::uint8_t team, const std::string& name,
                         TeamMan* teamMan, GameLogicView::Player* player)
    : AIGameObject(actorId, name), team(team), botName(name), teamMan(teamMan), player(player) {}

BotGameView::~BotGameView() = default;

bool BotGameView::IsDead() const {
    return player == nullptr || player->IsDead();
}

void BotGameView::GiveUpGoal(std::uint64_t now) {
    // An empty or idle goal is never recorded. Giving the same goal up again moves its time
    // forward.
    if (goalName.empty() || goalName == kGoalIdle) return;
    givenUpAt[goalName] = now;
}

bool BotGameView::HasGivenUp(const std::string& goal, std::uint64_t now) const {
    const auto found = givenUpAt.find(goal);
    // For example, a goal given up at 5000 counts as given up until 24999 and not from 25000 on.
    return found != givenUpAt.end() && now - found->second < kGivenUpGoalMs;
}

void BotGameView::VOnUpdate(int) {
    Utility::PerfMon& profiler = Utility::PerfMon::Get();
    profiler.BeginSection("BOTS");
    UpdateStateMachines();
    profiler.EndSection();
}

void BotGameView::OnDefaultGoal() {
    // The stack is cleared first so that the Idle machine ends up alone on it.
    ClearStack();
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandActorMove(GetId(), Geometry::Vector3{0.0f, 0.0f, 0.0f}));
    goalName = kGoalIdle;
    PushStateMachine(std::make_shared<Idle>(this, false));
}

}  // namespace AI
