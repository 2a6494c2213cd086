#pragma once
// Walks the bot to a point along a searched path, or along a path it is
// given, then goes on with the plan. A failed search gives up to the default
// goal after a pause: the default goal is often this same walk, and a bot
// whose goal cannot be reached would otherwise search for it again every few
// frames, for good, using the search budget every other bot waits on.
#include <cstdint>

#include "AI/SML/statemch.h"
#include "AI/Steering.h"
#include "util/GeometryVector.h"

namespace AI {

class BotGameView;

class FollowPath : public StateMachine {
public:
    enum Substate { MOVE = 0, WAIT_FOR_SEARCH = 1, PAUSE_AFTER_FAILURE = 2 };
    static constexpr std::uint32_t kSearchTimeOutMs = 5000;
    static constexpr std::uint64_t kPauseAfterFailureMs = 1500;

    // Searches its path to the ground point on every entry.
    FollowPath(BotGameView* bot, const Geometry::Vector3& goal,
               const Geometry::Vector3& halfExtents = Geometry::ZeroVector);
    // Walks the ready path on its first entry and searches on later ones.
    FollowPath(const Path& path, BotGameView* bot);
    ~FollowPath() override;

    const Geometry::Vector3& GetGoal() const { return goal; }
    const PathCursor& GetWalk() const { return walk; }

protected:
    bool States(StateEvent event, const Msg* msg, int state, int substate) override;

private:
    void OnEnter();

    BotGameView* bot;
    Geometry::Vector3 goal;
    Geometry::Vector3 halfExtents;
    bool needsSearch = true;
    PathCursor walk;
    RequestId search = 0;
};

}  // namespace AI
