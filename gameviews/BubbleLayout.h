#pragma once
// Speech bubbles that would cover each other move apart: the bubble of the
// nearest speaker keeps its place over the speaker's head, and each further
// one rises just above the bubbles already placed that it would overlap.
#include <vector>

namespace GameLogicView {

struct BubbleBox {
    float x = 0.0f, y = 0.0f;  // where the bubble's panel centres (window fractions)
    float left = 0.0f, right = 0.0f;  // its reach from x, tail and icon included
    float above = 0.0f, below = 0.0f;  // its reach from y
    float distance = 0.0f;             // of its speaker from the eye
};

// Moves the boxes' y so that no two overlap; the nearest keep their places.
void SeparateBubbles(std::vector<BubbleBox>& boxes);

}  // namespace GameLogicView
