#pragma once
// Shown over a game whose level could not be built: what went wrong, and a
// way back to the main menu (its button, or "ESC").
#include <string>

#include "Screens/MenuScreen.h"

namespace GameLogicView {

class LevelFailedScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/levelfailedmenu.ini";
    static constexpr const char* kBackAction = "StopPlaying";

    // fault: what could not be read, naming the file; it stands in TextFault.
    explicit LevelFailedScreen(const std::string& fault);
    bool OnEvent(const EventSystem::IEvent& event) override;
};

}  // namespace GameLogicView
