/*
 * Remembers up to 32 searches that failed over the grid at one count of changes, so a repeated way
 * can be refused without searching; a new count of changes clears the whole memory, and once full
 * each new way replaces the oldest.
 */
#include "AI/SearchDeadEnds.h"

namespace AI {
namespace {

bool SameWay(const SearchDeadEnds::Way& a, const SearchDeadEnds::Way& b) {
    return a.start == b.start && Geometry::Equal(a.goalBoxMin, b.goalBoxMin) &&
           Geometry::Equal(a.goalBoxMax, b.goalBoxMax) && a.clearanceHeight == b.clearanceHeight &&
           a.jumpHeight == b.jumpHeight;
}

}  // namespace

bool SearchDeadEnds::Knows(const Way& way, std::uint64_t gridChanges) const {
    if (gridChanges != changesSeen) return false;
    for (const Way& known : ways)
        if (SameWay(known, way)) return true;
    return false;
}

void SearchDeadEnds::Remember(const Way& way, std::uint64_t gridChanges) {
    if (gridChanges != changesSeen) {
        Forget();
        changesSeen = gridChanges;
    }
    if (Knows(way, gridChanges)) return;
    if (ways.size() < kRemembered) {
        ways.push_back(way);
        return;
    }
    // With 32 ways held and oldest 0, the 33rd overwrites slot 0 and oldest becomes 1.
    ways[oldest] = way;
    oldest = (oldest + 1) % kRemembered;
}

void SearchDeadEnds::Forget() {
    ways.clear();
    oldest = 0;
}

}  // namespace AI
