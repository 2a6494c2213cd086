#pragma once
// Depths in the screen-space layer, where the greater depth draws first and
// texts take their turns among the quads (Gfx TextMan). Each screen of the
// stack draws in a band of its own, so a screen pushed above another covers
// it whole: its quads and its captions. A menu file's z values (and the
// HUD's pouch, -1 to 0) stay within the band; a screen's captions stand in
// front of all its quads. The game's own texts (cues, speech bubbles,
// countdowns, the battery read-out) lie over the HUD and under any screen
// pushed above it.
#include <cstddef>

namespace GameLogicView {
namespace ScreenDepth {

inline constexpr float kBand = 10.0f;
// Captions of a screen, relative to its band.
inline constexpr float kCaptions = -2.0f;
// Texts of the game, under every band from the third screen on.
inline constexpr float kGameTexts = -kBand / 2.0f;
// Speech bubbles belong to the scene: under the HUD's score, markers and
// pouch (Config/hud.ini's z values run from 0.1 to 0.3), their lines just
// over their panels.
inline constexpr float kBubbles = 0.5f;
inline constexpr float kBubbleLines = 0.45f;

// The band of the screen at that place of the stack (0 at the bottom): the
// game screen and the screen right above it (the HUD, or a menu over the
// game behind the menus) share the first one.
inline float Offset(std::size_t level) {
    return level < 2 ? 0.0f : -kBand * static_cast<float>(level - 1);
}

}  // namespace ScreenDepth
}  // namespace GameLogicView
