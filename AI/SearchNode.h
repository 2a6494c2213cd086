#pragma once
// The nodes of one A* search and the table that finds a node by its cell.
#include <cstdint>
#include <deque>
#include <vector>

#include "AI/SearchSpace.h"
#include "util/GeometryVector.h"

namespace AI {

struct Node {
    float x = 0.0f, y = 0.0f, z = 0.0f;  // the cell
    float h = 0.0f;                      // heuristic
    float g = 0.0f;                      // cost from the start
    float f = 90000.0f;                  // ordering key
    const Node* parent = nullptr;        // none for the start node
    std::uint32_t number = 0;            // creation number within the search, start 0

    GridCell Cell() const { return {int(x), int(y), int(z)}; }
    Geometry::Vector3 CellVector() const { return {x, y, z}; }
    // h = the straight distance to the goal cell + overestimate.
    void ComputeHeuristic(const Geometry::Vector3& goalCell, float overestimate);
};

// Every node made for one search, in creation order, found by cell through an
// open-addressing hash (its first size is HashTableSize, and it grows).
class NodeTable {
public:
    explicit NodeTable(int bucketHint);
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;

    Node* Find(const GridCell& cell);
    const Node* Find(const GridCell& cell) const;
    // Adds a node for a cell that has none yet; the reference stays valid
    // for the table's life.
    Node& Add(const Node& node);

    std::size_t Size() const { return nodes.size(); }
    const std::deque<Node>& Nodes() const { return nodes; }

private:
    static std::uint64_t Key(const GridCell& cell);
    std::size_t Slot(std::uint64_t key) const;
    void Grow();

    std::deque<Node> nodes;
    std::vector<std::uint64_t> slotKeys;
    std::vector<std::uint32_t> slotNodes;  // 1 + index into nodes, 0 for an empty slot
    std::size_t mask = 0;
};

}  // namespace AI
