#pragma once
// Uniform grid over the horizontal (x-z) plane: each body is registered in the cells its bounding
// rectangle covers, and a query returns the bodies of the cells a rectangle covers.
//
// Inside, each cell keeps its bodies in layers of height: a query returns only the layers that
// its own height reaches (with a margin of the largest contact tolerance), so the boxes high up a
// pile are not handed to the boxes at its foot, which could never touch them. Tall bodies stand
// in every layer at once, in one cell of their own per column.
//
// The cells sit in an open-addressed table and each body carries its own registration, so the
// per-step upkeep and queries of the moving bodies cost no node-based hash lookups.
#include <cstdint>
#include <limits>
#include <vector>

#include "physics/BoxShape.h"

namespace Physics {

class PhysBody;
class BroadPhaseGrid;

// Cell range of a rectangle: i over x, j over z, both inclusive.
struct CellRange {
    int i0 = 0, i1 = -1, j0 = 0, j1 = -1;

    bool operator==(const CellRange& o) const {
        return i0 == o.i0 && i1 == o.i1 && j0 == o.j0 && j1 == o.j1;
    }
    bool Contains(int i, int j) const { return i >= i0 && i <= i1 && j >= j0 && j <= j1; }
};

// Where a body stands in a grid, kept in the body itself.
struct GridRegistration {
    const BroadPhaseGrid* grid = nullptr;  // none while unregistered
    CellRange range;
    int k0 = 0, k1 = -1;  // height layers, inclusive
};

class BroadPhaseGrid {
public:
    static constexpr float kLayerHeight = 2.0f;
    // Reaches past the height of a query: the largest tolerance of a contact test.
    static constexpr float kLayerMargin = 0.1f;
    // A body reaching through more layers than this (the level's boundary walls stand hundreds
    // of units high) is kept once per column, in a cell that every query of the column visits.
    static constexpr int kMaxLayers = 16;

    explicit BroadPhaseGrid(float cellSize = 6.0f);
    BroadPhaseGrid(const BroadPhaseGrid&) = delete;
    BroadPhaseGrid& operator=(const BroadPhaseGrid&) = delete;

    // i from floor(min.x / size) to floor(max.x / size), j from ceil(min.z / size) to
    // ceil(max.z / size).
    CellRange CellsOf(const Bounds& rectangle) const;

    // Registers the body in exactly the cells that cover the rectangle.
    void Update(PhysBody* body, const Bounds& rectangle);
    void Remove(PhysBody* body);
    // Appends the bodies of every cell the rectangle covers, cell after cell, from the layers
    // within reach of its height; a body standing in several of them appears several times.
    void CollectPairs(const Bounds& rectangle, std::vector<PhysBody*>& out) const;
    // Visits the same bodies in the same order as CollectPairs, without copying them out. The
    // visit must not change the grid.
    template <class Visit>
    void ForEachCandidate(const Bounds& rectangle, Visit visit) const;
    // The same when the caller already knows CellsOf(rectangle), e.g. from the registration of
    // a body just updated with that rectangle.
    template <class Visit>
    void ForEachCandidate(const CellRange& range, const Bounds& rectangle, Visit visit) const;

    bool IsRegistered(const PhysBody* body) const;
    CellRange RegisteredCells(const PhysBody* body) const;
    float CellSize() const { return cellSize; }
    // Cells that hold at least one body.
    std::size_t CellCount() const { return cells.size() - emptyCells; }

private:
    struct Key {
        int i, j, k;
        bool operator==(const Key& o) const { return i == o.i && j == o.j && k == o.k; }
    };
    struct Cell {
        Key key;
        std::vector<PhysBody*> bodies;
    };

    // The layer of the cells that hold tall bodies; below every real layer.
    static constexpr int kTallLayer = std::numeric_limits<int>::min();

    static std::size_t Hash(const Key& key);
    void LayersOf(float minY, float maxY, int& k0, int& k1) const;
    // The cell of the key, or null when no body was ever registered there.
    const std::vector<PhysBody*>* Find(const Key& key) const;
    std::vector<PhysBody*>& FindOrAdd(const Key& key, bool& created);
    void Rehash(std::size_t slotCount);
    void DropEmptyCells();
    void AddToCell(const Key& key, PhysBody* body);
    void RemoveFromCell(const Key& key, PhysBody* body);
    static GridRegistration& RegistrationOf(PhysBody* body);
    static const GridRegistration& RegistrationOf(const PhysBody* body);

    float cellSize;
    std::vector<Cell> cells;
    std::size_t emptyCells = 0;  // cells of the table that hold no body
    std::size_t tallBodies = 0;  // bodies registered in the tall layer
    // Open addressing with linear probing: index into cells plus one, 0 for a free slot.
    std::vector<uint32_t> slots;
};

inline std::size_t BroadPhaseGrid::Hash(const Key& key) {
    uint64_t h = static_cast<uint32_t>(key.i);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(key.j);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(key.k);
    h *= 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32);
}

inline const std::vector<PhysBody*>* BroadPhaseGrid::Find(const Key& key) const {
    const std::size_t mask = slots.size() - 1;
    for (std::size_t s = Hash(key) & mask;; s = (s + 1) & mask) {
        const uint32_t slot = slots[s];
        if (slot == 0) return nullptr;
        const Cell& cell = cells[slot - 1];
        if (cell.key == key) return &cell.bodies;
    }
}

template <class Visit>
void BroadPhaseGrid::ForEachCandidate(const Bounds& r, Visit visit) const {
    ForEachCandidate(CellsOf(r), r, visit);
}

template <class Visit>
void BroadPhaseGrid::ForEachCandidate(const CellRange& range, const Bounds& r, Visit visit) const {
    int k0 = 0;
    int k1 = -1;
    LayersOf(r.min.y - kLayerMargin, r.max.y + kLayerMargin, k0, k1);
    for (int i = range.i0; i <= range.i1; ++i) {
        for (int j = range.j0; j <= range.j1; ++j) {
            for (int k = k0; k <= k1; ++k) {
                const std::vector<PhysBody*>* cell = Find({i, j, k});
                if (cell == nullptr) continue;
                for (PhysBody* body : *cell) visit(body);
            }
            if (tallBodies == 0) continue;
            if (const std::vector<PhysBody*>* cell = Find({i, j, kTallLayer})) {
                for (PhysBody* body : *cell) visit(body);
            }
        }
    }
}

}  // namespace Physics
