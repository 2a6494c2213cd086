#pragma once
// A menu that closes when the key it holds for is released (for instance a
// help screen held open by its key). Nothing opens it yet.
#include <string>

#include "Screens/MenuScreen.h"

namespace GameLogicView {

class HoldScreen : public MenuScreen {
public:
    HoldScreen(const std::string& iniPath, const std::string& keyName);
    bool OnEvent(const EventSystem::IEvent& event) override;

private:
    std::string keyName;
};

}  // namespace GameLogicView
