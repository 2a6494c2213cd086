#pragma once
// The menu over a running game: opened by "ESC" in the game, it pauses a
// single-player game until "ESC" again asks to keep playing.
#include "Screens/IScreen.h"

namespace GameLogicView {

class InGameMenu : public IScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/ingamemenu.ini";

    InGameMenu() : IScreen(kIniPath, true, false) {}
    void Update(uint32_t, bool) override {}
    // "ESC" closes the menu; the game below sees no input while it is open.
    bool OnEvent(const EventSystem::IEvent& event) override;
};

}  // namespace GameLogicView
