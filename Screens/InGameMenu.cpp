#include "Screens/InGameMenu.h"

#include "events/EventManager.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"

namespace GameLogicView {

bool InGameMenu::OnEvent(const EventSystem::IEvent& event) {
    if (event.GetType().id != Input::EventIsPressed::StaticType().id) return true;
    const auto* data = event.GetDataAs<Input::EventIsPressedData>();
    if (data != nullptr && data->action == "ESC") {
        EventSystem::SafeQueueEvent(new EventTypes::EventUpdateKeepPlaying());
    }
    return true;
}

}  // namespace GameLogicView
