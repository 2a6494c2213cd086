#include "AI/Steering.h"

#include <algorithm>
#include <cmath>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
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

// Climbing. A path point stands 1.5 above its cell's floor and a standing
// bot's centre 0.9 above it, so a waypoint more than kClimbRise above the bot
// lies on a step the bot has not climbed yet, and one more than a level
// higher still cannot be climbed from where the bot is.
constexpr float kClimbRise = 1.1f;
constexpr float kLevel = 1.0f;
// Within this horizontal reach of a step's waypoint the bot climbs: it jumps
// from where it stands and drives on only while it rises, so that it comes
// over the step's edge instead of against its face (a jumping player who
// meets a wall is thrown back off it).
constexpr float kClimbReach = 1.6f;
constexpr float kRisingSpeed = 0.5f;
constexpr std::uint64_t kClimbJumpEveryMs = 300;

BotSettings CurrentSettings() {
    const AIMan* ai = AIMan::Get();
    return ai != nullptr ? ai->GetSettings() : BotSettings{};
}

void SendJump(const BotGameView& bot) {
    EventSystem::SafeQueueEvent(new EventTypes::EventCommandActorJump(bot.GetActorId()));
}

// Moves the cursor on; sends a jump when the new waypoint is higher than the
// one left. True when the path is used up.
bool Advance(const BotGameView& bot, PathCursor& walk) {
    const float leftHeight = walk.path[walk.cursor].point.y;
    ++walk.cursor;
    if (walk.Done()) return true;
    if (walk.path[walk.cursor].point.y > leftHeight) SendJump(bot);
    return false;
}

// Watches the bot's way along the path: when it has made for one waypoint
// a while, it jumps, in case a step or a block holds it back.
std::uint64_t Now() {
    const AIMan* ai = AIMan::Get();
    return ai != nullptr ? ai->GetClock() : 0;
}

void WatchProgress(const BotGameView& bot, PathCursor& walk) {
    const std::uint64_t now = Now();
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

// Close below a step: true while the bot rises (it may drive on), false
// while it stands and jumps, or when the step is too high to climb from here.
bool Climb(const BotGameView& bot, PathCursor& walk, float rise) {
    if (rise > kClimbRise + kLevel) {
        walk.lost = true;
        return false;
    }
    const GameLogicView::Player* player = bot.GetPlayer();
    if (player != nullptr && player->GetVelocity().y > kRisingSpeed) return true;
    const std::uint64_t now = Now();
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

bool Steer(BotGameView& bot, PathCursor& walk, SteerVariant variant) {
    if (walk.Done()) return true;
    const bool exact = variant == SteerVariant::Exact;
    if (!exact && walk.Stuck(Now())) {
        walk.path.clear();
        walk.cursor = 0;
        SendMove(bot, Geometry::ZeroVector);
        return true;
    }
    WatchProgress(bot, walk);
    const float tolerance = exact ? kExactTolerance : kStandardTolerance;
    const BotSettings settings = CurrentSettings();
    const Geometry::Vector3 position = BotPosition(bot);

    Geometry::Vector3 offset;
    Geometry::Vector3 horizontal;
    float reach = 0.0f;
    for (;;) {
        offset = Geometry::Subtract(walk.path[walk.cursor].point, position);
        horizontal = Geometry::Vector3{offset.x, 0.0f, offset.z};
        reach = Geometry::Length(horizontal);
        // A waypoint straight above or below has no direction to walk in:
        // it counts as reached.
        if (Geometry::LengthSquared(offset) >= tolerance && reach > 0.0f) break;
        if (Advance(bot, walk)) return true;
    }

    Geometry::Vector3 drive = Geometry::Scale(horizontal, settings.botSpeed / reach);
    const float stepLength = Geometry::Length(drive);
    if (offset.y > kClimbRise) {
        // A step to climb: its waypoint is never passed from below.
        if (reach < kClimbReach && !Climb(bot, walk, offset.y)) drive = Geometry::ZeroVector;
    } else if (stepLength > reach) {
        const Geometry::Vector3 passed = walk.path[walk.cursor].point;
        if (Advance(bot, walk)) {
            walk.path.clear();
            walk.cursor = 0;
            if (exact && settings.obstacleAvoidance) horizontal = AvoidTeammates(bot, horizontal);
            SendMove(bot, horizontal);
            return true;
        }
        if (exact) {
            drive = horizontal;
        } else {
            const Geometry::Vector3 next = walk.path[walk.cursor].point;
            Geometry::Vector3 direction{next.x - passed.x, 0.0f, next.z - passed.z};
            Geometry::TryNormalize(direction);
            const float leftOver = 1.0f - reach / stepLength;
            const Geometry::Vector3 carry =
                Geometry::Scale(direction, settings.botSpeed * leftOver);
            drive = Geometry::Vector3{passed.x + carry.x - position.x, 0.0f,
                                      passed.z + carry.z - position.z};
        }
    }

    if (settings.obstacleAvoidance) drive = AvoidTeammates(bot, drive);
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
