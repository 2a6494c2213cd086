#pragma once
// Config/Input.ini names keys by their DirectInput key codes (0..255) and
// mouse buttons by their DirectInput button numbers (0 left, 1 right,
// 2 middle, 3 the first side button). These tables translate both to SDL.
#include <SDL.h>

#include <cstdint>

namespace Input {

constexpr int kKeyCount = 256;
constexpr int kMouseButtonCount = 4;

// SDL_SCANCODE_UNKNOWN for a code outside 0..255 or one without a key.
SDL_Scancode ScancodeFromKeyCode(int keyCode);
// -1 for a scancode that no key code names.
int KeyCodeFromScancode(SDL_Scancode scancode);
// The button number of an SDL mouse button; -1 past the fourth button.
int MouseButtonFromSdl(uint8_t sdlButton);

}  // namespace Input
