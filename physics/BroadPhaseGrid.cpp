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

void BroadPhaseGrid::AddToCell(int i, int j, PhysBody* body) {
    cells[Key(i, j)].push_back(body);
}

void BroadPhaseGrid::RemoveFromCell(int i, int j, PhysBody* body) {
    const auto cell = cells.find(Key(i, j));
    if (cell == cells.end()) return;
    std::vector<PhysBody*>& list = cell->second;
    const auto found = std::find(list.begin(), list.end(), body);
    if (found == list.end()) return;
    *found = list.back();
    list.pop_back();
    if (list.empty()) cells.erase(cell);
}

void BroadPhaseGrid::Update(PhysBody* body, const Bounds& rectangle) {
    const CellRange next = CellsOf(rectangle);
    const auto found = registrations.find(body);
    if (found == registrations.end()) {
        for (int i = next.i0; i <= next.i1; ++i) {
            for (int j = next.j0; j <= next.j1; ++j) AddToCell(i, j, body);
        }
        registrations.emplace(body, Registration{next});
        return;
    }
    const CellRange old = found->second.range;
    if (old == next) return;
    for (int i = old.i0; i <= old.i1; ++i) {
        for (int j = old.j0; j <= old.j1; ++j) {
            if (!next.Contains(i, j)) RemoveFromCell(i, j, body);
        }
    }
    for (int i = next.i0; i <= next.i1; ++i) {
        for (int j = next.j0; j <= next.j1; ++j) {
            if (!old.Contains(i, j)) AddToCell(i, j, body);
        }
    }
    found->second.range = next;
}

void BroadPhaseGrid::Remove(PhysBody* body) {
    const auto found = registrations.find(body);
    if (found == registrations.end()) return;
    const CellRange old = found->second.range;
    for (int i = old.i0; i <= old.i1; ++i) {
        for (int j = old.j0; j <= old.j1; ++j) RemoveFromCell(i, j, body);
    }
    registrations.erase(found);
}

void BroadPhaseGrid::CollectPairs(const Bounds& rectangle, std::vector<PhysBody*>& out) const {
    const CellRange range = CellsOf(rectangle);
    for (int i = range.i0; i <= range.i1; ++i) {
        for (int j = range.j0; j <= range.j1; ++j) {
            const auto cell = cells.find(Key(i, j));
            if (cell != cells.end())
                out.insert(out.end(), cell->second.begin(), cell->second.end());
        }
    }
}

bool BroadPhaseGrid::IsRegistered(const PhysBody* body) const {
    return registrations.count(body) != 0;
}

CellRange BroadPhaseGrid::RegisteredCells(const PhysBody* body) const {
    const auto found = registrations.find(body);
    return found == registrations.end() ? CellRange{} : found->second.range;
}

}  // namespace Physics
