#pragma once
// Uniform grid over the horizontal (x-z) plane: each body is registered in the cells its bounding
// rectangle covers, and a query returns the bodies of the cells a rectangle covers.
//
// Inside, each cell keeps its bodies in layers of height: a query returns only the layers that
// its own height reaches (with a margin of the largest contact tolerance), so the boxes high up a
// pile are not handed to the boxes at its foot, which could never touch them.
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
    static constexpr float kLayerHeight = 2.0f;
    // Reaches past the height of a query: the largest tolerance of a contact test.
    static constexpr float kLayerMargin = 0.1f;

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

    bool IsRegistered(const PhysBody* body) const;
    CellRange RegisteredCells(const PhysBody* body) const;
    float CellSize() const { return cellSize; }

private:
    struct Layers {
        int k0 = 0, k1 = -1;
        bool Contains(int k) const { return k >= k0 && k <= k1; }
        bool operator==(const Layers& o) const { return k0 == o.k0 && k1 == o.k1; }
    };
    struct Registration {
        CellRange range;
        Layers layers;
    };
    struct Key {
        int i, j, k;
        bool operator==(const Key& o) const { return i == o.i && j == o.j && k == o.k; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const {
            return static_cast<std::size_t>(key.i) * 73856093u ^
                   static_cast<std::size_t>(key.j) * 19349663u ^
                   static_cast<std::size_t>(key.k) * 83492791u;
        }
    };

    Layers LayersOf(float minY, float maxY) const;
    void AddToCell(const Key& key, PhysBody* body);
    void RemoveFromCell(const Key& key, PhysBody* body);

    float cellSize;
    std::unordered_map<Key, std::vector<PhysBody*>, KeyHash> cells;
    std::unordered_map<const PhysBody*, Registration> registrations;
};

}  // namespace Physics
