/*
 * Construction zeroes both teams' win counts. Each frame, captions are hidden while another screen
 * covers this one and shown again once it is on top.
 */
#include "Screens/MainMenuScreen.h"

#include "app/core/GlobalGameState.h"

namespace GameLogicView {

MainMenuScreen::MainMenuScreen() : MenuScreen(kIniPath) {
    GlobalGameState* state = GlobalGameState::Instance();
    state->SetFlag(FLAG_WINS_TEAM0, 0);
    state->SetFlag(FLAG_WINS_TEAM1, 0);
}

void MainMenuScreen::Update(uint32_t elapsedMs, bool isTop) {
    MenuScreen::Update(elapsedMs, isTop);
    for (const std::shared_ptr<Button>& button : buttons.GetButtons()) {
        // Buttons without text are skipped.
        if (!button->HasText()) continue;
        if (!isTop) {
            button->SetTextAlpha(0.0f);
        } else if (button->GetTextAlpha() != 1.0f) {
            button->ShowText(false);
        }
    }
}

}  // namespace GameLogicView
