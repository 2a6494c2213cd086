/*
 * Moves speech bubbles apart, nearest speaker first. Boxes are visited in order of distance (the
 * sort is stable, so equal distances keep their input order). Each box is raised above the first
 * already-placed box it overlaps until it overlaps none, and only then joins the placed set.
 */
#include "gameviews/BubbleLayout.h"

#include <algorithm>
#include <numeric>

namespace GameLogicView {

namespace {

constexpr float kGap = 0.01f;

// The comparisons are strict, so boxes whose edges only touch do not count as overlapping.
bool Overlap(const BubbleBox& a, const BubbleBox& b) {
    return a.x - a.left < b.x + b.right && b.x - b.left < a.x + a.right &&
           a.y - a.above < b.y + b.below && b.y - b.above < a.y + a.below;
}

}  // namespace

void SeparateBubbles(std::vector<BubbleBox>& boxes) {
    std::vector<size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&boxes](size_t a, size_t b) { return boxes[a].distance < boxes[b].distance; });
    std::vector<size_t> placed;
    for (const size_t index : order) {
        BubbleBox& box = boxes[index];
        // Each rise clears one placed box and only goes up, so this ends.
        for (size_t tries = 0; tries <= placed.size(); ++tries) {
            const auto blocking = std::find_if(placed.begin(), placed.end(), [&](size_t other) {
                return Overlap(box, boxes[other]);
            });
            if (blocking == placed.end()) break;
            const BubbleBox& other = boxes[*blocking];
            // Puts the box's bottom a gap above the other box's top. For example, with other.y
            // 0.5, other.above 0.05 and box.below 0.04, the new y is 0.40.
            box.y = other.y - other.above - kGap - box.below;
        }
        placed.push_back(index);
    }
}

}  // namespace GameLogicView
