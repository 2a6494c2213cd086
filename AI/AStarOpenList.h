#pragma once
// The open list of one A* search: the node with the lowest f comes out first.
//
// Which of several nodes with the same f comes out first is part of how the
// bots' searches behave (it picks among equally good paths). That order is the
// one of a single vector kept sorted by f from highest to lowest, where a node
// goes in at the place a bisection over the whole vector first meets an equal
// f (in front of that entry, further from the back), and the best node is
// taken from the back.
//
// This list is that vector cut in pieces that lie end to end:
//  - the far part: every entry with f at least kWindow above the lowest
//    bucket's f, as one vector sorted like the whole;
//  - then a ring of kRing small buckets, each kBucketsPerUnit-th of a unit of
//    f wide, from the highest down, each sorted like the whole.
// A* puts nearly every node in within a few units of the best f, so inserting
// touches one small bucket that was in use a moment ago, and the far part
// stays small. Only an f that is already in the list needs the count of the
// entries above its bucket, to replay the bisection over the whole.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace AI {

class AStarOpenList {
public:
    static constexpr float kBucketsPerUnit = 128.0f;
    static constexpr std::size_t kRing = 1024;  // buckets: a window of 8 units of f

    // Empties the list, keeping its memory.
    void Clear();

    bool Empty() const { return count == 0; }
    std::size_t Size() const { return count; }

    // Puts a node in with its f.
    void Insert(std::uint32_t node, float f);
    // Takes a node out that went in with this f; nothing happens when it is
    // not in the list.
    void Remove(std::uint32_t node, float f);
    // Takes out the best node and returns its number. The list must not be
    // empty.
    std::uint32_t PopBest();

private:
    struct Entry {
        float f;
        std::uint32_t node;
    };
    using Bucket = std::vector<Entry>;

    // The bucket of an f counted from the origin; past the ring's reach
    // the numbers only need to keep their order.
    std::size_t BucketOf(float f) const;
    Bucket& Ring(std::size_t bucket) { return ring[bucket & (kRing - 1)]; }
    const Bucket& Ring(std::size_t bucket) const { return ring[bucket & (kRing - 1)]; }
    bool InRing(std::size_t bucket) const { return bucket - lowest < kRing; }
    static constexpr std::size_t kFar = ~std::size_t{0};
    // Where in `entries` (ring bucket `bucket`, or the far part for kFar) a
    // new entry with this f goes.
    std::size_t Place(const Bucket& entries, std::size_t bucket, float f) const;
    // The entries in ring buckets above this one, and the far part.
    std::size_t CountAbove(std::size_t bucket) const;
    // Moves the ring's window to start at `bucket`, keeping every entry in
    // its place in the single vector.
    void MoveWindow(std::size_t bucket);

    std::vector<Bucket> ring = std::vector<Bucket>(kRing);
    Bucket far;
    std::size_t count = 0;
    std::size_t inRing = 0;
    std::size_t lowest = 0;  // the window's first bucket; none below it holds an entry
    float origin = 0.0f;     // the lower end of bucket 0, set by the first entry
};

}  // namespace AI
