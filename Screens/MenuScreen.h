#pragma once
// The shape every menu shares: a screen whose content is the buttons, groups
// and texts of its menu file (a ButtonMan), over a full-window background
// picture ([CONFIG] bgImage, an object state, drawn at [CONFIG] depth + 1).
#include <cstdint>
#include <string>

#include "Screens/ButtonMan.h"
#include "Screens/IScreen.h"

namespace GameLogicView {

class MenuScreen : public IScreen {
public:
    enum class Order { BackgroundFirst, ButtonsFirst };

    // Menus are modal; only the end screen places the cursor.
    explicit MenuScreen(const std::string& iniPath, bool placeCursor = false,
                        Order order = Order::BackgroundFirst);
    // Removes the background, then the buttons.
    ~MenuScreen() override;

    // The hover pass of the buttons under the cursor.
    void Update(uint32_t elapsedMs, bool isTop) override;
    // Clicks, group arrows and drags; every event counts as handled.
    bool OnEvent(const EventSystem::IEvent& event) override;

    ButtonMan& GetButtonMan() { return buttons; }
    const ButtonMan& GetButtonMan() const { return buttons; }
    uint32_t GetBackgroundId() const { return backgroundId; }

protected:
    // Removes the background's screen-space object once.
    void DestroyBackground();
    // The background and the buttons move into the band.
    void OnDepthOffset(float offset) override;

    ButtonMan buttons;

private:
    void LoadBackground();

    uint32_t backgroundId;
    bool hasBackground = false;
    float backgroundDepth = 1.0f;
};

}  // namespace GameLogicView
