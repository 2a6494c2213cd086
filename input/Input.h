#pragma once
// Keyboard and mouse as input events. The window's key, button and motion
// events are collected as they arrive; once a frame OnUpdate takes the
// collected state (as a device poll would), steps every binding of
// Config/Input.ini and queues "ItvIsPressed", "ItvIsHeld", "ItvIsReleased",
// "ItvMoveDir", "ItvMouseMove" and "ItvAsciiKey". The human view owns it and
// updates it from its own update; no process manager runs it.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "input/InputBinding.h"
#include "input/KeyCodes.h"
#include "platform/gfx/DeviceTypes.h"
#include "processes/IProcess.h"
#include "util/Console.h"
#include "util/GeometryVector.h"

namespace Input {

// The mouse as one poll sees it: movement since the previous poll (x, y and
// wheel; a wheel notch is 120) and the four buttons (bit 0x80 = down).
struct MouseState {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    std::array<uint8_t, kMouseButtonCount> buttons{};
};

class Input : public ProcessSystem::IProcess {
public:
    static constexpr const char* kBindingsPath = "Config/Input.ini";
    static constexpr int32_t kWheelNotch = 120;

    // Registers the console command "reloadinput".
    explicit Input(std::string bindingsPath = kBindingsPath);
    ~Input() override;

    // Takes the window's events from now on, holds the mouse, then loads the
    // bindings and clears the state.
    void InitDevices(Platform::WindowHandle window);
    void LoadBindings();
    void OnUpdate(int ms) override;

    // The held ("exclusive") mouse is SDL's relative mouse mode: the system
    // cursor is hidden and only movement is reported. Each keeps the state as
    // it was when SDL refuses.
    bool SetMouseExclusive();
    bool SetMouseShared();
    bool IsMouseExclusive() const { return mouseExclusive; }
    void ResetState();

    // One event of the window; the application's message pump hands every
    // event to the current Input.
    void OnSystemEvent(const SDL_Event& event);
    // The Input that takes the window's events; null when there is none.
    static Input* Current() { return current; }

    const std::vector<InputBinding>& GetBindings() const { return bindings; }
    const std::array<uint8_t, kKeyCount>& GetKeys() const { return keys; }
    const MouseState& GetMouseState() const { return mouseState; }

private:
    // Takes what arrived since the previous poll.
    void Poll();
    // The held mouse's motion is measured from the middle of the window
    // (where SDL's warp mode puts the pointer back after each motion). A
    // window that took a new size or place has a new middle; unless SDL is
    // told, the first motion after it is measured from the old one.
    void RecentreHeldMouse();
    bool IsDown(const InputBinding& binding) const;
    int AsciiOfLowestKey() const;

    std::string bindingsPath;
    Platform::WindowHandle window = nullptr;
    // As the last poll saw them.
    std::array<uint8_t, kKeyCount> keys{};
    MouseState mouseState;
    // As the window's events leave them.
    std::array<uint8_t, kKeyCount> liveKeys{};
    MouseState liveMouse;
    // Keys and buttons pressed since the last poll. A tap that went down and
    // up again between two polls still reads as down at the next one, so no
    // press is lost to a slow frame or a quick click.
    std::array<uint8_t, kKeyCount> pressedKeys{};
    std::array<uint8_t, kMouseButtonCount> pressedButtons{};
    bool mouseExclusive = false;
    std::vector<InputBinding> bindings;
    Utility::ConsoleRegistrations console;

    static Input* current;
};

// The direction that the held movement bindings give: "UP" z + 1, "BACK"
// z - 1, "LEFT" x + 1 (the screen's left), "RIGHT" x - 1; normalised unless
// zero.
Geometry::Vector3 MoveDirection(const std::vector<InputBinding>& bindings);

}  // namespace Input
