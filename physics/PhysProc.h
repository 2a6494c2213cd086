#pragma once
// The physics process: advances the world once per logic frame and tells the game what
// happened, one "LtVCollision" per pair of actors that met and one "LtVUpdateActorMove" per body
// that moved. The logic creates it, attaches it first to its process manager and makes it the
// current one; actors add, remove and update their bodies through the static forwarders.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "physics/CollisionRecord.h"
#include "physics/PhysWorld.h"
#include "processes/IProcess.h"

namespace Physics {

// The type of one actor, as the collision events carry it.
struct ActorType {
    const char* name = nullptr;
    uint32_t id = 0;
};

// The owner's answer to "which actor type has this id"; false for no such actor.
using ActorTypeLookup = std::function<bool(uint16_t actorId, ActorType& out)>;

class PhysProc : public ProcessSystem::IProcess {
public:
    // owner looks actors up for the collision events; seed drives the world's contact shuffle.
    explicit PhysProc(ActorTypeLookup owner = {}, uint32_t seed = 1);
    ~PhysProc() override;

    // No body moves further than this in one step, up to kMaxStepsForSpeed steps a frame: a
    // unit block in flight then meets a player or a wall block in one of the steps instead of
    // passing it between two.
    static constexpr float kMaxStepTravel = 0.75f;
    static constexpr int kMaxStepsForSpeed = 16;

    // Advances the world by ms milliseconds in steps of at most 40 ms (0 advances 0.1 ms),
    // shorter while a body flies fast, then queues the events.
    void OnUpdate(int ms) override;
    // How many equal steps a frame of ms milliseconds takes when the fastest awake body moves
    // at fastestSpeed (units a second).
    static int StepsForFrame(int ms, float fastestSpeed = 0.0f);

    PhysWorld& World() { return world; }

    // While held, the moves of each update wait; the next update that is not held reports each
    // body once, where the last step left it. The logic holds them over the parts of a slow
    // frame: only the views and the network hear of moves, and they need the frame's last.
    void HoldMoves(bool hold) { movesHeld = hold; }

    // The current process, which the static forwarders use; null when there is none.
    static void SetCurrent(PhysProc* process);
    static PhysProc* GetCurrent();

    // Forwarders to the current process's world; without one they do nothing.
    static void AddBody(const std::shared_ptr<PhysBody>& body);
    static void RemoveBody(const std::shared_ptr<PhysBody>& body);
    static void UpdateBody(const std::shared_ptr<PhysBody>& body);

    // Queues the "LtVCollision" of an impact record (slow touches are dropped), with the actor
    // types filled in where the owner knows the actor.
    static void SendCollisionEvent(const CollisionRecord& record, const ActorTypeLookup& owner);
    // Queues the "LtVUpdateActorMove" of a moved body.
    static void SendMoveEvent(const MoveRecord& record);

private:
    // The speed of the fastest awake body, not static, that could meet another body within a
    // frame of ms milliseconds.
    float FastestMeetingSpeed(int ms) const;
    // Drops all but the last record of each actor, keeping the order of those left.
    void KeepLastMoveOfEachBody(std::vector<MoveRecord>& records);

    PhysWorld world;
    ActorTypeLookup owner;
    std::vector<CollisionRecord> collisions;
    std::vector<MoveRecord> moves;
    bool movesHeld = false;
    // Whether `moves` holds records of updates before this one.
    bool movesWaiting = false;
    // One flag per actor id for KeepLastMoveOfEachBody, all clear between calls.
    std::vector<bool> seenActors;
};

}  // namespace Physics
