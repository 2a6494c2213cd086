#pragma once
// A screen that does nothing: it stands in the HUD's place when the HUD is
// switched off ([VIEW] HudEnable).
#include "Screens/IScreen.h"

namespace GameLogicView {

class DummyScreen : public IScreen {
public:
    static constexpr const char* kIniPath = "Config/defaultScreen.ini";

    DummyScreen() : IScreen(kIniPath, false, false) {}
    void Update(uint32_t, bool) override {}
    bool OnEvent(const EventSystem::IEvent&) override { return false; }
};

}  // namespace GameLogicView
