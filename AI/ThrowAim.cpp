#include "AI/ThrowAim.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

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
// Halving the launch angles this often leaves less than a hundredth of a
// degree, under a hundredth of a unit at the longest throw.
constexpr int kAngleSteps = 14;
// Leading a moving target: where it will be depends on the flight time and
// the flight on where it will be; a few rounds settle both, and a round that
// moves the point less than kSettledLead changes nothing worth a throw.
constexpr int kLeadRounds = 4;
constexpr float kSettledLead = 0.01f;
// A target closer than this in the ground plane is thrown at straight.
constexpr float kStraightThrowReach = 0.05f;
// How far apart along the ground the points of a flight are given.
constexpr float kPathSpacing = 0.25f;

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
// ground; `visit` is shown each point of the flight (x along the ground
// toward the target, y up, both from the start).
template <class Visit>
Arrival FlyTo(const ThrowFlight& flight, float pitch, float reach, float lowest, Visit&& visit) {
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
    visit(x, y);
    while (t < kLongestFlight) {
        const float speed = std::sqrt(vx * vx + vy * vy);
        vx -= flight.drag * speed * vx * kFlightStep;
        vy -= (flight.gravity + flight.drag * speed * vy) * kFlightStep;
        const float nextX = x + vx * kFlightStep;
        const float nextY = y + vy * kFlightStep;
        if (nextX >= reach) {
            const float share = vx > 0.0f ? (reach - x) / (nextX - x) : 0.0f;
            visit(reach, y + (nextY - y) * share);
            return Arrival{true, y + (nextY - y) * share, t + kFlightStep * share};
        }
        if (vx <= 0.0f || (vy < 0.0f && nextY < lowest)) break;
        x = nextX;
        y = nextY;
        t += kFlightStep;
        visit(x, y);
    }
    return Arrival{};
}

Arrival FlyTo(const ThrowFlight& flight, float pitch, float reach, float lowest) {
    return FlyTo(flight, pitch, reach, lowest, [](float, float) {});
}

// The launch pitch whose flight passes `reach` along the ground at `rise`
// above the start (the flatter of two), and its flight time.
float LaunchPitch(const ThrowFlight& flight, float reach, float rise, float& time) {
    auto passesOver = [&](const Arrival& arrival) {
        return arrival.reached && arrival.height >= rise;
    };
    // A block coming down below the rise stays below it: a flight that does
    // so before the reach passes under, and need not be followed further.
    auto over = [&](float pitch, Arrival& arrival) {
        arrival = FlyTo(flight, pitch, reach, rise);
        return passesOver(arrival);
    };
    Arrival arrival;
    float low = std::max(kLowestLaunch, kSteepestAim + flight.lift);
    float high = kHighestLaunch;
    // The highest throw is followed a little lower: when it falls short, its
    // flight time to the reach is the time of the longest throw.
    arrival = FlyTo(flight, high, reach, rise - 1.0f);
    if (!passesOver(arrival)) {  // out of reach: the longest throw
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

// A throw at a point worked out without spread: along the ground toward the
// point where the target will be, at the launch pitch that gets there.
struct Launch {
    Geometry::Vector3 ahead{0.0f, 0.0f, 1.0f};
    float pitch = 0.0f;
    float reach = 0.0f;     // along the ground to where the target will be
    bool straight = false;  // straight up or down, along `ahead`
    // The aim to hand the logic, which raises it by the lift.
    Geometry::Vector3 Aim(const ThrowFlight& flight) const {
        if (straight) return ahead;
        const float aimPitch = std::max(kSteepestAim, pitch - flight.lift);
        return Geometry::Vector3{ahead.x * std::cos(aimPitch), std::sin(aimPitch),
                                 ahead.z * std::cos(aimPitch)};
    }
};

Launch LaunchAt(const ThrowFlight& flight, const Geometry::Vector3& point,
                const Geometry::Vector3& targetVelocity) {
    Launch launch;
    float time = 0.0f;
    Geometry::Vector3 lastLed;
    for (int round = 0; round < kLeadRounds; ++round) {
        const Geometry::Vector3 led{point.x + targetVelocity.x * time, point.y,
                                    point.z + targetVelocity.z * time};
        const float movedX = led.x - lastLed.x;
        const float movedZ = led.z - lastLed.z;
        if (round > 0 && movedX * movedX + movedZ * movedZ < kSettledLead * kSettledLead) break;
        lastLed = led;
        const Geometry::Vector3 offset = Geometry::Subtract(led, flight.start);
        launch.reach = std::sqrt(offset.x * offset.x + offset.z * offset.z);
        if (launch.reach < kStraightThrowReach) {
            // Straight up or down: an aim without a direction along the ground
            // is thrown as it is.
            launch.straight = true;
            launch.ahead = Geometry::Vector3{0.0f, offset.y < 0.0f ? -1.0f : 1.0f, 0.0f};
            return launch;
        }
        launch.ahead = Geometry::Vector3{offset.x / launch.reach, 0.0f, offset.z / launch.reach};
        launch.pitch = LaunchPitch(flight, launch.reach, offset.y, time);
    }
    return launch;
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
    return LaunchAt(flight, point, targetVelocity).Aim(flight);
}

std::vector<Geometry::Vector3> FlightTowards(const ThrowFlight& flight,
                                             const Geometry::Vector3& target,
                                             const Geometry::Vector3& targetVelocity,
                                             float stopShort) {
    const Launch launch = LaunchAt(flight, target, targetVelocity);
    std::vector<Geometry::Vector3> points;
    if (launch.straight) return points;
    const float end = launch.reach - stopShort;
    float nextX = 0.0f;
    FlyTo(flight, launch.pitch, std::max(0.0f, end), -1e6f, [&](float x, float y) {
        if (x < nextX && x < end) return;
        points.push_back(Geometry::Vector3{flight.start.x + launch.ahead.x * x, flight.start.y + y,
                                           flight.start.z + launch.ahead.z * x});
        nextX = x + kPathSpacing;
    });
    return points;
}

Geometry::Vector3 ComputeThrow(const GameLogicView::Player& thrower,
                               const Geometry::Vector3& target, float randomness,
                               const Geometry::Vector3& targetVelocity) {
    return ComputeThrow(FlightOf(thrower), target, randomness, targetVelocity);
}

}  // namespace AI
