#pragma once
// The screens shown while a game loads and while the program closes: modal,
// so that no click reaches the game below them.
#include "Screens/IScreen.h"

namespace GameLogicView {

class LoadingScreen : public IScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/loadingMenu.ini";

    LoadingScreen() : IScreen(kIniPath, true, false) {}
    void Update(uint32_t, bool) override {}
    bool OnEvent(const EventSystem::IEvent&) override { return false; }
};

class ClosingScreen : public IScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/closingScreen.ini";

    ClosingScreen() : IScreen(kIniPath, true, false) {}
    void Update(uint32_t, bool) override {}
    bool OnEvent(const EventSystem::IEvent&) override { return false; }
};

}  // namespace GameLogicView
