#include "AI/SearchNode.h"

#include <cmath>

namespace AI {

void Node::ComputeHeuristic(const Geometry::Vector3& goalCell, float overestimate) {
    const float dx = goalCell.x - x;
    const float dy = goalCell.y - y;
    const float dz = goalCell.z - z;
    h = std::sqrt(dx * dx + dy * dy + dz * dz) + overestimate;
}

NodeTable::NodeTable(int bucketHint) {
    outside.reserve(static_cast<std::size_t>(bucketHint > 0 ? bucketHint : 1));
}

void NodeTable::Clear(int newWidth, int newDepth) {
    count = 0;
    outside.clear();
    const std::size_t size = static_cast<std::size_t>(newWidth > 0 ? newWidth : 0) *
                             static_cast<std::size_t>(newDepth > 0 ? newDepth : 0);
    if (newWidth != width || newDepth != depth || ++generation == 0) {
        width = newWidth;
        depth = newDepth;
        columns.assign(size, ColumnHead{});
        generation = 1;
    }
}

std::uint64_t NodeTable::Key(const GridCell& cell) {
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
    if (head.generation != generation) return nullptr;
    for (std::uint32_t link = head.first; link != 0; link = nextInColumn[link - 1]) {
        const Node& node = At(link - 1);
        if (int(node.y) == cell.y) return &node;
    }
    return nullptr;
}

Node* NodeTable::Find(const GridCell& cell) {
    return const_cast<Node*>(static_cast<const NodeTable&>(*this).Find(cell));
}

Node& NodeTable::Add(const Node& node) {
    if (count / kChunkSize >= chunks.size()) chunks.push_back(std::make_unique<Node[]>(kChunkSize));
    if (nextInColumn.size() <= count) nextInColumn.resize(count + 1);
    const auto index = static_cast<std::uint32_t>(count);
    Node& stored = At(index);
    stored = node;
    ++count;

    const GridCell cell = node.Cell();
    nextInColumn[index] = 0;
    if (!InGrid(cell)) {
        outside.emplace(Key(cell), index);
        return stored;
    }
    ColumnHead& head = columns[static_cast<std::size_t>(cell.x + cell.z * width)];
    if (head.generation != generation) head = {generation, 0};
    nextInColumn[index] = head.first;
    head.first = index + 1;
    return stored;
}

}  // namespace AI
