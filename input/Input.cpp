/*
 * Turns SDL window events into per-frame input events. OnSystemEvent, fed by the message pump,
 * writes the live key and mouse state and latches presses. OnUpdate calls Poll to take a snapshot
 * of both, steps each binding's state, and queues the pressed, held and released events, the move
 * direction, the mouse motion and an ASCII key. InitDevices must run first so that current names
 * this object and the bindings are loaded.
 */
#include "input/Input.h"

#include <utility>

#include "events/EventManager.h"
#include "events/InputEvents.h"
#include "util/Geometry.h"

namespace Input {

namespace {
constexpr uint8_t kDown = 0x80;
}

Input* Input::current = nullptr;

Input::Input(std::string path)
    : IProcess(ProcessSystem::PROCESS_GAME), bindingsPath(std::move(path)) {
    console.RegisterCommand("reloadinput", Utility::ConsoleFunctionImpl::ConsoleFunctionWrapper(
                                               [this] { LoadBindings(); }));
}

Input::~Input() {
    // The static is cleared only if it still names this object, so destroying an older Input
    // leaves a newer one current.
    if (current == this) current = nullptr;
    if (mouseExclusive) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void Input::InitDevices(Platform::WindowHandle mainWindow) {
    window = mainWindow;
    current = this;
    // The result is ignored: if SDL refuses relative mode, mouseExclusive stays false and input
    // still works.
    SetMouseExclusive();
    LoadBindings();
    ResetState();
}

void Input::LoadBindings() {
    bindings = ReadBindings(bindingsPath);
}

bool Input::SetMouseExclusive() {
    if (window == nullptr || SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return false;
    mouseExclusive = true;
    return true;
}

bool Input::SetMouseShared() {
    if (window == nullptr || SDL_SetRelativeMouseMode(SDL_FALSE) != 0) return false;
    mouseExclusive = false;
    return true;
}

void Input::RecentreHeldMouse() {
    if (!mouseExclusive || window == nullptr) return;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_WarpMouseInWindow(window, width / 2, height / 2);
}

void Input::ResetState() {
    keys.fill(0);
    liveKeys.fill(0);
    pressedKeys.fill(0);
    mouseState = MouseState();
    liveMouse = MouseState();
    pressedButtons.fill(0);
}

void Input::OnSystemEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = KeyCodeFromScancode(event.key.keysym.scancode);
            // A scancode with no key code gives -1 and is dropped, so the index stays within
            // 0..kKeyCount-1.
            if (code < 0) break;
            liveKeys[code] = event.type == SDL_KEYDOWN ? kDown : 0;
            pressedKeys[code] |= liveKeys[code];
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = MouseButtonFromSdl(event.button.button);
            if (button < 0) break;
            liveMouse.buttons[button] = event.type == SDL_MOUSEBUTTONDOWN ? kDown : 0;
            pressedButtons[button] |= liveMouse.buttons[button];
            break;
        }
        case SDL_MOUSEMOTION:
            // Motion adds up until Poll zeroes it, so mouseState holds the total movement since
            // the previous frame.
            liveMouse.x += event.motion.xrel;
            liveMouse.y += event.motion.yrel;
            break;
        case SDL_MOUSEWHEEL: {
            // When SDL marks the wheel as flipped, its y is reversed; negating turns it back, so
            // one notch away from the user adds 120 to z.
            const int32_t notches =
                event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            liveMouse.z += notches * kWheelNotch;
            break;
        }
        case SDL_WINDOWEVENT:
            // Keys and buttons count only while the window has the focus.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Only keys and buttons are cleared, not motion, so every held binding reads up at
                // the next poll and steps to Released.
                liveKeys.fill(0);
                pressedKeys.fill(0);
                liveMouse.buttons.fill(0);
                pressedButtons.fill(0);
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       event.window.event == SDL_WINDOWEVENT_MOVED) {
                RecentreHeldMouse();
            }
            break;
        default:
            break;
    }
}

void Input::Poll() {
    // A key reads down if it is down now or was pressed at any time since the last poll.
    for (int code = 0; code < kKeyCount; ++code) keys[code] = liveKeys[code] | pressedKeys[code];
    mouseState = liveMouse;
    for (int button = 0; button < kMouseButtonCount; ++button) {
        mouseState.buttons[button] |= pressedButtons[button];
    }
    // Latches and motion start over for the next frame; the live key and button arrays carry on,
    // because they follow the current up or down state.
    pressedKeys.fill(0);
    pressedButtons.fill(0);
    liveMouse.x = liveMouse.y = liveMouse.z = 0;
}

bool Input::IsDown(const InputBinding& binding) const {
    if (binding.device == Device::Keyboard) {
        // Codes are range-checked again, so a binding built by hand cannot index past either
        // array; any device other than Keyboard is read as the mouse.
        return binding.code >= 0 && binding.code < kKeyCount && (keys[binding.code] & kDown) != 0;
    }
    return binding.code >= 0 && binding.code < kMouseButtonCount &&
           (mouseState.buttons[binding.code] & kDown) != 0;
}

namespace {

// The character of a key under the current layout; without one (no video
// started) the US layout's letters, digits and space.
char AsciiOfScancode(SDL_Scancode scancode) {
    SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
    if (key == SDLK_UNKNOWN) {
        if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
            // This relies on SDL's scancodes for A..Z and for 1..9 being consecutive, as the
            // SDL_Scancode enum defines them.
            key = 'a' + (scancode - SDL_SCANCODE_A);
        } else if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
            key = '1' + (scancode - SDL_SCANCODE_1);
        } else if (scancode == SDL_SCANCODE_0) {
            key = '0';
        } else if (scancode == SDL_SCANCODE_SPACE) {
            key = ' ';
        }
    }
    return key >= 32 && key < 127 ? static_cast<char>(key) : 0;
}

}  // namespace

// -1 when no key is down.
int Input::AsciiOfLowestKey() const {
    for (int code = 0; code < kKeyCount; ++code) {
        // Only the lowest-numbered down key counts; if it has no printable character the result is
        // 0, not -1, and OnUpdate still queues it.
        if ((keys[code] & kDown) != 0) return AsciiOfScancode(ScancodeFromKeyCode(code));
    }
    return -1;
}

void Input::OnUpdate(int) {
    using namespace EventSystem;
    Poll();
    for (InputBinding& binding : bindings) {
        // A key down for three frames and then up steps through Pressed, Held, Held, Released,
        // then Idle.
        binding.state = StepBinding(binding.state, IsDown(binding));
        switch (binding.state) {
            case BindingState::Pressed:
                SafeQueueEvent(new EventIsPressed(binding.action));
                break;
            case BindingState::Held:
                SafeQueueEvent(new EventIsHeld(binding.action));
                break;
            case BindingState::Released:
                SafeQueueEvent(new EventIsReleased(binding.action));
                break;
            case BindingState::Idle:
                break;
        }
    }
    SafeQueueEvent(new EventMoveDir(MoveDirection(bindings)));
    SafeQueueEvent(new EventMouseMove(mouseState.x, mouseState.y, mouseState.z));
    const int ascii = AsciiOfLowestKey();
    if (ascii >= 0) SafeQueueEvent(new EventAsciiKey(static_cast<char>(ascii)));
}

Geometry::Vector3 MoveDirection(const std::vector<InputBinding>& bindings) {
    Geometry::Vector3 direction{0.0f, 0.0f, 0.0f};
    for (const InputBinding& binding : bindings) {
        if (!binding.IsHeld()) continue;
        if (binding.action == "UP") {
            direction.z += 1.0f;
        } else if (binding.action == "BACK") {
            direction.z -= 1.0f;
        } else if (binding.action == "LEFT") {
            direction.x += 1.0f;
        } else if (binding.action == "RIGHT") {
            direction.x -= 1.0f;
        }
    }
    // UP and LEFT held together give about (0.707, 0, 0.707); opposite keys cancel to a zero
    // vector.
    Geometry::TryNormalize(direction);
    return direction;
}

}  // namespace Input
