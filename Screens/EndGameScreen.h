#pragma once
// After a single-player win: the winning side with its picture, the wins of
// both sides since the main menu was opened, and a countdown after which the
// next game starts with the choice of the screen's group. Changing that
// choice restarts the countdown.
#include <cstdint>

#include "Screens/MenuScreen.h"

namespace GameLogicView {

class EndGameScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/endgamemenu.ini";
    static constexpr int kAngelPicture = 94;
    static constexpr int kDemonPicture = 96;
    static constexpr uint32_t kDefaultDisplayTimeMs = 5000;

    // Counts the win of team `winner` (0 or 1).
    explicit EndGameScreen(uint8_t winner);
    void Update(uint32_t elapsedMs, bool isTop) override;

    int32_t GetTimer() const { return timer; }
    bool HasStartedNextGame() const { return nextGameStarted; }

    // [VIEW] EndScreenDisplayTime of Config/Config.ini, read on first use.
    static uint32_t DisplayTimeMs();

private:
    int32_t timer = 0;
    int32_t shownImage = 0;
    bool nextGameStarted = false;
};

}  // namespace GameLogicView
