/*
 * Sets up what every screen shares. The constructor applies [CONFIG] of the screen's own INI file
 * to the global mouse cursor and may queue an opening effect. SetStackLevel tells the subclass
 * when its depth band moves.
 */
#include "Screens/IScreen.h"

#include "INI/IniFile.h"
#include "Screens/ScreenDepth.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "input/MouseCursor.h"

namespace GameLogicView {

IScreen::IScreen(const std::string& iniPath, bool isModal, bool placeCursor)
    : name(iniPath), modal(isModal) {
    const Utility::IniFile ini(iniPath);
    ini.GetValue("CONFIG", "showMouse", showMouse);
    ini.GetValue("CONFIG", "mouseX", mouseX);
    ini.GetValue("CONFIG", "mouseY", mouseY);

    // With no cursor, showMouse is still kept for ShowsMouse.
    if (Input::MouseCursor* cursor = Input::MouseCursor::Get()) {
        cursor->SetVisible(showMouse);
        if (placeCursor && showMouse) {
            cursor->x = mouseX;
            cursor->y = mouseY;
        }
    }

    std::string effect;
    if (ini.GetValue("CONFIG", "effect", effect)) {
        EventSystem::SafeQueueEvent(new EventTypes::EventCreateEffect(
            effect, Geometry::Vector3{0, 0, 0}, Geometry::Vector3{0, 1, 0}, 0));
    }
}

IScreen::~IScreen() = default;

// The constructor never calls OnDepthOffset, so subclasses must read GetDepthOffset themselves
// when they first place what they draw.
void IScreen::SetStackLevel(std::size_t level) {
    const float before = GetDepthOffset();
    stackLevel = level;
    // OnDepthOffset runs only when the offset actually changes.
    if (GetDepthOffset() != before) OnDepthOffset(GetDepthOffset());
}

float IScreen::GetDepthOffset() const {
    return ScreenDepth::Offset(stackLevel);
}

}  // namespace GameLogicView
