#pragma once
// The screens shown while a game is built and once as the program closes:
// modal menus of captions only, so no click reaches the game below them.
#include "Screens/MenuScreen.h"

namespace GameLogicView {

class LoadingScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/loadingMenu.ini";
    LoadingScreen() : MenuScreen(kIniPath) {}
};

class ClosingScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/closingScreen.ini";
    ClosingScreen() : MenuScreen(kIniPath) {}
};

}  // namespace GameLogicView
