#pragma once
// The rigid-body world: the body lists, the broad-phase grid, the contacts of the current step
// and the step itself (predict, collide, integrate, contact, integrate, sleep).
#include <cstdint>
#include <memory>
#include <vector>

#include "physics/BroadPhaseGrid.h"
#include "physics/CollisionRecord.h"
#include "physics/ContactPool.h"
#include "physics/PhysBody.h"
#include "physics/PhysContact.h"
#include "physics/SolverContact.h"
#include "util/Rand.h"

namespace Physics {

// Counters of the collision tests of one step.
struct PhysStats {
    uint32_t alreadyTested = 0;
    uint32_t sleepFiltered = 0;
    uint32_t sphereRejected = 0;
    uint32_t boxRejected = 0;
    uint32_t narrowTests = 0;
    uint32_t contactsMade = 0;
};

class PhysWorld {
public:
    static constexpr float kMaxTimeStep = 0.04f;
    static constexpr float kMinTimeStep = 0.0001f;
    static constexpr float kSleepTime = 1.4f;
    // A body at rest in a group that keeps moving sleeps on its own after this long.
    static constexpr float kLoneSleepTime = 2.0f * kSleepTime;
    static constexpr float kGridCellSize = 6.0f;
    static constexpr float kStepTolerance = 0.02f;
    static constexpr float kUpdateTolerance = 0.1f;
    static constexpr float kSlowTouchSpeed = 0.5f;
    // A body rests on another when their contact normal points this much upwards (at most 60
    // degrees from the vertical).
    static constexpr float kRestingNormalY = 0.5f;
    // The least change of speed the solver acts on.
    static constexpr float kMinImpulseChange = 0.01f;

    // seed drives the shuffle of the contact list, so equal seeds give equal runs.
    explicit PhysWorld(uint32_t seed = 1);
    ~PhysWorld();
    PhysWorld(const PhysWorld&) = delete;
    PhysWorld& operator=(const PhysWorld&) = delete;

    // Puts the body into the active list; a body already in a world is left where it is.
    void AddBody(const std::shared_ptr<PhysBody>& body);
    // Takes the body out, wakes whatever rested on it and drops it from the grid.
    void RemoveBody(const std::shared_ptr<PhysBody>& body);
    // After the logic moved a body directly: refreshes its place in the grid, wakes it and the
    // sleeping bodies resting on it.
    void UpdateBody(const std::shared_ptr<PhysBody>& body);

    // One step of dt seconds: dt is cut to 0.04; 0, a negative or a non-finite dt becomes 0.0001.
    void Step(float dt);
    static float ClampTimeStep(float dt);

    // One record per pair of actors that met in the last step, lower id as A, impacts preferred;
    // empties the step's records.
    void CollectNewContacts(std::vector<CollisionRecord>& out);
    // The active bodies that moved, turn or are driven, in list order.
    void CollectMovedBodies(std::vector<MoveRecord>& out) const;

    // Whether the box of another body lies within distance of the body's box: something the body
    // could meet before it has moved that far.
    bool MayMeetWithin(const PhysBody& body, float distance) const;

    const std::vector<std::shared_ptr<PhysBody>>& ActiveBodies() const { return active; }
    const std::vector<std::shared_ptr<PhysBody>>& SleepingBodies() const { return sleeping; }
    const std::vector<PhysContact*>& Contacts() const { return contacts; }
    const BroadPhaseGrid& Grid() const { return grid; }
    float TimeStep() const { return dt; }
    uint32_t StepCounter() const { return stepCounter; }
    // The counters of the last completed step.
    const PhysStats& LastStepStats() const { return lastStats; }

    // Contact resolution, open for tests. PrepareContact combines the materials and sets each
    // point's target speed; SolveContact applies one contact's impulses and returns whether it
    // applied any; ResolvePass sweeps the step's contacts (first: the collision pass with
    // restitution); WakeCheck wakes sleeping bodies that impulses set moving and puts the others
    // back at rest.
    void PrepareContact(PhysContact& contact, float dt);
    bool SolveContact(PhysContact& contact);
    void ResolvePass(float dt, bool first);
    void WakeCheck();

private:
    friend class PhysBody;

    // The state the trial move changes, kept to be put back.
    struct Snapshot {
        PhysBodyState state;
        Vector3 axes[3];
    };

    void PartitionSleeping();
    void SyncShapes();
    void PredictContacts(float dt);
    void AppendCollisionRecord(const PhysContact& contact);
    void FindContacts(float dt);
    void UpdateGrid();
    const Bounds& BoundsOf(PhysBody& body);
    // cells: the grid cells of the body's bounds.
    void CollideBody(PhysBody& body, const CellRange& cells, float tolerance, bool sleepingOnly,
                     bool makeContacts);
    bool TestPair(PhysBody& candidate, PhysBody& body, float tolerance, bool sleepingOnly,
                  bool makeContacts);
    bool TestBounds(PhysBody& candidate, PhysBody& body, float tolerance, bool makeContacts);
    bool IsActiveBefore(const PhysBody& candidate, const PhysBody& body) const;
    void UpdateBodyInner(PhysBody& body, bool force);
    bool CollideForWake(PhysBody& body, bool force, std::size_t& firstNew);
    void ShuffleContacts();
    void ReleaseContacts();

    void PreparePoints(PhysContact& contact, float dt);
    // The solver's copy of the contact list (see SolverContact.h), in the same order.
    void LoadSolver();
    void LoadSolverContact(const PhysContact& contact);
    void RefreshSolver(float dt);
    bool Solve(SolverContact& contact, SolverPoint* points);
    // Solved, and neither body has taken an impulse from another contact since.
    static bool IsDone(const SolverContact& contact);

    void AddToSleeping(std::shared_ptr<PhysBody> body);
    void ClearAttention();
    void UpdateSleep(float dt);
    void SleepRestingIslands();
    int IslandRoot(int index);
    void RemoveFromList(PhysBody& body);

    std::vector<std::shared_ptr<PhysBody>> active;
    std::vector<std::shared_ptr<PhysBody>> sleeping;
    // Bodies of the sleeping list that were woken, pushed or given contacts since the last sleep
    // partition; the wake checks and the partition look at these alone.
    std::vector<PhysBody*> attention;
    BroadPhaseGrid grid;
    float dt = kMinTimeStep;
    std::vector<PhysContact*> contacts;
    std::vector<SolverContact> solverContacts;
    std::vector<SolverPoint> solverPoints;
    // How much of the contact list the solver has seen.
    std::size_t contactsLoaded = 0;
    std::vector<Snapshot> snapshots;
    std::vector<CollisionRecord> records;
    uint32_t testStamp = 0;
    uint32_t stepCounter = 0;
    bool firstPass = false;
    bool pairBothWays = false;
    PhysStats stats;
    PhysStats lastStats;
    ContactPool contactPool;
    // Which end of the contact list the next sweep starts from.
    bool sweepForward = true;
    std::shared_ptr<Utility::Implementation::IRandImpl<long>> shuffleSource;

    // Scratch space reused by every step.
    struct WakeFrame {
        std::size_t next;
        std::size_t end;
    };
    std::vector<WakeFrame> wakeStack;
    std::vector<uint64_t> sortKeys;
    std::vector<int> islandParent;
    std::vector<char> islandReady;
};

}  // namespace Physics
