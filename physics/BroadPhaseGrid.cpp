/*
 * Finds nearby bodies through a uniform grid. Keys (i, j, k) name columns of cellSize in x and z
 * and layers of kLayerHeight in y. The cells sit in an open-addressing hash table: slots holds a
 * cell's index plus one, and 0 marks a free slot. Each body's GridRegistration records the grid
 * and the key range it is filed under. Update compares the old range with the new one and touches
 * only the keys that changed. A body spanning kMaxLayers or more layers is filed only under
 * kTallLayer. Emptied cells are kept until there are too many, then dropped all at once and the
 * slots rebuilt.
 */
#include "physics/BroadPhaseGrid.h"

#include <algorithm>
#include <cmath>

#include "physics/PhysBody.h"

namespace Physics {

namespace {

// Keeps far-away bodies from overflowing the cell index.
int ToCell(float value) {
    constexpr float kLimit = 1e9f;
    // Turning a float outside int's range into an int is undefined, so the value is clamped first.
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

// Visits every key of the inclusive ranges; i 0..1, j 2..2 and k 0..1 give four keys.
template <class Visit>
void ForEachKey(const CellRange& r, int k0, int k1, Visit visit) {
    for (int i = r.i0; i <= r.i1; ++i) {
        for (int j = r.j0; j <= r.j1; ++j) {
            for (int k = k0; k <= k1; ++k) visit(i, j, k);
        }
    }
}

constexpr std::size_t kInitialSlots = 256;
// Empty cells kept at least, whatever the number of cells in use.
constexpr std::size_t kKeptEmptyCells = 256;

}  // namespace

BroadPhaseGrid::BroadPhaseGrid(float cellSize)
    : cellSize(cellSize > 0.0f ? cellSize : 6.0f), slots(kInitialSlots, 0) {}

GridRegistration& BroadPhaseGrid::RegistrationOf(PhysBody* body) {
    return body->gridRegistration;
}

const GridRegistration& BroadPhaseGrid::RegistrationOf(const PhysBody* body) {
    return body->gridRegistration;
}

CellRange BroadPhaseGrid::CellsOf(const Bounds& r) const {
    CellRange range;
    range.i0 = ToCell(std::floor(r.min.x / cellSize));
    range.i1 = ToCell(std::floor(r.max.x / cellSize));
    // z bounds round up, unlike x: with cellSize 6, z from 0 to 5 gives j0 = 0 and j1 = 1.
    range.j0 = ToCell(std::ceil(r.min.z / cellSize));
    range.j1 = ToCell(std::ceil(r.max.z / cellSize));
    return range;
}

void BroadPhaseGrid::LayersOf(float minY, float maxY, int& k0, int& k1) const {
    k0 = ToCell(std::floor(minY / kLayerHeight));
    k1 = ToCell(std::floor(maxY / kLayerHeight));
}

std::vector<PhysBody*>& BroadPhaseGrid::FindOrAdd(const Key& key, bool& created) {
    // At most half full, so every probe ends at a free slot.
    if (2 * (cells.size() + 1) > slots.size()) Rehash(2 * slots.size());
    const std::size_t mask = slots.size() - 1;
    std::size_t s = Hash(key) & mask;
    // Linear probing: step to the next slot, wrapping, until the key or a free slot turns up.
    for (; slots[s] != 0; s = (s + 1) & mask) {
        Cell& cell = cells[slots[s] - 1];
        if (cell.key == key) {
            created = false;
            return cell.bodies;
        }
    }
    cells.push_back(Cell{key, {}});
    // The new cell's index plus one, since 0 means free.
    slots[s] = static_cast<uint32_t>(cells.size());
    created = true;
    return cells.back().bodies;
}

void BroadPhaseGrid::Rehash(std::size_t slotCount) {
    // Cell indices change when empty cells are dropped, so every probe chain is rebuilt from
    // cells.
    slots.assign(slotCount, 0);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        std::size_t s = Hash(cells[c].key) & mask;
        while (slots[s] != 0) s = (s + 1) & mask;
        slots[s] = static_cast<uint32_t>(c + 1);
    }
}

void BroadPhaseGrid::AddToCell(const Key& key, PhysBody* body) {
    bool created = false;
    std::vector<PhysBody*>& list = FindOrAdd(key, created);
    // An empty cell that is reused no longer counts as empty.
    if (!created && list.empty()) --emptyCells;
    list.push_back(body);
}

void BroadPhaseGrid::RemoveFromCell(const Key& key, PhysBody* body) {
    auto* list = const_cast<std::vector<PhysBody*>*>(Find(key));
    if (list == nullptr) return;
    const auto found = std::find(list->begin(), list->end(), body);
    if (found == list->end()) return;
    *found = list->back();
    list->pop_back();
    // With 100 cells, dropping starts when more than 256 are empty; with 1000 cells, when more
    // than 500 are.
    if (list->empty() && ++emptyCells > std::max<std::size_t>(kKeptEmptyCells, cells.size() / 2)) {
        DropEmptyCells();
    }
}

// Empty cells stay for the bodies that come back to them, until they are the greater part:
// bodies passing through far places must not leave the table growing.
void BroadPhaseGrid::DropEmptyCells() {
    std::size_t kept = 0;
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].bodies.empty()) continue;
        // Packs the non-empty cells to the front in their old order.
        if (kept != c) cells[kept] = std::move(cells[c]);
        ++kept;
    }
    cells.resize(kept);
    emptyCells = 0;
    Rehash(slots.size());
}

void BroadPhaseGrid::Update(PhysBody* body, const Bounds& rectangle) {
    GridRegistration next;
    next.grid = this;
    next.range = CellsOf(rectangle);
    LayersOf(rectangle.min.y, rectangle.max.y, next.k0, next.k1);
    // One key replaces the whole tall span, and tallBodies counts such bodies.
    if (next.k1 - next.k0 >= kMaxLayers) next.k0 = next.k1 = kTallLayer;
    GridRegistration& current = RegistrationOf(body);
    // k0 means something only when the body is already filed in this grid.
    const bool wasTall = current.grid == this && current.k0 == kTallLayer;
    const bool isTall = next.k0 == kTallLayer;
    if (isTall && !wasTall) ++tallBodies;
    if (wasTall && !isTall) --tallBodies;
    // Not yet in this grid: file it under every new key, with nothing to remove.
    if (current.grid != this) {
        ForEachKey(next.range, next.k0, next.k1, [&](int i, int j, int k) {
            AddToCell({i, j, k}, body);
        });
        current = next;
        return;
    }
    const GridRegistration old = current;
    // Same keys as before: nothing to move.
    if (old.range == next.range && old.k0 == next.k0 && old.k1 == next.k1) return;
    auto inLayers = [](const GridRegistration& r, int k) { return k >= r.k0 && k <= r.k1; };
    ForEachKey(old.range, old.k0, old.k1, [&](int i, int j, int k) {
        // Keys shared by the old and new ranges are left alone, so a body is never filed twice in
        // one cell.
        if (!next.range.Contains(i, j) || !inLayers(next, k)) RemoveFromCell({i, j, k}, body);
    });
    ForEachKey(next.range, next.k0, next.k1, [&](int i, int j, int k) {
        if (!old.range.Contains(i, j) || !inLayers(old, k)) AddToCell({i, j, k}, body);
    });
    current = next;
}

void BroadPhaseGrid::Remove(PhysBody* body) {
    GridRegistration& current = RegistrationOf(body);
    if (current.grid != this) return;
    if (current.k0 == kTallLayer) --tallBodies;
    ForEachKey(current.range, current.k0, current.k1, [&](int i, int j, int k) {
        RemoveFromCell({i, j, k}, body);
    });
    // Cleared so IsRegistered reports false and the next Update files the body afresh.
    current = GridRegistration{};
}

void BroadPhaseGrid::CollectPairs(const Bounds& rectangle, std::vector<PhysBody*>& out) const {
    ForEachCandidate(rectangle, [&](PhysBody* body) { out.push_back(body); });
}

bool BroadPhaseGrid::IsRegistered(const PhysBody* body) const {
    return RegistrationOf(body).grid == this;
}

CellRange BroadPhaseGrid::RegisteredCells(const PhysBody* body) const {
    const GridRegistration& registration = RegistrationOf(body);
    // An unregistered body gets a default CellRange.
    return registration.grid == this ? registration.range : CellRange{};
}

}  // namespace Physics
