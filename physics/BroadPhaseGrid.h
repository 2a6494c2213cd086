#pragma once
// Uniform grid over the horizontal (x-z) plane: each body is registered in the cells its bounding
// rectangle covers, and a query returns the bodies of the cells a rectangle covers.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "physics/BoxShape.h"

namespace Physics {

class PhysBody;

// Cell range of a rectangle: i over x, j over z, both inclusive.
struct CellRange {
    int i0 = 0, i1 = -1, j0 = 0, j1 = -1;

    bool operator==(const CellRange& o) const {
        return i0 == o.i0 && i1 == o.i1 && j0 == o.j0 && j1 == o.j1;
    }
    bool Contains(int i, int j) const { return i >= i0 && i <= i1 && j >= j0 && j <= j1; }
};

class BroadPhaseGrid {
public:
    explicit BroadPhaseGrid(float cellSize = 6.0f);
    BroadPhaseGrid(const BroadPhaseGrid&) = delete;
    BroadPhaseGrid& operator=(const BroadPhaseGrid&) = delete;

    // i from floor(min.x / size) to floor(max.x / size), j from ceil(min.z / size) to
    // ceil(max.z / size); y plays no part.
    CellRange CellsOf(const Bounds& rectangle) const;

    // Registers the body in exactly the cells that cover the rectangle.
    void Update(PhysBody* body, const Bounds& rectangle);
    void Remove(PhysBody* body);
    // Appends the bodies of every cell the rectangle covers, cell after cell; a body standing in
    // several of them appears several times.
    void CollectPairs(const Bounds& rectangle, std::vector<PhysBody*>& out) const;

    bool IsRegistered(const PhysBody* body) const;
    CellRange RegisteredCells(const PhysBody* body) const;
    float CellSize() const { return cellSize; }
    std::size_t CellCount() const { return cells.size(); }

private:
    struct Registration {
        CellRange range;
    };
    static uint64_t Key(int i, int j) {
        return (static_cast<uint64_t>(static_cast<uint32_t>(i)) << 32) | static_cast<uint32_t>(j);
    }
    void AddToCell(int i, int j, PhysBody* body);
    void RemoveFromCell(int i, int j, PhysBody* body);

    float cellSize;
    std::unordered_map<uint64_t, std::vector<PhysBody*>> cells;
    std::unordered_map<const PhysBody*, Registration> registrations;
};

}  // namespace Physics
