/*
 * Runs an attack on one player as three states. WIND_UP arms a random delay, faces the target and
 * stops the bot. A MSG_ATTACK_DELAY_OVER message in WIND_UP or PAUSE moves to ATTACK. Each update
 * in ATTACK checks the target, sight, distance and blocks, then either gives up, steers closer or
 * throws. A throw goes to PAUSE, whose own delay message brings ATTACK back. The `running` tracker
 * is reset after every throw, so its patience counts from the last throw.
 */
#include "AI/Chase.h"

#include <memory>

#include "AI/AIMan.h"
#include "AI/AttackSteps.h"
#include "AI/BotGameView.h"
#include "AI/ChatPool.h"
#include "AI/PathSteps.h"
#include "AI/Squad.h"
#include "gamelogic/Player.h"

namespace AI {

namespace {

// Created on first use with seed 1 and shared by every Chase, so wind-up and throw pauses of all
// bots draw from one repeatable sequence.
Utility::Implementation::IRandImpl<long>& ChasePauses() {
    static const std::shared_ptr<Utility::Implementation::IRandImpl<long>> source =
        Utility::CreateRandLong(1);
    return *source;
}

}  // namespace

Chase::Chase(BotGameView* bot, GameLogicView::Player* target)
    : StateMachine(bot, "Chase"), bot(bot), target(target) {}

Chase::~Chase() = default;

bool Chase::States(StateEvent event, const Msg* msg, int state, int substate) {
    // Only the three top-level states with no substate are handled; anything else is reported
    // unhandled by returning false.
    if (substate != kNoSubstate || state < WIND_UP || state > PAUSE) return false;
    switch (event) {
        case EVENT_ENTER:
            // A pause is armed on entering the state it waits in: a message
            // scoped to the state left behind would be dropped.
            if (state == PAUSE) {
                Pause(*this, ChasePauses(), kThrowPauseMinMs, kThrowPauseMaxMs);
                return true;
            }
            // ATTACK's entry does nothing here; its work happens on updates.
            if (state != WIND_UP) return false;
            {
                const BotSettings& settings = AIMan::Get()->GetSettings();
                Pause(*this, ChasePauses(), settings.attackDelayMin, settings.attackDelayMax);
            }
            if (target != nullptr) FacePoint(*bot, target->GetPosition());
            // The bot stands still through the wind-up; in WIND_UP and PAUSE each update turns it
            // to the target again.
            SendMove(*bot, Geometry::ZeroVector);
            return true;
        case EVENT_UPDATE:
            if (state == ATTACK) {
                Attack();
            } else if (target != nullptr) {
                FacePoint(*bot, target->GetPosition());
            }
            return true;
        case EVENT_MESSAGE:
            // A message arriving in ATTACK is ignored, so a late delay message cannot re-enter
            // ATTACK.
            if (state == ATTACK || msg == nullptr || msg->id != MSG_ATTACK_DELAY_OVER) return false;
            SetState(ATTACK);
            return true;
        default:
            return false;
    }
}

void Chase::Attack() {
    // A downed target ends the attack; the taunt is only said when there is a target.
    if (IsTargetDown(target)) {
        if (target != nullptr) ChatPool::Say(bot->GetActorId(), "TrashTalk", kTauntShownMs);
        RequestNextInPlan();
        return;
    }
    const BotSettings& settings = AIMan::Get()->GetSettings();
    const Geometry::Vector3 position = BotPosition(*bot);
    const Geometry::Vector3 goal = target->GetPosition();
    // Distances are compared squared to avoid a square root: with botSight 20 the target stays in
    // reach up to a squared distance of 400.
    const float distanceSquared = Geometry::LengthSquared(Geometry::Subtract(goal, position));
    if (!InSight(position, goal) || distanceSquared > settings.botSight * settings.botSight ||
        !HasBlockToThrow(*bot)) {
        RequestNextInPlan();
        return;
    }
    // Strictly closer than throwDist; a target exactly at throwDist counts as out of range.
    const bool inRange = distanceSquared < settings.throwDist * settings.throwDist;
    if (!KeepsRunningAt(running, distanceSquared, inRange)) {
        GiveUpGoal(*this, *bot);
        return;
    }
    // Out of range, or with a wall in the block's way: closer first.
    if (!ReadyToThrow(*bot, *target, inRange, closing)) {
        SteerStraightAtWithoutAvoidance(*bot, goal);
        return;
    }
    const Squad* squad = bot->GetSquad();
    const bool humanLeads = squad != nullptr && squad->humanLeader;
    // A squad led by a human throws with its own randomness setting instead of the usual one.
    ThrowAt(*bot, *target, humanLeads ? settings.squadThrowRand : settings.throwRandomness);
    // The running tracker starts over after each throw, so time spent throwing does not count
    // against the run patience.
    running.Reset();
    SetState(PAUSE);
}

}  // namespace AI
