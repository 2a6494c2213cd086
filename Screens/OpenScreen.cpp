/*
 * Waits for a left click that the isClicked callback confirms, then queues a close of this screen
 * and an open of the screen whose number is read from uiPath's [SCREENS] mainMenu key.
 */
#include "Screens/OpenScreen.h"

#include "INI/IniFile.h"
#include "events/EventManager.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"

namespace GameLogicView {

OpenScreen::OpenScreen(const std::string& iniPath, std::function<bool()> isClicked,
                       const std::string& uiPath)
    : IScreen(iniPath, true, false), isClicked(std::move(isClicked)), uiPath(uiPath) {}

bool OpenScreen::OnEvent(const EventSystem::IEvent& event) {
    if (event.GetId() != Input::EventIsPressed::StaticType().id) return false;
    const auto* data = event.GetDataAs<Input::EventIsPressedData>();
    // A missing callback, or one returning false, lets the click pass unhandled, so another screen
    // can take it.
    if (data == nullptr || data->action != "LEFTCLICK" || !isClicked || !isClicked()) return false;
    EventSystem::SafeQueueEventPtr(std::make_shared<EventTypes::EventScreenClose>());
    int screen = 0;
    Utility::IniFile(uiPath).GetValue("SCREENS", "mainMenu", screen);
    EventSystem::SafeQueueEventPtr(
        std::make_shared<EventTypes::EventScreenOpen>(static_cast<uint32_t>(screen)));
    return true;
}

}  // namespace GameLogicView
