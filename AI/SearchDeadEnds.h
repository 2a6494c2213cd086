#pragma once
// Path searches that ran dry on the grid as it stands. Asked again for the
// same way over an unchanged grid, A* would expand the same nodes to the same
// failure; a bot that keeps retrying a place it cannot reach (a carrier
// whose stairs were knocked away, a hunter under a ledge) would otherwise
// spend the search budget every other bot waits on, frame after frame.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "AI/SearchSpace.h"
#include "util/GeometryVector.h"

namespace AI {

class SearchDeadEnds {
public:
    // What decides a search's outcome: where it starts, which cells count as
    // arrival, and how the grid lets a bot move.
    struct Way {
        GridCell start;
        Geometry::Vector3 goalBoxMin, goalBoxMax;
        int clearanceHeight = 0;
        int jumpHeight = 0;
    };

    // Whether this way ran dry over the grid at this count of changes.
    bool Knows(const Way& way, std::uint64_t gridChanges) const;
    void Remember(const Way& way, std::uint64_t gridChanges);
    void Forget();

private:
    static constexpr std::size_t kRemembered = 32;

    std::vector<Way> ways;
    std::uint64_t changesSeen = 0;
    std::size_t oldest = 0;
};

}  // namespace AI
