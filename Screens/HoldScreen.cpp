/*
 * A menu screen that queues a screen-close event when a release names its key, and treats that
 * event as handled; every other event goes to the buttons.
 */
#include "Screens/HoldScreen.h"

#include "events/EventManager.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"

namespace GameLogicView {

HoldScreen::HoldScreen(const std::string& iniPath, const std::string& keyName)
    : MenuScreen(iniPath), keyName(keyName) {}

bool HoldScreen::OnEvent(const EventSystem::IEvent& event) {
    // Only a release of its own key closes the screen, and the buttons never see that release.
    if (event.GetId() == Input::EventIsReleased::StaticType().id) {
        const auto* data = event.GetDataAs<Input::EventIsPressedData>();
        if (data != nullptr && data->action == keyName) {
            EventSystem::SafeQueueEventPtr(std::make_shared<EventTypes::EventScreenClose>());
            return true;
        }
    }
    return buttons.OnEvent(event);
}

}  // namespace GameLogicView
