#include "AI/ThrowAim.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "gamelogic/Actor.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/Player.h"
#include "gamelogic/ThrowLaunch.h"
#include "physics/PhysBody.h"
#include "physics/PhysMaterialMan.h"
#include "util/Rand.h"

namespace AI {

namespace {

constexpr float kPi = 3.14159265358979f;
// The flight is followed in steps this long, at most this long.
constexpr float kFlightStep = 0.005f;
constexpr float kLongestFlight = 4.0f;
// Launch angles tried: the steepest one down, and the highest one up (above
// it, a throw with drag only falls shorter).
constexpr float kLowestLaunch = -80.0f * kPi / 180.0f;
constexpr float kHighestLaunch = 42.0f * kPi / 180.0f;
// An aim is kept this far from straight down: the logic raises only an aim
// that has a direction in the ground plane.
constexpr float kSteepestAim = -88.0f * kPi / 180.0f;
constexpr int kAngleSteps = 24;
// Leading a moving target: where it will be depends on the flight time and
// the flight on where it will be; a few rounds settle both.
constexpr int kLeadRounds = 4;
// A target closer than this in the ground plane is thrown at straight.
constexpr float kStraightThrowReach = 0.05f;

Utility::Implementation::IRandImpl<float>& ThrowSpread() {
    static const std::shared_ptr<Utility::Implementation::IRandImpl<float>> spread =
        Utility::CreateRandFloat(1);
    return *spread;
}

// The material a thrown block flies in.
const Physics::PhysMaterial& ThrownBlock() {
    static const Physics::PhysMaterial box = [] {
        Physics::PhysMaterial material;
        Physics::PhysMaterialMan::Get().GetMaterial("box", material);
        return material;
    }();
    return box;
}

float BlockDrag() {
    const Physics::PhysMaterial& box = ThrownBlock();
    // The material keeps its drag negated; the force is drag x speed x
    // velocity x volume, and the mass is density x volume.
    return box.density > 0.0f ? std::max(0.0f, -box.linDrag / box.density) : 0.0f;
}

// The speed a block of the extents leaves the hand with: the throw's own
// speed and what the spin's push adds.
float LaunchSpeed(const Geometry::Vector3& extents) {
    const float mass = ThrownBlock().density * 8.0f * extents.x * extents.y * extents.z;
    const float push = mass > 0.0f ? GameLogicView::ThrowSpinPush(extents) / mass : 0.0f;
    return GameLogicView::ThrowSpeed() + push;
}

struct Arrival {
    bool reached = false;
    float height = 0.0f;  // above the start, where the block passes the reach
    float time = 0.0f;
};

// Follows a block launched at the pitch until it has flown `reach` along the
// ground.
Arrival FlyTo(const ThrowFlight& flight, float pitch, float reach, float lowest) {
    // In the plane of the throw: x along the ground toward the target, y up.
    Geometry::Vector3 start = Geometry::ZeroVector;
    Geometry::Vector3 direction{std::cos(pitch), std::sin(pitch), 0.0f};
    if (direction.y < 0.0f) {
        // The thrower faces its target, and so does the block in its hand.
        GameLogicView::TipDownThrow(Geometry::Vector3{flight.halfDepth, 0.0f, 0.0f}, start,
                                    direction);
        Geometry::TryNormalize(direction);
    }
    float vx = flight.speed * direction.x;
    float vy = flight.speed * direction.y;
    float x = start.x;
    float y = start.y;
    float t = 0.0f;
    while (t < kLongestFlight) {
        const float speed = std::sqrt(vx * vx + vy * vy);
        vx -= flight.drag * speed * vx * kFlightStep;
        vy -= (flight.gravity + flight.drag * speed * vy) * kFlightStep;
        const float nextX = x + vx * kFlightStep;
        const float nextY = y + vy * kFlightStep;
        if (nextX >= reach) {
            const float share = vx > 0.0f ? (reach - x) / (nextX - x) : 0.0f;
            return Arrival{true, y + (nextY - y) * share, t + kFlightStep * share};
        }
        if (vx <= 0.0f || (vy < 0.0f && nextY < lowest)) break;
        x = nextX;
        y = nextY;
        t += kFlightStep;
    }
    return Arrival{};
}

// The launch pitch whose flight passes `reach` along the ground at `rise`
// above the start (the flatter of two), and its flight time.
float LaunchPitch(const ThrowFlight& flight, float reach, float rise, float& time) {
    const float lowest = rise - 1.0f;
    auto over = [&](float pitch, Arrival& arrival) {
        arrival = FlyTo(flight, pitch, reach, lowest);
        return arrival.reached && arrival.height >= rise;
    };
    Arrival arrival;
    float low = std::max(kLowestLaunch, kSteepestAim + flight.lift);
    float high = kHighestLaunch;
    if (!over(high, arrival)) {  // out of reach: the longest throw
        time = arrival.reached ? arrival.time : 0.0f;
        return high;
    }
    time = arrival.time;
    if (over(low, arrival)) {  // too steep below for any throw
        time = arrival.time;
        return low;
    }
    for (int i = 0; i < kAngleSteps; ++i) {
        const float middle = 0.5f * (low + high);
        if (over(middle, arrival)) {
            high = middle;
            time = arrival.time;
        } else {
            low = middle;
        }
    }
    return high;
}

}  // namespace

ThrowFlight FlightOf(const GameLogicView::Player& thrower) {
    ThrowFlight flight;
    const GameLogicView::ActorPtr& actor = thrower.GetActor();
    flight.start = actor ? actor->CarryPoint() : thrower.GetPosition();
    const GameLogicView::BlockDataPtr& held = thrower.GetHeldBlock();
    const Geometry::Vector3 unitBlock{0.5f, 0.5f, 0.5f};
    const Geometry::Vector3 extents =
        held && held->GetActor() ? held->GetActor()->GetExtents() : unitBlock;
    flight.speed = LaunchSpeed(extents);
    flight.halfDepth = extents.z;
    flight.lift = GameLogicView::ThrowAngle();
    flight.gravity = Physics::PhysBody::kGravity;
    flight.drag = BlockDrag();
    return flight;
}

Geometry::Vector3 ComputeThrow(const ThrowFlight& flight, const Geometry::Vector3& target,
                               float randomness, const Geometry::Vector3& targetVelocity) {
    const float spread = std::fabs(randomness);
    Geometry::Vector3 point = target;
    point.x += RandomRange::Draw(ThrowSpread(), -spread, spread);
    point.y += RandomRange::Draw(ThrowSpread(), -spread, spread);
    point.z += RandomRange::Draw(ThrowSpread(), -spread, spread);

    float time = 0.0f;
    float pitch = 0.0f;
    Geometry::Vector3 ahead{0.0f, 0.0f, 1.0f};
    for (int round = 0; round < kLeadRounds; ++round) {
        const Geometry::Vector3 led{point.x + targetVelocity.x * time, point.y,
                                    point.z + targetVelocity.z * time};
        const Geometry::Vector3 offset = Geometry::Subtract(led, flight.start);
        const float reach = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        if (reach < kStraightThrowReach) {
            // Straight up or down: an aim without a direction along the ground
            // is thrown as it is.
            return Geometry::Vector3{0.0f, offset.y < 0.0f ? -1.0f : 1.0f, 0.0f};
        }
        ahead = Geometry::Vector3{offset.x / reach, 0.0f, offset.z / reach};
        pitch = LaunchPitch(flight, reach, offset.y, time);
    }
    const float aimPitch = std::max(kSteepestAim, pitch - flight.lift);
    return Geometry::Vector3{ahead.x * std::cos(aimPitch), std::sin(aimPitch),
                             ahead.z * std::cos(aimPitch)};
}

Geometry::Vector3 ComputeThrow(const GameLogicView::Player& thrower,
                               const Geometry::Vector3& target, float randomness,
                               const Geometry::Vector3& targetVelocity) {
    return ComputeThrow(FlightOf(thrower), target, randomness, targetVelocity);
}

}  // namespace AI
