/*
 * Keeps a bot on its guard position, turning it toward randomly drawn level look directions with
 * pauses between turns. Each update in TURNING rotates the bot a little. Once it faces the look,
 * or has turned past kMaxTurn, a delayed message ends a PAUSE and a new look is drawn. A separate
 * delayed move-on message moves the bot's reservation in the team's GuardMan to another free
 * position and walks the bot there.
 */
#include "AI/Guard.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/ChatPool.h"
#include "AI/FollowPath.h"
#include "AI/GuardMan.h"
#include "AI/PathSteps.h"
#include "AI/Steering.h"
#include "AI/TeamMan.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"
#include "util/GeometryQuaternion.h"

namespace AI {

namespace {

constexpr std::uint32_t kGuardLineMs = 5000;

// The look directions drawn after a pause come from one source for every
// Guard.
Utility::Implementation::IRandImpl<float>& SharedLooks() {
    static const std::shared_ptr<Utility::Implementation::IRandImpl<float>> source =
        Utility::CreateRandFloat(1);
    return *source;
}

}  // namespace

// Clamping stops rounding from pushing the cosine just past ±1, where acos gives NaN. The negated
// test also rejects a NaN product. Example: (0,0,1) and (1,0,0) give cosine 0 and an angle of
// about 1.571.
std::optional<float> AngleBetween(const Geometry::Vector3& a, const Geometry::Vector3& b) {
    const float lengths = Geometry::Length(a) * Geometry::Length(b);
    if (!(lengths > 0.0f)) return std::nullopt;
    const float cosine = std::clamp(Geometry::Dot(a, b) / lengths, -1.0f, 1.0f);
    return std::acos(cosine);
}

Guard::Guard(BotGameView* bot)
    : StateMachine(bot, "Guard"),
      bot(bot),
      looks(Utility::CreateRandFloat(1)),
      delays(Utility::CreateRandLong(1)) {}

Guard::~Guard() = default;

// The look stays level. A zero x becomes 0.01 so the look is never the zero vector, for which
// AngleBetween gives none. Resetting turned and turnedAt makes the turn limit and the next step
// count from this draw.
void Guard::DrawLook(Utility::Implementation::IRandImpl<float>& source) {
    source.SetRange(-1.0f, 1.0f);
    look.x = source.Next();
    look.y = 0.0f;
    look.z = source.Next();
    if (look.x == 0.0f) look.x = 0.01f;
    delays->SetRange(0, 1);
    turnSign = delays->Next() == 0 ? -1.0f : 1.0f;
    turned = 0.0f;
    turnedAt = AIMan::Now();
}

// The range is set anew here because DrawLook and Turn draw from the same source with other
// ranges.
void Guard::ArmMoveOn() {
    delays->SetRange(kMoveOnMinMs, kMoveOnMaxMs);
    SendMsgDelayedToState(SCOPE_STATE, delays->Next(), MSG_FIND_NEW_GUARD_POS, 0, 0);
}

void Guard::OnEnter() {
    ChatPool::Say(bot->GetActorId(), "Guard", kGuardLineMs);
    SendMove(*bot, Geometry::ZeroVector);
    DrawLook(*looks);
    ArmMoveOn();
    SetSubstate(TURNING);
}

void Guard::Turn() {
    const GameLogicView::Player* player = bot->GetPlayer();
    if (player == nullptr) return;
    const std::uint64_t now = AIMan::Now();
    // Example: a 32 ms frame gives 0.1 * 32 / 16 = 0.2 radians.
    const float step =
        kTurnStep * static_cast<float>(now - turnedAt) / static_cast<float>(kTurnStepMs);
    turnedAt = now;
    const Geometry::Quaternion orientation = player->GetOrientation();
    const Geometry::Vector3 facing =
        Geometry::QuatRotateVector(orientation, Geometry::Vector3{0.0f, 0.0f, 1.0f});
    const std::optional<float> angle = AngleBetween(facing, look);
    // At 16 ms frames each step is 0.1, so the turn ends after about 20 steps even if the look is
    // never reached.
    if ((angle && std::fabs(*angle) < kFacingTolerance) || turned > kMaxTurn) {
        SendMove(*bot, Geometry::ZeroVector);
        delays->SetRange(kPauseMinMs, kPauseMaxMs);
        SendMsgDelayedToState(SCOPE_STATE, delays->Next(), MSG_ATTACK_DELAY_OVER, 0, 0);
        SetSubstate(PAUSE);
        return;
    }
    // A long frame turns further, but never past the look direction.
    float turn = step;
    // This is the signed angle about the vertical axis from facing to look. It is flipped by
    // turnSign so it is positive when the look lies ahead in the turning direction.
    const float toLook = turnSign * std::atan2(facing.z * look.x - facing.x * look.z,
                                               facing.x * look.x + facing.z * look.z);
    if (toLook >= 0.0f && toLook < turn) turn = toLook;
    turned += step;
    const Geometry::Quaternion rotation =
        Geometry::QuatFromAxisAngle(Geometry::Vector3{0.0f, 1.0f, 0.0f}, turnSign * turn);
    EventSystem::SafeQueueEvent(new EventTypes::EventCommandActorTurn(
        bot->GetActorId(), Geometry::QuatMultiply(rotation, orientation)));
    SendMove(*bot, Geometry::ZeroVector);
}

void Guard::MoveOn() {
    TeamMan* team = bot->GetTeamMan();
    if (team == nullptr) return;
    GuardMan& guards = team->GetGuardPositions();
    GuardPosition* picked = guards.PickFree();
    if (picked == nullptr) {
        // Nowhere else to go: stay, and look again later.
        ArmMoveOn();
        return;
    }
    // The old position is released before the new one is taken. ReleaseGuardPos frees every
    // position naming this bot, so doing it afterwards would free the new one too.
    guards.ReleaseGuardPos(*bot);
    GuardMan::Take(*picked, *bot);
    bot->StartPlan({std::make_shared<FollowPath>(bot, GroundPoint(picked->position)),
                    std::make_shared<Guard>(bot)});
}

bool Guard::States(StateEvent event, const Msg* msg, int state, int substate) {
    if (state != 0) return false;
    if (substate == kNoSubstate) {
        if (event != EVENT_ENTER) return false;
        OnEnter();
        return true;
    }
    if (event == EVENT_UPDATE && substate == TURNING) {
        Turn();
        return true;
    }
    if (event != EVENT_MESSAGE || msg == nullptr) return false;
    if (msg->id == MSG_ATTACK_DELAY_OVER && substate == PAUSE) {
        DrawLook(SharedLooks());
        SetSubstate(TURNING);
        return true;
    }
    if (msg->id == MSG_FIND_NEW_GUARD_POS && (substate == TURNING || substate == PAUSE)) {
        MoveOn();
        return true;
    }
    return false;
}

}  // namespace AI
