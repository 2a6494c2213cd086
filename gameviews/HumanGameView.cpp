#include "gameviews/HumanGameView.h"

#include "INI/IniFile.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "gameviews/TextMan.h"
#include "util/Console.h"

namespace GameLogicView {

HumanGameView::HumanGameView(Platform::Window* mainWindow, const std::string& configPath)
    : window(mainWindow) {
    RegisterListeners();

    const bool behindMenu =
        Utility::IniFile::ReadOneValue<bool>(configPath, "MISC", "opscreen").value_or(true);
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateInitializeGameLogic(behindMenu ? 1 : 0));
    TextMan::Instance().Load(TextMan::kEffectsPath);

    if (Utility::Console* console = Utility::Console::Get()) {
        console->PrintLine("End Init HGV");
        console->PrintLineEnd();
    }
}

HumanGameView::~HumanGameView() {
    TextMan::Instance().Clear();
}

void HumanGameView::RegisterListeners() {
    using namespace EventTypes;
    EventSystem::BindHandler(listeners, EventPowerSuspend::StaticType(), *this,
                             &HumanGameView::OnPowerSuspend);
    EventSystem::BindHandler(listeners, EventPowerSuspendResume::StaticType(), *this,
                             &HumanGameView::OnPowerSuspendResume);
    EventSystem::BindHandler(listeners, EventPowerUpdate::StaticType(), *this,
                             &HumanGameView::OnPowerUpdate);
}

void HumanGameView::VOnUpdate(int ms) {
    // Text effects run on while the game is paused.
    TextMan::Instance().Update(ms);
}

void HumanGameView::VOnRender(int) {}

bool HumanGameView::OnPowerSuspend(const EventSystem::IEvent&) {
    return false;
}

bool HumanGameView::OnPowerSuspendResume(const EventSystem::IEvent&) {
    return false;
}

bool HumanGameView::OnPowerUpdate(const EventSystem::IEvent&) {
    if (battery) battery->StartQuery();
    return false;
}

}  // namespace GameLogicView
