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
    std::size_t capacity = 16;
    while (capacity < static_cast<std::size_t>(bucketHint > 0 ? bucketHint : 1) * 2) capacity *= 2;
    slotKeys.assign(capacity, 0);
    slotNodes.assign(capacity, 0);
    mask = capacity - 1;
}

std::uint64_t NodeTable::Key(const GridCell& cell) {
    // 21 bits per axis, offset so that cells just outside the grid fit too.
    constexpr std::uint64_t kOffset = 1u << 20;
    constexpr std::uint64_t kMask = (1u << 21) - 1;
    return ((static_cast<std::uint64_t>(cell.x) + kOffset) & kMask) |
           (((static_cast<std::uint64_t>(cell.y) + kOffset) & kMask) << 21) |
           (((static_cast<std::uint64_t>(cell.z) + kOffset) & kMask) << 42);
}

std::size_t NodeTable::Slot(std::uint64_t key) const {
    std::uint64_t hash = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(hash >> 20) & mask;
}

const Node* NodeTable::Find(const GridCell& cell) const {
    const std::uint64_t key = Key(cell);
    for (std::size_t slot = Slot(key);; slot = (slot + 1) & mask) {
        const std::uint32_t entry = slotNodes[slot];
        if (entry == 0) return nullptr;
        if (slotKeys[slot] == key) return &nodes[entry - 1];
    }
}

Node* NodeTable::Find(const GridCell& cell) {
    return const_cast<Node*>(static_cast<const NodeTable&>(*this).Find(cell));
}

Node& NodeTable::Add(const Node& node) {
    if ((nodes.size() + 1) * 2 > slotNodes.size()) Grow();
    nodes.push_back(node);
    const std::uint64_t key = Key(node.Cell());
    std::size_t slot = Slot(key);
    while (slotNodes[slot] != 0) slot = (slot + 1) & mask;
    slotKeys[slot] = key;
    slotNodes[slot] = static_cast<std::uint32_t>(nodes.size());
    return nodes.back();
}

void NodeTable::Grow() {
    const std::size_t capacity = slotNodes.size() * 2;
    slotKeys.assign(capacity, 0);
    slotNodes.assign(capacity, 0);
    mask = capacity - 1;
    for (std::size_t index = 0; index < nodes.size(); ++index) {
        const std::uint64_t key = Key(nodes[index].Cell());
        std::size_t slot = Slot(key);
        while (slotNodes[slot] != 0) slot = (slot + 1) & mask;
        slotKeys[slot] = key;
        slotNodes[slot] = static_cast<std::uint32_t>(index + 1);
    }
}

}  // namespace AI
