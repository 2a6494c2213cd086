/*
 * Stores the nodes of one A* search in fixed 4096-node chunks, so a node never moves and
 * references stay valid as the table grows. Nodes inside the grid are chained per (x, z) column
 * through nextInColumn, newest first, and each column head caches the newest node's row and g so
 * FindCost usually answers without reading a node; nodes outside the grid are found through a hash
 * map of packed coordinates. A generation number stamped into the heads lets Clear and Trim empty
 * the table without touching them.
 */
#include "AI/SearchNode.h"

#include <cmath>

namespace AI {

void Node::ComputeHeuristic(const Geometry::Vector3& goalCell, float overestimate) {
    const float dx = goalCell.x - x;
    const float dy = goalCell.y - y;
    const float dz = goalCell.z - z;
    // A node at (0, 0, 0) with goal cell (3, 4, 0) and overestimate 1 gets h = 5 + 1 = 6.
    h = std::sqrt(dx * dx + dy * dy + dz * dz) + overestimate;
}

NodeTable::NodeTable(int bucketHint) {
    // The hint sizes the outside map; 0 or less becomes 1.
    outside.reserve(static_cast<std::size_t>(bucketHint > 0 ? bucketHint : 1));
}

void NodeTable::Clear(int newWidth, int newDepth) {
    count = 0;
    outside.clear();
    const std::size_t size = static_cast<std::size_t>(newWidth > 0 ? newWidth : 0) *
                             static_cast<std::size_t>(newDepth > 0 ? newDepth : 0);
    // Raising the generation makes every head stale at once; the heads are rebuilt only when the
    // size changes or the generation wraps to 0, because fresh heads hold 0 and would otherwise
    // look current. Node chunks stay for reuse.
    if (newWidth != width || newDepth != depth || ++generation == 0) {
        width = newWidth;
        depth = newDepth;
        columns.assign(size, ColumnHead{});
        generation = 1;
    }
}

void NodeTable::Reserve(std::size_t nodes) {
    while (nextInColumn.size() < nodes) {
        // Chunks are added whole and never reallocated, and nextInColumn grows with them, so
        // Capacity is always a multiple of 4096.
        chunks.push_back(std::make_unique<Node[]>(kChunkSize));
        nextInColumn.resize(chunks.size() * kChunkSize);
    }
}

void NodeTable::Trim(std::size_t nodes) {
    count = 0;
    outside.clear();
    if (++generation == 0) {
        columns.assign(columns.size(), ColumnHead{});
        generation = 1;
    }
    // Keeps enough whole chunks for nodes: 5000 keeps 2 chunks (8192 nodes), 0 keeps none.
    const std::size_t keep = (nodes + kChunkSize - 1) / kChunkSize;
    if (chunks.size() <= keep) return;
    chunks.resize(keep);
    nextInColumn.resize(keep * kChunkSize);
    nextInColumn.shrink_to_fit();
}

std::uint64_t NodeTable::Key(const GridCell& cell) {
    // Each coordinate is shifted by 2^20 and cut to 21 bits, then packed at bits 0, 21 and 42, so
    // only coordinates from -1048576 to 1048575 get distinct keys.
    constexpr std::uint64_t kOffset = 1u << 20;
    constexpr std::uint64_t kMask = (1u << 21) - 1;
    return ((static_cast<std::uint64_t>(cell.x) + kOffset) & kMask) |
           (((static_cast<std::uint64_t>(cell.y) + kOffset) & kMask) << 21) |
           (((static_cast<std::uint64_t>(cell.z) + kOffset) & kMask) << 42);
}

const Node* NodeTable::Find(const GridCell& cell) const {
    if (!InGrid(cell)) {
        auto it = outside.find(Key(cell));
        return it == outside.end() ? nullptr : &At(it->second);
    }
    const ColumnHead& head = columns[static_cast<std::size_t>(cell.x + cell.z * width)];
    // A head from an earlier generation means the column has no node in this search, whatever its
    // links say.
    if (head.generation != generation) return nullptr;
    // Links are 1 + node index, 0 ending the chain; the column fixes x and z, so only the row is
    // compared.
    for (std::uint32_t link = head.first; link != 0; link = nextInColumn[link - 1]) {
        const Node& node = At(link - 1);
        if (int(node.y) == cell.y) return &node;
    }
    return nullptr;
}

Node* NodeTable::Find(const GridCell& cell) {
    return const_cast<Node*>(static_cast<const NodeTable&>(*this).Find(cell));
}

std::uint32_t NodeTable::FindCostSlowly(const GridCell& cell, float& g) const {
    if (!InGrid(cell)) {
        auto it = outside.find(Key(cell));
        if (it == outside.end()) return kNone;
        g = At(it->second).g;
        return it->second;
    }
    // Past the newest node of the column, which FindCost has looked at.
    const ColumnHead& head = columns[static_cast<std::size_t>(cell.x + cell.z * width)];
    // Starts at the link after the head's node, so it needs a current, non-empty head, which
    // FindCost and FindCostInColumn have checked; it returns the node's index.
    for (std::uint32_t link = nextInColumn[head.first - 1]; link != 0;
         link = nextInColumn[link - 1]) {
        const Node& node = At(link - 1);
        if (int(node.y) == cell.y) {
            g = node.g;
            return link - 1;
        }
    }
    return kNone;
}

void NodeTable::SetCost(std::uint32_t number, float g) {
    Node& node = At(number);
    node.g = g;
    const GridCell cell = node.Cell();
    if (!InGrid(cell)) return;
    ColumnHead& head = columns[static_cast<std::size_t>(cell.x + cell.z * width)];
    // Keeps the cached g of the column's newest node in step, or the fast path of FindCost would
    // return a stale cost.
    if (head.first == number + 1) head.firstG = g;
}

Node& NodeTable::Add(const Node& node, std::size_t column) {
    // When full, one more chunk is added; existing nodes stay where they are.
    if (count == nextInColumn.size()) Reserve(count + 1);
    const auto index = static_cast<std::uint32_t>(count++);
    Node& stored = At(index);
    stored = node;

    if (column == kNoColumn) {
        const GridCell cell = node.Cell();
        if (!InGrid(cell)) {
            // Nodes outside the grid are never chained; the map gives their index.
            nextInColumn[index] = 0;
            outside.emplace(Key(cell), index);
            return stored;
        }
        column = static_cast<std::size_t>(cell.x + cell.z * width);
    }
    ColumnHead& head = columns[column];
    // A stale head is not linked to, so the new node starts a fresh chain and links left from the
    // last search are never followed.
    nextInColumn[index] = head.generation == generation ? head.first : 0;
    head = {generation, index + 1, static_cast<int>(node.y), node.g};
    return stored;
}

}  // namespace AI
