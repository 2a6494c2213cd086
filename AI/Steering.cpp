#include "AI/Steering.h"

#include <algorithm>
#include <cmath>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/PathSteps.h"
#include "AI/TeamMan.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"

namespace AI {

namespace {

constexpr float kStandardTolerance = 0.2f;
constexpr float kExactTolerance = 0.01f;
constexpr float kAvoidRangeSquared = 49.0f;
constexpr float kMaxAvoidWeight = 3.0f;
constexpr float kAvoidWeightScale = 5.0f;
constexpr float kDegreesPerRadian = 57.3248405456543f;
// A person whose centre is closer than this to a bot's (two players side by
// side) and within 60 degrees of its heading stands in its way.
constexpr float kSidestepReach = 2.0f;
constexpr float kSidestepAheadCosine = 0.5f;

// Climbing. A path point stands kPointAboveFloor above its cell's floor and
// a standing bot's centre kCentreAboveFeet above its feet. A waypoint whose
// floor stands above the floor under the bot lies on a step the bot has not
// climbed yet, and one more than kClimbRise + kLevel above the bot cannot be
// climbed from where the bot is.
constexpr float kPointAboveFloor = 1.5f;
constexpr float kCentreAboveFeet = 0.9f;
constexpr float kClimbRise = 1.1f;
constexpr float kLevel = 1.0f;
// Within this horizontal reach of a step's waypoint the bot climbs: it stands
// and jumps, and drives on only once its feet are above the step's top, so
// that it comes over the step's edge instead of against its face (a jumping
// player who meets a wall is thrown back off it). Height, not the time since
// the jump or the frames seen since, decides, so the climb is the same at any
// frame length.
constexpr float kClimbReach = 1.6f;
constexpr float kClearance = 0.05f;
constexpr std::uint64_t kClimbJumpEveryMs = 300;
// Horizontal speed (units/s) under which a bot counts as standing.
constexpr float kStandingSpeed = 1.5f;
// Over a step's edge the bot drives on at this share of its speed: at full
// speed it would carry on into the face of the next step while still in the
// air.
constexpr float kClimbDriveShare = 0.5f;

BotSettings CurrentSettings() {
    const AIMan* ai = AIMan::Get();
    return ai != nullptr ? ai->GetSettings() : BotSettings{};
}

void SendJump(const BotGameView& bot) {
    EventSystem::SafeQueueEvent(new EventTypes::EventCommandActorJump(bot.GetActorId()));
}

// Watches the bot's way along the path: when it has made for one waypoint
// a while, it jumps, in case a step or a block holds it back.
void WatchProgress(const BotGameView& bot, PathCursor& walk) {
    const std::uint64_t now = AIMan::Now();
    if (!walk.watching || walk.watchedCursor != walk.cursor) {
        walk.watching = true;
        walk.watchedCursor = walk.cursor;
        walk.watchedSince = now;
        return;
    }
    if (now - walk.watchedSince >= PathCursor::kJumpAfterMs &&
        now - walk.lastJump >= PathCursor::kJumpEveryMs) {
        walk.lastJump = now;
        SendJump(bot);
    }
}

// True when the waypoint's floor stands above the floor under the bot (a
// jumping bot still has the lower floor under it until it is over the step).
bool IsStepUp(const Geometry::Vector3& position, const Geometry::Vector3& waypoint) {
    // The ground point lies in the lowest free cell under the bot, whose
    // bottom is the floor.
    const float floorUnder = std::floor(GroundPoint(position).y + 0.001f);
    return waypoint.y - kPointAboveFloor > floorUnder + 0.5f;
}

// Moves the cursor on; sends a jump when the new waypoint is higher than the
// one left, unless it stands on a step above the bot, which the bot climbs
// (a running jump would meet the step's face and throw the bot back). True
// when the path is used up.
bool Advance(const BotGameView& bot, PathCursor& walk, const Geometry::Vector3& position) {
    const float leftHeight = walk.path[walk.cursor].point.y;
    ++walk.cursor;
    if (walk.Done()) return true;
    const Geometry::Vector3& next = walk.path[walk.cursor].point;
    if (next.y > leftHeight && !IsStepUp(position, next)) SendJump(bot);
    return false;
}

// A bot thrown back down the stairs has waypoints more than a step above
// it: the cursor goes back to the last one it can climb to from where it
// stands. False when there is none (the walk is lost then).
bool FallBack(PathCursor& walk, const Geometry::Vector3& position) {
    const float floorUnder = std::floor(GroundPoint(position).y + 0.001f);
    const auto climbable = [&](std::size_t at) {
        return walk.path[at].point.y - kPointAboveFloor < floorUnder + kLevel + 0.5f;
    };
    if (climbable(walk.cursor)) return true;
    std::size_t at = walk.cursor;
    while (at > 0 && !climbable(at)) --at;
    if (!climbable(at)) return false;
    walk.cursor = at;
    return true;
}

// True when the bot stands beyond the current waypoint, seen along the way
// from the waypoint before it. A long frame carries a running bot further
// than the distance within which a waypoint counts as passed; without this it
// would turn back to it. A step above the bot is never passed from below.
bool WentPast(const PathCursor& walk, const Geometry::Vector3& position) {
    if (walk.cursor == 0) return false;
    const Geometry::Vector3& waypoint = walk.path[walk.cursor].point;
    const Geometry::Vector3& before = walk.path[walk.cursor - 1].point;
    const Geometry::Vector3 along{waypoint.x - before.x, 0.0f, waypoint.z - before.z};
    if (Geometry::LengthSquared(along) < 1e-6f) return false;
    const Geometry::Vector3 beyond{position.x - waypoint.x, 0.0f, position.z - waypoint.z};
    return Geometry::Dot(beyond, along) > 0.0f && !IsStepUp(position, waypoint);
}

// Close below a step: true once the bot's feet are above the step's top (it
// may drive on), false while it stands and jumps, or when the step is too
// high to climb from here. It jumps only once it has come to a stand, so that
// it rises straight up beside the step's face instead of into it.
bool Climb(const BotGameView& bot, PathCursor& walk, const Geometry::Vector3& position,
           const Geometry::Vector3& waypoint) {
    if (waypoint.y - position.y > kClimbRise + kLevel) {
        walk.lost = true;
        return false;
    }
    const float feet = position.y - kCentreAboveFeet;
    if (feet > waypoint.y - kPointAboveFloor + kClearance) return true;
    const GameLogicView::Player* player = bot.GetPlayer();
    if (player != nullptr) {
        const Geometry::Vector3 velocity = player->GetVelocity();
        if (velocity.x * velocity.x + velocity.z * velocity.z > kStandingSpeed * kStandingSpeed)
            return false;
    }
    const std::uint64_t now = AIMan::Now();
    if (now - walk.lastJump >= kClimbJumpEveryMs) {
        walk.lastJump = now;
        SendJump(bot);
    }
    return false;
}

}  // namespace

Geometry::Vector3 BotPosition(const BotGameView& bot) {
    const GameLogicView::Player* player = bot.GetPlayer();
    return player != nullptr ? player->GetPosition() : Geometry::Vector3{};
}

bool FacingFor(const Geometry::Vector3& drive, Geometry::Quaternion& orientation) {
    if (drive.x == 0.0f && drive.z == 0.0f) return false;
    if (drive.z < 0.0f && drive.x > -0.001f && drive.x < 0.001f) {
        orientation = Geometry::QuatFromAxisAngle(Geometry::Vector3{0.0f, 1.0f, 0.0f}, 3.14159274f);
    } else {
        orientation = Geometry::QuatFromTwoVectors(Geometry::Vector3{0.0f, 0.0f, 1.0f},
                                                   Geometry::Vector3{drive.x, 0.0f, drive.z});
    }
    return true;
}

void SendMove(const BotGameView& bot, const Geometry::Vector3& drive) {
    EventSystem::SafeQueueEvent(new EventTypes::EventCommandActorMove(bot.GetActorId(), drive));
}

void SendTurn(const BotGameView& bot, const Geometry::Vector3& drive) {
    Geometry::Quaternion orientation;
    if (!FacingFor(drive, orientation)) return;
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandActorTurn(bot.GetActorId(), orientation));
}

void SendThrow(const BotGameView& bot, const Geometry::Vector3& aim) {
    SendTurn(bot, aim);
    EventSystem::SafeQueueEvent(new EventTypes::EventCommandThrowBlock(bot.GetActorId(), aim));
}

Geometry::Vector3 AvoidTeammates(const BotGameView& bot, const Geometry::Vector3& drive) {
    const TeamMan* team = bot.GetTeamMan();
    if (team == nullptr) return drive;
    std::vector<Geometry::Vector3> mates;
    for (const auto& other : team->GetBots()) {
        if (other.get() == &bot || other->GetPlayer() == nullptr) continue;
        mates.push_back(other->GetPlayer()->GetPosition());
    }
    for (const auto& human : team->GetHumans()) {
        if (human->player != nullptr) mates.push_back(human->player->GetPosition());
    }

    const Geometry::Vector3 position = BotPosition(bot);
    Geometry::Vector3 wanted = drive;
    Geometry::TryNormalize(wanted);  // no direction: no mate counts as straight ahead
    Geometry::Vector3 result = drive;
    for (const Geometry::Vector3& mate : mates) {
        const Geometry::Vector3 away = Geometry::Subtract(position, mate);
        const float distanceSquared = Geometry::LengthSquared(away);
        if (distanceSquared == 0.0f) return Geometry::Vector3{1.0f, 0.0f, 0.0f};
        if (std::trunc(position.y) != std::trunc(mate.y) || distanceSquared >= kAvoidRangeSquared)
            continue;
        const Geometry::Vector3 awayUnit = Geometry::Scale(away, 1.0f / std::sqrt(distanceSquared));
        const float weight = std::min(1.0f / distanceSquared, kMaxAvoidWeight) * kAvoidWeightScale;
        const Geometry::Vector3 push{weight * awayUnit.x, 0.0f, weight * awayUnit.z};
        Geometry::Vector3 sideways{};
        const float cosine = std::clamp(Geometry::Dot(wanted, awayUnit), -1.0f, 1.0f);
        const float angle = std::acos(cosine) * kDegreesPerRadian;
        if (angle > 150.0f && angle < 210.0f) {
            const Geometry::Vector3 turn = Geometry::Cross(result, push);
            const Geometry::Vector3 axis = turn.y < 0.0f ? Geometry::Vector3{0.0f, 1.0f, 0.0f}
                                                         : Geometry::Vector3{0.0f, -1.0f, 0.0f};
            sideways = Geometry::Cross(result, axis);
            if (Geometry::TryNormalize(sideways)) {
                sideways = Geometry::Scale(sideways, Geometry::Length(push));
                sideways.y = 0.0f;
            }
        }
        Geometry::Vector3 sum = Geometry::Add(Geometry::Add(result, push), sideways);
        // Pushes that cancel the drive leave it as it was.
        if (Geometry::TryNormalize(sum)) result = sum;
    }
    return result;
}

Geometry::Vector3 SidestepPeople(const BotGameView& bot, const Geometry::Vector3& drive) {
    const TeamMan* team = bot.GetTeamMan();
    Geometry::Vector3 heading{drive.x, 0.0f, drive.z};
    const float speed = Geometry::Length(heading);
    if (team == nullptr || !Geometry::TryNormalize(heading)) return drive;
    const Geometry::Vector3 position = BotPosition(bot);
    for (const auto& human : team->GetHumans()) {
        const GameLogicView::Player* person = human->player;
        if (person == nullptr || person->IsDead()) continue;
        const Geometry::Vector3 at = person->GetPosition();
        if (std::fabs(at.y - position.y) > kLevel) continue;
        const Geometry::Vector3 toPerson{at.x - position.x, 0.0f, at.z - position.z};
        const float distance = Geometry::Length(toPerson);
        if (distance >= kSidestepReach) continue;
        if (Geometry::Dot(heading, toPerson) < kSidestepAheadCosine * distance) continue;
        Geometry::Vector3 aside{heading.z, 0.0f, -heading.x};
        if (Geometry::Dot(aside, toPerson) > 0.0f) aside = Geometry::Scale(aside, -1.0f);
        Geometry::Vector3 bent = Geometry::Add(heading, aside);
        Geometry::TryNormalize(bent);
        return Geometry::Scale(bent, speed);
    }
    return drive;
}

bool Steer(BotGameView& bot, PathCursor& walk, SteerVariant variant) {
    if (walk.Done()) return true;
    const bool exact = variant == SteerVariant::Exact;
    if (!exact && walk.Stuck(AIMan::Now())) {
        ++walk.timesStuck;
        walk.path.clear();
        walk.cursor = 0;
        SendMove(bot, Geometry::ZeroVector);
        return true;
    }
    const Geometry::Vector3 position = BotPosition(bot);
    if (!FallBack(walk, position)) walk.lost = true;
    WatchProgress(bot, walk);
    const float tolerance = exact ? kExactTolerance : kStandardTolerance;
    const BotSettings settings = CurrentSettings();

    Geometry::Vector3 offset;
    Geometry::Vector3 horizontal;
    float reach = 0.0f;
    for (;;) {
        offset = Geometry::Subtract(walk.path[walk.cursor].point, position);
        horizontal = Geometry::Vector3{offset.x, 0.0f, offset.z};
        reach = Geometry::Length(horizontal);
        // A waypoint straight above or below has no direction to walk in:
        // it counts as reached, and so does one the bot went past during a
        // long frame.
        if (Geometry::LengthSquared(offset) >= tolerance && reach > 0.0f &&
            !WentPast(walk, position)) {
            break;
        }
        if (Advance(bot, walk, position)) return true;
    }

    Geometry::Vector3 drive = Geometry::Scale(horizontal, settings.botSpeed / reach);
    const float stepLength = Geometry::Length(drive);
    const Geometry::Vector3& waypoint = walk.path[walk.cursor].point;
    bool climbing = false;
    if (IsStepUp(position, waypoint)) {
        // A step to climb: its waypoint is never passed from below.
        climbing = reach < kClimbReach;
        if (climbing) {
            drive = Climb(bot, walk, position, waypoint) ? Geometry::Scale(drive, kClimbDriveShare)
                                                         : Geometry::ZeroVector;
        }
    } else if (stepLength > reach) {
        const Geometry::Vector3 passed = walk.path[walk.cursor].point;
        if (Advance(bot, walk, position)) {
            walk.path.clear();
            walk.cursor = 0;
            if (exact && settings.obstacleAvoidance) horizontal = AvoidTeammates(bot, horizontal);
            SendMove(bot, horizontal);
            return true;
        }
        // The rest of the step carries on along the next segment, in both
        // variants: driving back onto the waypoint just passed for a frame
        // would slow the bot the more, the longer the frames.
        const Geometry::Vector3 next = walk.path[walk.cursor].point;
        Geometry::Vector3 direction{next.x - passed.x, 0.0f, next.z - passed.z};
        Geometry::TryNormalize(direction);
        const float leftOver = 1.0f - reach / stepLength;
        const Geometry::Vector3 carry = Geometry::Scale(direction, settings.botSpeed * leftOver);
        drive = Geometry::Vector3{passed.x + carry.x - position.x, 0.0f,
                                  passed.z + carry.z - position.z};
    }

    if (settings.obstacleAvoidance) {
        drive = AvoidTeammates(bot, drive);
    } else if (!climbing) {
        drive = SidestepPeople(bot, drive);
    }
    if (exact) {
        for (const Geometry::Vector3& extra : walk.extraSteering)
            drive = Geometry::Add(drive, extra);
        walk.extraSteering.clear();
    }
    SendTurn(bot, drive);
    SendMove(bot, drive);
    return false;
}

}  // namespace AI
