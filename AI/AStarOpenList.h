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
//  - the far part: every entry with f at least kRing buckets above the lowest
//    bucket in use, as one vector sorted like the whole;
//  - then a ring of kRing buckets, each 1 / kBucketsPerUnit of a unit of f
//    wide, from the highest down. A bucket is a chain through its nodes,
//    starting with the one that comes out first.
// A* puts nearly every node in within a few units of the best f, into a
// bucket that holds none or one node, so inserting and taking out touch
// little memory and the far part stays small. Only an f that is already in
// the list needs the count of the entries above its bucket, to replay the
// bisection over the whole.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace AI {

class AStarOpenList {
public:
    static constexpr float kBucketsPerUnit = 512.0f;
    static constexpr std::size_t kRing = 2048;  // buckets: a window of 4 units of f

    // Empties the list, keeping its memory.
    void Clear();

    bool Empty() const { return inRing == 0 && far.empty(); }
    std::size_t Size() const { return inRing + far.size(); }

    // Puts a node in with its f. A node is in the list at most once.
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
    // Per node in a ring bucket: its f and the next node of the chain
    // (1 + its number, 0 at the chain's end).
    struct Link {
        float f;
        std::uint32_t next;
    };
    static constexpr std::size_t kFar = ~std::size_t{0};

    // The bucket of an f counted from the origin; past the ring's reach
    // the numbers only need to keep their order.
    std::size_t BucketOf(float f) const;
    std::uint32_t& Chain(std::size_t bucket) { return ring[bucket & (kRing - 1)]; }
    std::uint32_t Chain(std::size_t bucket) const { return ring[bucket & (kRing - 1)]; }
    bool InRing(std::size_t bucket) const { return bucket - lowest < kRing; }
    std::size_t ChainLength(std::size_t bucket) const;

    void InsertInRing(std::size_t bucket, std::uint32_t node, float f);
    void InsertFar(std::uint32_t node, float f);
    // Where the bisection over the single vector puts a new entry that meets
    // the equal entries at indices first..last: an index in that range.
    std::size_t BisectionPlace(std::size_t first, std::size_t last) const;
    // The entries in ring buckets above this one, and the far part.
    std::size_t CountAbove(std::size_t bucket) const;
    // Moves the ring's window to start at `bucket`, keeping every entry in
    // its place in the single vector.
    void MoveWindow(std::size_t bucket);
    // Moves the far entries that the window reaches into their buckets.
    void PullFromFar();
    // The lowest bucket in the window that holds an entry; the ring must not
    // be empty.
    std::size_t LowestFilled() const;
    void MarkFilled(std::size_t bucket) {
        const std::size_t slot = bucket & (kRing - 1);
        filled[slot / 64] |= std::uint64_t{1} << (slot % 64);
    }
    void MarkEmpty(std::size_t bucket) {
        const std::size_t slot = bucket & (kRing - 1);
        filled[slot / 64] &= ~(std::uint64_t{1} << (slot % 64));
    }

    std::vector<std::uint32_t> ring = std::vector<std::uint32_t>(kRing);  // 1 + first node, or 0
    std::uint64_t filled[kRing / 64] = {};  // per ring slot: its bucket holds an entry
    std::vector<Link> links;                // per node number
    std::vector<Entry> far;
    std::size_t inRing = 0;
    std::size_t lowest = 0;  // the window's first bucket; none below it holds an entry
    float origin = 0.0f;     // the lower end of bucket 0, set by the first entry
};

}  // namespace AI
