#include "AI/AStarOpenList.h"

#include <algorithm>
#include <cmath>

namespace AI {
namespace {

// Bucket numbers beyond the ring's reach only need to keep their order.
constexpr float kTopBucket = 1099511627776.0f;  // 2^40

// The first entry whose f is not above `f` (entries run from highest f to
// lowest): in a short run counted from the back, where a new f mostly
// belongs, otherwise by a bisection without data-dependent branches.
template <typename Entry>
std::size_t FirstNotAbove(const std::vector<Entry>& entries, float f) {
    if (entries.size() <= 8) {
        std::size_t place = entries.size();
        while (place > 0 && !(entries[place - 1].f > f)) --place;
        return place;
    }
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
    if (inRing != 0) std::fill(ring.begin(), ring.end(), 0u);
    for (std::uint64_t& word : filled) word = 0;
    far.clear();
    inRing = 0;
    lowest = 0;
}

std::size_t AStarOpenList::LowestFilled() const {
    constexpr std::size_t kWords = kRing / 64;
    const std::size_t start = lowest & (kRing - 1);
    std::size_t word = start / 64;
    std::uint64_t bits = filled[word] & (~std::uint64_t{0} << (start % 64));
    for (std::size_t looked = 0; bits == 0 && looked < kWords; ++looked) {
        word = (word + 1) % kWords;
        bits = filled[word];
    }
    const std::size_t slot = word * 64 + static_cast<std::size_t>(__builtin_ctzll(bits));
    return lowest + ((slot - start) & (kRing - 1));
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

std::size_t AStarOpenList::ChainLength(std::size_t bucket) const {
    std::size_t length = 0;
    for (std::uint32_t link = Chain(bucket); link != 0; link = links[link - 1].next) ++length;
    return length;
}

void AStarOpenList::Insert(std::uint32_t node, float f) {
    if (node >= links.size()) links.resize(std::max<std::size_t>(node + 1, links.size() * 2));
    if (Empty()) {
        // Nothing is in the list: the buckets may start afresh at this f
        // (at 0 for an infinity, which would make every difference one).
        origin = std::isfinite(f) ? f : 0.0f;
        lowest = 0;
    }
    const std::size_t bucket = BucketOf(f);
    if (bucket < lowest) MoveWindow(bucket);
    if (InRing(bucket))
        InsertInRing(bucket, node, f);
    else
        InsertFar(node, f);
}

void AStarOpenList::InsertInRing(std::size_t bucket, std::uint32_t node, float f) {
    // Past the entries that come out before the new one: those of lower f.
    std::uint32_t* link = &Chain(bucket);
    std::size_t lower = 0;
    while (*link != 0 && links[*link - 1].f < f) {
        link = &links[*link - 1].next;
        ++lower;
    }
    if (*link != 0 && links[*link - 1].f == f) {
        // Equal entries follow. In the single vector the chain runs from the
        // bucket's last entry to its first, after `above` entries.
        std::size_t equal = 0;
        for (std::uint32_t run = *link; run != 0 && links[run - 1].f == f;
             run = links[run - 1].next)
            ++equal;
        const std::size_t length = ChainLength(bucket);
        const std::size_t back = CountAbove(bucket) + length - 1;  // the chain's first
        const std::size_t first = back - (lower + equal - 1);
        const std::size_t last = back - lower;
        // The new entry goes in front of the one at the bisection's place:
        // the equal ones from there to `last` still come out before it.
        for (std::size_t stay = last - BisectionPlace(first, last) + 1; stay > 0; --stay)
            link = &links[*link - 1].next;
    }
    links[node] = {f, *link};
    *link = node + 1;
    ++inRing;
    MarkFilled(bucket);
}

void AStarOpenList::InsertFar(std::uint32_t node, float f) {
    // The far part starts the single vector.
    std::size_t place = FirstNotAbove(far, f);
    if (place < far.size() && far[place].f == f) {
        std::size_t last = place;
        while (last + 1 < far.size() && far[last + 1].f == f) ++last;
        place = BisectionPlace(place, last);
    }
    far.insert(far.begin() + static_cast<std::ptrdiff_t>(place), Entry{f, node});
}

std::size_t AStarOpenList::BisectionPlace(std::size_t first, std::size_t last) const {
    // The bisection over the single vector stops at the first equal entry it
    // meets.
    std::size_t low = 0, high = Size() - 1;
    for (;;) {
        const std::size_t mid = (low + high) / 2;
        if (mid < first)
            low = mid + 1;
        else if (mid > last)
            high = mid - 1;
        else
            return mid;
    }
}

std::size_t AStarOpenList::CountAbove(std::size_t bucket) const {
    // Rarely needed (only for an f already in the list): counts the buckets
    // from the lowest up.
    std::size_t belowOrHere = 0;
    for (std::size_t b = lowest; b <= bucket; ++b) belowOrHere += ChainLength(b);
    return Size() - belowOrHere;
}

void AStarOpenList::MoveWindow(std::size_t bucket) {
    if (bucket < lowest) {
        // Buckets that drop out of the window at the top join the far part
        // at its end, highest first, each in the single vector's order (its
        // chain backwards).
        const std::size_t top = lowest + kRing - 1;
        const std::size_t stay = bucket + kRing;  // the first bucket out of reach
        for (std::size_t b = top; b >= stay && b >= lowest; --b) {
            std::uint32_t& chain = Chain(b);
            if (chain == 0) continue;
            const std::size_t start = far.size();
            for (std::uint32_t link = chain; link != 0; link = links[link - 1].next)
                far.push_back({links[link - 1].f, link - 1});
            std::reverse(far.begin() + static_cast<std::ptrdiff_t>(start), far.end());
            inRing -= far.size() - start;
            chain = 0;
            MarkEmpty(b);
        }
    }
    // Moving up, every bucket below `bucket` is empty.
    lowest = bucket;
    if (!far.empty()) PullFromFar();
}

void AStarOpenList::PullFromFar() {
    // Far entries that the window now reaches are the far part's last ones.
    // Each comes out before the ones ahead of it, so it starts its chain.
    std::size_t keep = far.size();
    while (keep > 0 && InRing(BucketOf(far[keep - 1].f))) --keep;
    for (std::size_t i = keep; i < far.size(); ++i) {
        const Entry& entry = far[i];
        const std::size_t bucket = BucketOf(entry.f);
        std::uint32_t& chain = Chain(bucket);
        links[entry.node] = {entry.f, chain};
        chain = entry.node + 1;
        MarkFilled(bucket);
    }
    inRing += far.size() - keep;
    far.resize(keep);
}

void AStarOpenList::Remove(std::uint32_t node, float f) {
    if (Empty()) return;
    const std::size_t bucket = BucketOf(f);
    if (bucket < lowest) return;
    if (InRing(bucket)) {
        std::uint32_t* link = &Chain(bucket);
        while (*link != 0 && *link != node + 1) link = &links[*link - 1].next;
        // Only an entry with the node's own f can be it.
        if (*link == 0 || !(links[node].f == f)) return;
        *link = links[node].next;
        --inRing;
        if (Chain(bucket) == 0) MarkEmpty(bucket);
        return;
    }
    // Only entries with the node's own f can be it; the first of them from
    // the back is taken.
    std::size_t end = FirstNotAbove(far, f);
    while (end < far.size() && far[end].f == f) ++end;
    for (std::size_t i = end; i-- > 0 && far[i].f == f;) {
        if (far[i].node == node) {
            far.erase(far.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

std::uint32_t AStarOpenList::PopBest() {
    if (inRing == 0) MoveWindow(BucketOf(far.back().f));
    const std::size_t best = LowestFilled();
    if (best != lowest) {
        lowest = best;
        if (!far.empty()) PullFromFar();
    }
    std::uint32_t& chain = Chain(best);
    const std::uint32_t node = chain - 1;
    chain = links[node].next;
    --inRing;
    if (chain == 0) MarkEmpty(best);
    return node;
}

}  // namespace AI
