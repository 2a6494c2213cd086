#include "physics/BroadPhaseGrid.h"

#include <algorithm>
#include <cmath>

namespace Physics {

namespace {

// Keeps far-away bodies from overflowing the cell index.
int ToCell(float value) {
    constexpr float kLimit = 1e9f;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

template <class Visit>
void ForEachKey(const CellRange& r, int k0, int k1, Visit visit) {
    for (int i = r.i0; i <= r.i1; ++i) {
        for (int j = r.j0; j <= r.j1; ++j) {
            for (int k = k0; k <= k1; ++k) visit(i, j, k);
        }
    }
}

}  // namespace

BroadPhaseGrid::BroadPhaseGrid(float cellSize) : cellSize(cellSize > 0.0f ? cellSize : 6.0f) {}

CellRange BroadPhaseGrid::CellsOf(const Bounds& r) const {
    CellRange range;
    range.i0 = ToCell(std::floor(r.min.x / cellSize));
    range.i1 = ToCell(std::floor(r.max.x / cellSize));
    range.j0 = ToCell(std::ceil(r.min.z / cellSize));
    range.j1 = ToCell(std::ceil(r.max.z / cellSize));
    return range;
}

BroadPhaseGrid::Layers BroadPhaseGrid::LayersOf(float minY, float maxY) const {
    return {ToCell(std::floor(minY / kLayerHeight)), ToCell(std::floor(maxY / kLayerHeight))};
}

void BroadPhaseGrid::AddToCell(const Key& key, PhysBody* body) {
    cells[key].push_back(body);
}

void BroadPhaseGrid::RemoveFromCell(const Key& key, PhysBody* body) {
    const auto cell = cells.find(key);
    if (cell == cells.end()) return;
    std::vector<PhysBody*>& list = cell->second;
    const auto found = std::find(list.begin(), list.end(), body);
    if (found == list.end()) return;
    *found = list.back();
    list.pop_back();
    if (list.empty()) cells.erase(cell);
}

void BroadPhaseGrid::Update(PhysBody* body, const Bounds& rectangle) {
    const Registration next{CellsOf(rectangle), LayersOf(rectangle.min.y, rectangle.max.y)};
    const auto found = registrations.find(body);
    if (found == registrations.end()) {
        ForEachKey(next.range, next.layers.k0, next.layers.k1, [&](int i, int j, int k) {
            AddToCell({i, j, k}, body);
        });
        registrations.emplace(body, next);
        return;
    }
    const Registration old = found->second;
    if (old.range == next.range && old.layers == next.layers) return;
    ForEachKey(old.range, old.layers.k0, old.layers.k1, [&](int i, int j, int k) {
        if (!next.range.Contains(i, j) || !next.layers.Contains(k)) RemoveFromCell({i, j, k}, body);
    });
    ForEachKey(next.range, next.layers.k0, next.layers.k1, [&](int i, int j, int k) {
        if (!old.range.Contains(i, j) || !old.layers.Contains(k)) AddToCell({i, j, k}, body);
    });
    found->second = next;
}

void BroadPhaseGrid::Remove(PhysBody* body) {
    const auto found = registrations.find(body);
    if (found == registrations.end()) return;
    const Registration old = found->second;
    ForEachKey(old.range, old.layers.k0, old.layers.k1, [&](int i, int j, int k) {
        RemoveFromCell({i, j, k}, body);
    });
    registrations.erase(found);
}

void BroadPhaseGrid::CollectPairs(const Bounds& rectangle, std::vector<PhysBody*>& out) const {
    const CellRange range = CellsOf(rectangle);
    const Layers layers = LayersOf(rectangle.min.y - kLayerMargin, rectangle.max.y + kLayerMargin);
    ForEachKey(range, layers.k0, layers.k1, [&](int i, int j, int k) {
        const auto cell = cells.find({i, j, k});
        if (cell != cells.end()) out.insert(out.end(), cell->second.begin(), cell->second.end());
    });
}

bool BroadPhaseGrid::IsRegistered(const PhysBody* body) const {
    return registrations.count(body) != 0;
}

CellRange BroadPhaseGrid::RegisteredCells(const PhysBody* body) const {
    const auto found = registrations.find(body);
    return found == registrations.end() ? CellRange{} : found->second.range;
}

}  // namespace Physics
