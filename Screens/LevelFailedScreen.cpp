/*
 * Puts the fault text into TextFault and maps ESC to dispatching kBackAction; every other event
 * goes to the buttons.
 */
#include "Screens/LevelFailedScreen.h"

#include "Screens/ScreenActions.h"
#include "events/InputEvents.h"

namespace GameLogicView {

// The second argument places the cursor at the INI's mouseX and mouseY.
LevelFailedScreen::LevelFailedScreen(const std::string& fault) : MenuScreen(kIniPath, true) {
    // Without a TextFault button the fault is not shown.
    if (auto text = buttons.FindButton("TextFault")) text->SetCaption(fault);
}

bool LevelFailedScreen::OnEvent(const EventSystem::IEvent& event) {
    if (event.GetId() == Input::EventIsPressed::StaticType().id) {
        const auto* data = event.GetDataAs<Input::EventIsPressedData>();
        if (data != nullptr && data->action == "ESC") {
            ScreenActions::Dispatch(kBackAction);
            return true;
        }
    }
    return buttons.OnEvent(event);
}

}  // namespace GameLogicView
