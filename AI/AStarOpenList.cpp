#include "AI/AStarOpenList.h"

#include <cmath>

namespace AI {
namespace {

// Bucket numbers beyond the ring's reach only need to keep their order.
constexpr float kTopBucket = 1099511627776.0f;  // 2^40

// The first entry whose f is not above `f` (entries run from highest f to
// lowest), by a bisection without data-dependent branches.
template <typename Entry>
std::size_t FirstNotAbove(const std::vector<Entry>& entries, float f) {
    if (entries.empty()) return 0;
    const Entry* base = entries.data();
    std::size_t length = entries.size();
    while (length > 1) {
        const std::size_t half = length / 2;
        base = base[half - 1].f > f ? base + half : base;
        length -= half;
    }
    return static_cast<std::size_t>(base - entries.data()) + (base->f > f ? 1 : 0);
}

}  // namespace

void AStarOpenList::Clear() {
    if (inRing != 0)
        for (Bucket& bucket : ring) bucket.clear();
    far.clear();
    count = 0;
    inRing = 0;
    lowest = 0;
}

std::size_t AStarOpenList::BucketOf(float f) const {
    const float scaled = (f - origin) * kBucketsPerUnit;
    // Not a number: compared with anything it is equal to nothing, and the
    // bisection puts it in front of everything.
    if (std::isnan(scaled)) return static_cast<std::size_t>(kTopBucket) + 1;
    if (scaled < 0.0f) return 0;
    if (scaled >= kTopBucket) return static_cast<std::size_t>(kTopBucket);
    return static_cast<std::size_t>(scaled);
}

void AStarOpenList::Insert(std::uint32_t node, float f) {
    if (count == 0) {
        // Nothing is in the list: the buckets may start afresh at this f
        // (at 0 for an infinity, which would make every difference one).
        origin = std::isfinite(f) ? f : 0.0f;
        lowest = 0;
    }
    const std::size_t bucket = BucketOf(f);
    if (bucket < lowest) MoveWindow(bucket);
    const bool inRingNow = InRing(bucket);
    Bucket& entries = inRingNow ? Ring(bucket) : far;
    const std::size_t place = Place(entries, inRingNow ? bucket : kFar, f);
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(place), Entry{f, node});
    if (inRingNow) ++inRing;
    ++count;
}

std::size_t AStarOpenList::Place(const Bucket& entries, std::size_t bucket, float f) const {
    const std::size_t firstEqual = FirstNotAbove(entries, f);
    if (firstEqual == entries.size() || entries[firstEqual].f != f) return firstEqual;
    const std::size_t above = bucket == kFar ? 0 : CountAbove(bucket);
    std::size_t lastEqual = firstEqual;
    while (lastEqual + 1 < entries.size() && entries[lastEqual + 1].f == f) ++lastEqual;

    // The bisection over the single vector stops at the first equal entry it
    // meets, and the new one goes in front of it.
    const std::size_t first = above + firstEqual;
    const std::size_t last = above + lastEqual;
    std::size_t low = 0, high = count - 1;
    for (;;) {
        const std::size_t mid = (low + high) / 2;
        if (mid < first)
            low = mid + 1;
        else if (mid > last)
            high = mid - 1;
        else
            return mid - above;
    }
}

std::size_t AStarOpenList::CountAbove(std::size_t bucket) const {
    // Rarely needed (only for an f already in the list): counts the buckets
    // from the lowest up.
    std::size_t belowOrHere = 0;
    for (std::size_t b = lowest; b <= bucket; ++b) belowOrHere += Ring(b).size();
    return count - belowOrHere;
}

void AStarOpenList::MoveWindow(std::size_t bucket) {
    if (bucket < lowest) {
        // Buckets that drop out of the window at the top join the far part
        // at its end, highest first.
        const std::size_t top = lowest + kRing - 1;
        const std::size_t stay = bucket + kRing;  // the first bucket out of reach
        for (std::size_t b = top; b >= stay && b >= lowest; --b) {
            Bucket& leaving = Ring(b);
            far.insert(far.end(), leaving.begin(), leaving.end());
            inRing -= leaving.size();
            leaving.clear();
        }
    }
    // Moving up, every bucket below `bucket` is empty.
    lowest = bucket;
    // Far entries that the window now reaches are the far part's last ones,
    // in order.
    std::size_t keep = far.size();
    while (keep > 0 && InRing(BucketOf(far[keep - 1].f))) --keep;
    for (std::size_t i = keep; i < far.size(); ++i) Ring(BucketOf(far[i].f)).push_back(far[i]);
    inRing += far.size() - keep;
    far.resize(keep);
}

void AStarOpenList::Remove(std::uint32_t node, float f) {
    if (count == 0) return;
    const std::size_t bucket = BucketOf(f);
    if (bucket < lowest) return;
    Bucket& entries = InRing(bucket) ? Ring(bucket) : far;
    // Only entries with the node's own f can be it; the first of them from
    // the back is taken.
    std::size_t end = FirstNotAbove(entries, f);
    while (end < entries.size() && entries[end].f == f) ++end;
    for (std::size_t i = end; i-- > 0 && entries[i].f == f;) {
        if (entries[i].node == node) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            if (&entries != &far) --inRing;
            --count;
            return;
        }
    }
}

std::uint32_t AStarOpenList::PopBest() {
    if (inRing == 0) MoveWindow(BucketOf(far.back().f));
    std::size_t best = lowest;
    while (Ring(best).empty()) ++best;
    if (best != lowest) MoveWindow(best);
    Bucket& entries = Ring(best);
    const std::uint32_t node = entries.back().node;
    entries.pop_back();
    --inRing;
    --count;
    return node;
}

}  // namespace AI
