#pragma once
// The main menu over the game of bots. Opening it starts counting wins
// afresh; while another screen lies over it its captions are hidden, and they
// come back with their effect when it is on top again.
#include "Screens/MenuScreen.h"

namespace GameLogicView {

class MainMenuScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/mainmenu.ini";

    MainMenuScreen();
    void Update(uint32_t elapsedMs, bool isTop) override;
};

}  // namespace GameLogicView
