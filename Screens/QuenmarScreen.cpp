/*
 * Adds up shown time in Update and ends on timeout or on a key or button release, with Finish
 * queueing the main-menu request.
 */
#include "Screens/QuenmarScreen.h"

#include "events/EventManager.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"

namespace GameLogicView {

QuenmarScreen::QuenmarScreen(const std::string& iniPath) : IScreen(iniPath, true, false) {}

void QuenmarScreen::Finish() {
    // The flag keeps later ticks and releases from queueing the main menu again.
    if (finished) return;
    finished = true;
    EventSystem::SafeQueueEventPtr(std::make_shared<EventTypes::EventCreateMainMenu>());
}

void QuenmarScreen::Update(uint32_t elapsedMs, bool /*isTop*/) {
    shownMs += elapsedMs;
    if (shownMs > kShowTimeMs) Finish();
}

bool QuenmarScreen::OnEvent(const EventSystem::IEvent& event) {
    if (event.GetId() == Input::EventIsReleased::StaticType().id) Finish();
    return true;
}

}  // namespace GameLogicView
