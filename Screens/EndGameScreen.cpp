/*
 * Counts a win in the global state, then fills the title, the team picture and both score texts
 * from it. Each frame it counts down and starts the next game exactly once. The countdown restarts
 * whenever the option button's up image differs from the image last seen. That image starts as the
 * team picture set in the constructor.
 */
#include "Screens/EndGameScreen.h"

#include <string>

#include "INI/IniFile.h"
#include "Screens/ScreenActions.h"
#include "app/core/GlobalGameState.h"

namespace GameLogicView {

namespace {

constexpr std::array<float, 4> kAngelColour{0.345f, 0.624f, 0.796f, 1.0f};
constexpr std::array<float, 4> kDemonColour{0.839f, 0.325f, 0.325f, 1.0f};

}  // namespace

uint32_t EndGameScreen::DisplayTimeMs() {
    // A static local, so the file is read on the first call only and the value is kept for the
    // rest of the process.
    static const uint32_t time = Utility::IniFile::ReadUInt(
        "Config/Config.ini", "VIEW", "EndScreenDisplayTime", kDefaultDisplayTimeMs);
    return time;
}

EndGameScreen::EndGameScreen(uint8_t winner) : MenuScreen(kIniPath, true) {
    GlobalGameState& state = *GlobalGameState::Instance();
    const GameFlag wins = winner == 0 ? FLAG_WINS_TEAM0 : FLAG_WINS_TEAM1;
    // The win count lives in a global flag, so it outlasts this screen and is what the score
    // buttons below read.
    state.SetFlag(wins, static_cast<uint8_t>(state.GetFlagValue(wins) + 1));
    // Every button lookup tolerates a menu file that lacks that section.
    if (auto title = buttons.FindButton("TextTitle")) {
        title->SetCaption(winner == 0 ? "Vadid Ediz Win" : "Vize Vodidar Win");
    }
    const int picture = winner == 0 ? kAngelPicture : kDemonPicture;
    if (auto team = buttons.FindButton("TeamPic")) team->SetImages(picture, -1);
    shownImage = picture;

    const std::pair<const char*, std::pair<GameFlag, std::array<float, 4>>> scores[] = {
        {"AngelScore", {FLAG_WINS_TEAM0, kAngelColour}},
        {"DemonScore", {FLAG_WINS_TEAM1, kDemonColour}}};
    for (const auto& [name, score] : scores) {
        if (auto button = buttons.FindButton(name)) {
            button->ShowTextAs(std::to_string(state.GetFlagValue(score.first)), score.second);
        }
    }
}

void EndGameScreen::Update(uint32_t elapsedMs, bool isTop) {
    MenuScreen::Update(elapsedMs, isTop);
    const auto displayTime = static_cast<int32_t>(DisplayTimeMs());
    timer += static_cast<int32_t>(elapsedMs);
    const std::shared_ptr<Button> option = buttons.FindButton("OptionButton");
    // A changed choice resets the timer and skips the countdown text for this frame.
    if (option && option->GetUpImage() != shownImage) {
        shownImage = option->GetUpImage();
        timer = 0;
    } else if (auto countdown = buttons.FindButton("TextCountdown")) {
        const int32_t left = displayTime - timer;
        // Rounds up to whole seconds: 4001 ms left shows 5, 1 ms shows 1, and 0 or less shows 0.
        const int32_t seconds = left > 0 ? (left + 999) / 1000 : 0;
        // The caption is set only when the shown number changes.
        if (countdown->GetCaption() != std::to_string(seconds)) {
            countdown->SetCaption(std::to_string(seconds));
        }
    }
    // The next game is asked for once; the screen stays until that game's
    // view replaces it.
    if (timer > displayTime && !nextGameStarted) {
        nextGameStarted = true;
        // The group actions run before the dispatch, so the next game starts with the chosen
        // options.
        buttons.ApplyGroupChoices();
        ScreenActions::Dispatch("StartGameEndGameScreen");
    }
}

}  // namespace GameLogicView
