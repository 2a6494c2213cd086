#pragma once
// One line of Config/Input.ini: an action name bound to a key or a mouse
// button, with the state it is in this frame.
#include <string>
#include <vector>

namespace Input {

enum class Device : int { Keyboard = 0, Mouse = 1 };
enum class BindingState : int { Pressed = 0, Held = 1, Released = 2, Idle = 3 };

struct InputBinding {
    std::string action;
    Device device = Device::Keyboard;
    int code = 0;  // key code 0..255 or mouse button 0..3
    BindingState state = BindingState::Idle;

    bool IsPressed() const { return state == BindingState::Pressed; }
    bool IsHeld() const { return state == BindingState::Held; }
    bool IsReleased() const { return state == BindingState::Released; }
};

// The state after a frame in which the bound key or button is down or up.
BindingState StepBinding(BindingState state, bool down);

// The leading decimal integer of an entry's value ("17 # W" gives 17); 0 when
// the value starts with no digit.
int ParseCode(const std::string& value);

// [DEV_KBD] then [DEV_MOUSE] of an input file, in file order. A code outside
// the device's range is left out and logged, so no binding can read past the
// key table or the mouse buttons.
std::vector<InputBinding> ReadBindings(const std::string& path);

}  // namespace Input
