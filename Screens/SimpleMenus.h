#pragma once
// Menus that are only their buttons: the start-game menu (whose groups carry
// the side, level, mode and network choices), the credits, and the command
// screen that nothing opens yet.
#include "Screens/MenuScreen.h"

namespace GameLogicView {

class StartMenuScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/startgamemenu.ini";
    StartMenuScreen() : MenuScreen(kIniPath, false, Order::ButtonsFirst) {}
};

class CreditsScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/creditsmenu.ini";
    CreditsScreen() : MenuScreen(kIniPath) {}
};

class CommandScreen : public MenuScreen {
public:
    explicit CommandScreen(const std::string& iniPath) : MenuScreen(iniPath) {}
};

}  // namespace GameLogicView
