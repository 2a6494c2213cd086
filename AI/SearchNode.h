#pragma once
// The nodes of one A* search and the table that finds a node by its cell.
#include <cstdint>
#include <memory>
#include <unordered_map>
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

// Every node made for one search, in creation order, found by its cell. Nodes
// inside the grid hang off their (x, z) column, so the neighbours a search
// looks up lie close together in memory; the rare node outside the grid goes
// into a hash map whose first size is HashTableSize. A table is emptied in
// constant time and keeps its memory, so the scheduler reuses tables from one
// search to the next.
class NodeTable {
public:
    explicit NodeTable(int bucketHint);
    NodeTable(const NodeTable&) = delete;
    NodeTable& operator=(const NodeTable&) = delete;

    // Forgets every node and fits the table to a grid of width x depth
    // columns; references handed out before become invalid.
    void Clear(int width, int depth);

    Node* Find(const GridCell& cell);
    const Node* Find(const GridCell& cell) const;

    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // For the search's inner loop: the number of the cell's node (kNone for
    // none) with its g, read without touching the node when it is the newest
    // of its column, which it nearly always is.
    std::uint32_t FindCost(const GridCell& cell, float& g) const {
        if (InGrid(cell)) {
            const ColumnHead& head = columns[static_cast<std::size_t>(cell.x + cell.z * width)];
            if (head.generation != generation) return kNone;
            if (head.firstY == cell.y) {
                g = head.firstG;
                return head.first - 1;
            }
        }
        return FindCostSlowly(cell, g);
    }
    // The same for a cell of the grid given by its column (x + z * width of
    // the grid the table was fitted to) and row.
    std::uint32_t FindCostInColumn(std::size_t column, int y, float& g) const {
        const ColumnHead& head = columns[column];
        if (head.generation != generation) return kNone;
        if (head.firstY == y) {
            g = head.firstG;
            return head.first - 1;
        }
        return FindCostSlowly({static_cast<int>(column % std::size_t(width)), y,
                               static_cast<int>(column / std::size_t(width))},
                              g);
    }
    // Whether the table was fitted to a grid of this width and depth.
    bool Fits(int gridWidth, int gridDepth) const {
        return gridWidth == width && gridDepth == depth;
    }
    // Sets a node's g; the only way to change g once the node is added.
    void SetCost(std::uint32_t number, float g);
    static constexpr std::size_t kNoColumn = ~std::size_t{0};
    // Adds a node for a cell that has none yet; the reference stays valid
    // until the table is cleared. `column` is the cell's column
    // (x + z * width) when the caller knows it.
    Node& Add(const Node& node, std::size_t column = kNoColumn);

    std::size_t Size() const { return count; }
    // Empties the table and gives back the node memory beyond room for
    // `nodes`; the column heads stay, so the next search over the same grid
    // finds its table ready.
    void Trim(std::size_t nodes);
    // Makes room for `nodes` without allocating later.
    void Reserve(std::size_t nodes);
    // The nodes the table has room for without allocating.
    std::size_t Capacity() const { return nextInColumn.size(); }
    // The nodes in creation order: At(n) has number n.
    const Node& At(std::size_t index) const {
        return chunks[index / kChunkSize][index % kChunkSize];
    }
    Node& At(std::size_t index) { return chunks[index / kChunkSize][index % kChunkSize]; }

private:
    static constexpr std::size_t kChunkSize = 4096;
    struct ColumnHead {
        std::uint32_t generation = 0;  // the head is valid when it equals the table's
        std::uint32_t first = 0;       // 1 + index of the newest node in the column, 0 for none
        int firstY = 0;                // that node's row and g, kept beside the link so
        float firstG = 0.0f;           // that neighbours are compared in one cache line
    };

    bool InGrid(const GridCell& cell) const {
        return cell.x >= 0 && cell.x < width && cell.z >= 0 && cell.z < depth;
    }
    static std::uint64_t Key(const GridCell& cell);
    std::uint32_t FindCostSlowly(const GridCell& cell, float& g) const;

    std::vector<std::unique_ptr<Node[]>> chunks;
    std::vector<std::uint32_t> nextInColumn;  // per node: 1 + index of the next, 0 for none
    std::size_t count = 0;
    std::vector<ColumnHead> columns;
    int width = 0, depth = 0;
    std::uint32_t generation = 1;
    std::unordered_map<std::uint64_t, std::uint32_t> outside;
};

}  // namespace AI
