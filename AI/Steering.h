#pragma once
// How a moving bot walks a path: each frame its state calls Steer, which turns
// the current waypoint into the move, turn and jump commands a player's view
// would send. The bot never moves its actor directly.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AI/Waypoint.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace AI {

class BotGameView;

// Standard: Hunt, Approach, Follow. Exact: FollowPath; it ends on its last
// waypoint exactly and takes the extra steering. In both a step passing a
// waypoint carries on along the next segment.
enum class SteerVariant { Standard, Exact };

// The path a moving state owns and its cursor; cursor == path.size() means
// the path is used up.
struct PathCursor {
    // A bot that has not reached its next waypoint for this long (AI clock,
    // ms) jumps, in case a step or a block holds it back, and again each
    // time kJumpEveryMs passes ...
    static constexpr std::uint64_t kJumpAfterMs = 800;
    static constexpr std::uint64_t kJumpEveryMs = 600;
    // ... and after this long it is stuck: its state gives the path up.
    static constexpr std::uint64_t kStuckAfterMs = 4000;
    // A state whose walks were stuck this often gives its goal up.
    static constexpr int kStuckTimesToGiveUp = 2;

    Path path;
    std::size_t cursor = 0;
    // Exact variant only: added to every drive vector, emptied after each step.
    std::vector<Geometry::Vector3> extraSteering;
    // The waypoint the bot is making for, and since when.
    std::size_t watchedCursor = 0;
    std::uint64_t watchedSince = 0;
    std::uint64_t lastJump = 0;
    bool watching = false;
    // Set when the bot finds itself more than a step below its waypoint (it
    // fell off the stairs, say): the path cannot be climbed from there.
    bool lost = false;
    // Standard variant: how often a walk of this cursor was stuck, over
    // every path it was given.
    int timesStuck = 0;

    void Set(const Path& newPath) {
        path = newPath;
        cursor = 0;
        watching = false;
        lost = false;
    }
    bool Done() const { return cursor >= path.size(); }
    // True when the bot is lost or has steered toward one waypoint for
    // kStuckAfterMs.
    bool Stuck(std::uint64_t now) const {
        return lost || (watching && now - watchedSince >= kStuckAfterMs);
    }
};

// One movement step. Returns true when the path was used up during the call.
// Does nothing (and returns true) on an empty or used-up path. A waypoint on
// a step above the bot is climbed: the bot jumps close to the step and drives
// on only while it rises, and it never passes such a waypoint from below. In
// the standard variant a stuck walk counts as used up (the states that use it
// search again then); the exact variant leaves that to its state.
bool Steer(BotGameView& bot, PathCursor& walk, SteerVariant variant);

// The drive vector bent away from the bot's team mates close by on its level.
Geometry::Vector3 AvoidTeammates(const BotGameView& bot, const Geometry::Vector3& drive);

// The drive vector bent 45 degrees aside when a person of the bot's team
// stands close ahead on its level (otherwise unchanged): without
// ObstacleAvoidance a bot does not steer around its team mates, and one that
// walks into a person who stands still (an idle one) pushes it along or is
// held back by it.
Geometry::Vector3 SidestepPeople(const BotGameView& bot, const Geometry::Vector3& drive);

// The orientation facing the horizontal part of the drive vector; false when
// it has none (no turn is sent then).
bool FacingFor(const Geometry::Vector3& drive, Geometry::Quaternion& orientation);

// The bot's actor position, read fresh (the origin for a bot without a body).
Geometry::Vector3 BotPosition(const BotGameView& bot);

// Sends the bot's move command with the drive vector; the zero vector stops it.
void SendMove(const BotGameView& bot, const Geometry::Vector3& drive);
// Sends a turn facing the drive vector, when it has a horizontal part.
void SendTurn(const BotGameView& bot, const Geometry::Vector3& drive);
// Throws the held block along the aim, turned to face along it first: a
// throw aimed down leaves from the front of the block, and the block faces
// where its thrower does.
void SendThrow(const BotGameView& bot, const Geometry::Vector3& aim);

}  // namespace AI
