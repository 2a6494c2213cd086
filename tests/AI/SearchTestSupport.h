#pragma once
// A small search grid and requests that record how they end.
#include <memory>
#include <string>
#include <vector>

#include "AI/AStar.h"
#include "AI/SearchRequest.h"

namespace SearchTest {

using AI::GridCell;
using Geometry::Vector3;

struct Outcome {
    int answers = 0;
    bool success = false;
    AI::Path path;
    std::size_t nodesOnFailure = 0;
};

// A PathRequest whose answer is written down (and its path fetched) instead
// of being sent to a bot.
class RecordingPathRequest : public AI::PathRequest {
public:
    RecordingPathRequest(const AI::SearchSpace& space, const Vector3& start, const Vector3& goal,
                         const Vector3& halfExtents, std::uint32_t timeOut, Outcome* outcome)
        : PathRequest(space, start, goal, 1, halfExtents, 0, timeOut), outcome(outcome) {}

    void OnSuccess(AI::PathId id) override {
        ++outcome->answers;
        outcome->success = GetScheduler()->GetPath(id, outcome->path);
    }
    void OnFailure(const AI::NodeTable& nodes) override {
        ++outcome->answers;
        outcome->success = false;
        outcome->nodesOnFailure = nodes.Size();
    }

private:
    Outcome* outcome;
};

// A 64 x 16 x 64 grid (world x and z from -32 to 32), searched in counted
// expansions so that every run repeats.
class SearchFixture {
public:
    static constexpr float kMin = -32.0f;

    SearchFixture() {
        search.GetSearchSpace().SetBounds(kMin, 0.0f, kMin, 32.0f, 16.0f, 32.0f);
        AI::SearchSettings& s = search.Settings();
        s.aStarNodesPerMs = 1;
        s.clearanceHeight = 2;
        s.jumpHeight = 4;
        s.aStarTimeSlice = 100000;
        s.maxSearches = 3;
    }

    AI::SearchSpace& Grid() { return search.GetSearchSpace(); }
    // The centre of a cell in world space.
    static Vector3 World(const GridCell& c) {
        return {float(c.x) + kMin + 0.5f, float(c.y) + 0.5f, float(c.z) + kMin + 0.5f};
    }
    // The cell a path point stands for.
    static GridCell CellOf(const AI::Waypoint& w) {
        return {int(w.point.x - kMin - 0.5f), int(w.point.y - 1.5f), int(w.point.z - kMin - 0.5f)};
    }
    void Fill(GridCell from, GridCell to) {
        for (int x = from.x; x <= to.x; ++x)
            for (int y = from.y; y <= to.y; ++y)
                for (int z = from.z; z <= to.z; ++z) Grid().SetCell(x, y, z, true);
    }
    bool Request(GridCell start, GridCell goal, Outcome* outcome, std::uint32_t timeOut = 100000,
                 Vector3 halfExtents = {0, 0, 0}) {
        return search.AddRequest(std::make_unique<RecordingPathRequest>(
            Grid(), World(start), World(goal), halfExtents, timeOut, outcome));
    }
    // Updates until nothing is queued or running, at most `frames` times.
    int RunToEnd(int frames = 1000) {
        int used = 0;
        while ((search.GetQueuedCount() > 0 || search.GetActiveCount() > 0) && used < frames) {
            search.Update();
            ++used;
        }
        return used;
    }

    AI::AStar search;
};

}  // namespace SearchTest
