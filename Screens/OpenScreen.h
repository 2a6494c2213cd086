#pragma once
// A screen of one clickable object: a left click while the object is in its
// clicked state closes this screen and asks for the screen named by
// Config/ui.ini [SCREENS] mainMenu ("VtVOpenScreen", which the view does not
// act on yet). Nothing opens it yet.
#include <functional>

#include "Screens/IScreen.h"

namespace GameLogicView {

class OpenScreen : public IScreen {
public:
    static constexpr const char* kUiPath = "Config/ui.ini";

    // isClicked tells whether the screen's object is in its clicked state.
    OpenScreen(const std::string& iniPath, std::function<bool()> isClicked,
               const std::string& uiPath = kUiPath);
    void Update(uint32_t, bool) override {}
    bool OnEvent(const EventSystem::IEvent& event) override;

private:
    std::function<bool()> isClicked;
    std::string uiPath;
};

}  // namespace GameLogicView
