#pragma once
// The pause menu over a running game. "ESC" asks to keep playing; the
// OptionInvert button shows and flips the invert-mouse setting.
#include <cstdint>

#include "Screens/MenuScreen.h"

namespace GameLogicView {

class InGameMenu : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/ingamemenu.ini";
    // Pictures of OptionInvert while inverting is on (click turns it off)
    // and while it is off.
    static constexpr int kInvertOnUp = 275;
    static constexpr int kInvertOnOver = 276;
    static constexpr int kInvertOffUp = 277;
    static constexpr int kInvertOffOver = 278;

    InGameMenu();
    bool OnEvent(const EventSystem::IEvent& event) override;

private:
    // Brings OptionInvert in line with the invert-mouse-Y flag.
    void RefreshInvertButton();

    uint8_t invertShown = 255;
};

}  // namespace GameLogicView
