/*
 * ESC queues a keep-playing event. Every other event goes to the buttons, and the OptionInvert
 * button is then brought in line with the global invert-mouse-Y flag.
 */
#include "Screens/InGameMenu.h"

#include "app/core/GlobalGameState.h"
#include "events/EventManager.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"

namespace GameLogicView {

InGameMenu::InGameMenu() : MenuScreen(kIniPath) {
    // invertShown starts at 255, so this first call repaints the button unless the flag itself
    // reads 255.
    RefreshInvertButton();
}

bool InGameMenu::OnEvent(const EventSystem::IEvent& event) {
    if (event.GetId() == Input::EventIsPressed::StaticType().id) {
        const auto* data = event.GetDataAs<Input::EventIsPressedData>();
        if (data != nullptr && data->action == "ESC") {
            EventSystem::SafeQueueEventPtr(std::make_shared<EventTypes::EventUpdateKeepPlaying>());
            return true;
        }
    }
    const bool handled = buttons.OnEvent(event);
    // Refreshing after every event, handled or not, picks up any change to the flag that a
    // button's action made.
    RefreshInvertButton();
    return handled;
}

void InGameMenu::RefreshInvertButton() {
    const uint8_t invert = GlobalGameState::Instance()->GetFlagValue(FLAG_INVERT_MOUSE_Y);
    if (invert == invertShown) return;
    const std::shared_ptr<Button> button = buttons.FindButton("OptionInvert");
    // A missing button leaves invertShown unchanged, so later calls try again.
    if (!button) return;
    if (invert == 1) {
        button->SetImages(kInvertOnUp, kInvertOnOver);
        button->SetAction("invertOff");
    } else {
        button->SetImages(kInvertOffUp, kInvertOffOver);
        button->SetAction("invertOn");
    }
    button->ClearHover();
    invertShown = invert;
}

}  // namespace GameLogicView
