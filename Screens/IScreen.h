#pragma once
// The base of every full-window layer of the user interface: the game screen,
// the HUD, the menus, the loading and closing screens. The human view keeps
// them in a stack, offers input from the top down and updates them from the
// bottom up every frame.
//
// The constructor reads [CONFIG] of the screen's INI file: showMouse shows or
// hides the game's cursor; with placeCursor the cursor moves to (mouseX,
// mouseY); an `effect` is played as the screen opens ("VtVCreateEffect").
//
// The stack tells a screen its place as it pushes it; a screen draws in the
// depth band of that place (ScreenDepth.h), so screens further up cover it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "events/IEvent.h"

namespace GameLogicView {

class IScreen {
public:
    IScreen(const std::string& iniPath, bool modal, bool placeCursor);
    virtual ~IScreen();
    IScreen(const IScreen&) = delete;
    IScreen& operator=(const IScreen&) = delete;

    // isTop is true for the top screen of the stack only.
    virtual void Update(uint32_t elapsedMs, bool isTop) = 0;
    virtual bool IsActive() const { return active; }
    // True when the screen handled the event.
    virtual bool OnEvent(const EventSystem::IEvent& event) = 0;

    const std::string& GetName() const { return name; }
    bool IsModal() const { return modal; }
    bool ShowsMouse() const { return showMouse; }
    float GetMouseX() const { return mouseX; }
    float GetMouseY() const { return mouseY; }
    void SetActive(bool isActive) { active = isActive; }

    // Its place in the stack, 0 at the bottom; moves what it draws into the
    // depth band of that place.
    void SetStackLevel(std::size_t level);
    std::size_t GetStackLevel() const { return stackLevel; }
    float GetDepthOffset() const;

protected:
    // The depth band changed: the screen moves what it draws by `offset`.
    virtual void OnDepthOffset(float /*offset*/) {}

    std::string name;
    bool active = true;
    bool modal = false;
    bool showMouse = false;
    float mouseX = 0.5f;
    float mouseY = 0.5f;
    std::size_t stackLevel = 0;
};

using IScreenPtr = std::shared_ptr<IScreen>;

}  // namespace GameLogicView
