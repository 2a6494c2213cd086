#pragma once
// An intro splash: after five seconds, or at the first released key or
// button, it asks for the main menu, once. Nothing opens it yet.
#include <cstdint>

#include "Screens/IScreen.h"

namespace GameLogicView {

class QuenmarScreen : public IScreen {
public:
    static constexpr uint32_t kShowTimeMs = 5000;

    explicit QuenmarScreen(const std::string& iniPath);
    void Update(uint32_t elapsedMs, bool isTop) override;
    // Takes every event.
    bool OnEvent(const EventSystem::IEvent& event) override;

private:
    void Finish();

    uint32_t shownMs = 0;
    bool finished = false;
};

}  // namespace GameLogicView
