// The menu screens on the shipped menu files: what each adds to its buttons
// (win counts, hidden captions, the invert button, the end screen's
// countdown), and the screens that nothing opens yet.
#include <gtest/gtest.h>

#include "Screens/EndGameScreen.h"
#include "Screens/HoldScreen.h"
#include "Screens/InGameMenu.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/OpenScreen.h"
#include "Screens/QuenmarScreen.h"
#include "Screens/SimpleMenus.h"
#include "tests/Screens/ScreenTestSupport.h"

using namespace GameLogicView;
using namespace ScreenTests;

namespace {

// Tests set flags directly on the GlobalGameState singleton through this reference.
class MenuScreensTest : public CleanFlowTest {
protected:
    GlobalGameState& state = *GlobalGameState::Instance();
};

TEST_F(MenuScreensTest, MainMenuResetsWinsAndHidesCaptionsWhileCovered) {
    // Both win counts are set non-zero so the test can show that building the main menu zeroes
    // them.
    state.SetFlag(FLAG_WINS_TEAM0, 2);
    state.SetFlag(FLAG_WINS_TEAM1, 3);
    MainMenuScreen menu;
    EXPECT_EQ(state.GetFlagValue(FLAG_WINS_TEAM0), 0);
    EXPECT_EQ(state.GetFlagValue(FLAG_WINS_TEAM1), 0);

    const auto start = menu.GetButtonMan().FindButton("TextStart");
    ASSERT_TRUE(start && start->HasText());
    // While Update's second argument is false, the TextStart caption stays at alpha 0, even over
    // repeated updates. The first update with true shows it at alpha 1 with the "MenuEffectNew"
    // effect.
    menu.Update(16, false);
    EXPECT_EQ(start->GetTextAlpha(), 0.0f);
    menu.Update(16, false);
    EXPECT_EQ(start->GetTextAlpha(), 0.0f);
    menu.Update(16, true);
    EXPECT_EQ(start->GetTextAlpha(), 1.0f);
    EXPECT_EQ(start->GetTextEffect(), "MenuEffectNew");
}

TEST_F(MenuScreensTest, MenusTakeConsecutiveBackgroundIds) {
    CreditsScreen first;
    CreditsScreen second;
    const uint32_t buttons = static_cast<uint32_t>(first.GetButtonMan().GetButtons().size());
    // Each menu takes its background id before its buttons' ids.
    EXPECT_EQ(second.GetBackgroundId(), first.GetBackgroundId() + buttons + 1);
    StartMenuScreen start;  // buttons before background
    const uint32_t startButtons = static_cast<uint32_t>(start.GetButtonMan().GetButtons().size());
    // On the start menu, the first button's id directly follows the background id.
    EXPECT_EQ(start.GetButtonMan().GetButtons().front()->GetId(), start.GetBackgroundId() + 1);
    EXPECT_GT(startButtons, 0u);
}

TEST_F(MenuScreensTest, InGameMenuShowsAndFlipsTheInvertSetting) {
    UserSettings& settings = state.GetUserSettings();
    const bool was = settings.inverty;
    // The loop checks the button with the setting on (1) and then off (0).
    for (const uint8_t invert : {uint8_t{1}, uint8_t{0}}) {
        SCOPED_TRACE(int(invert));
        state.SetFlag(FLAG_INVERT_MOUSE_Y, invert);
        InGameMenu menu;
        const auto button = menu.GetButtonMan().FindButton("OptionInvert");
        ASSERT_NE(button, nullptr);
        // Images 275/276 are used when the setting is on and 277/278 when it is off. The button's
        // action is always the opposite of the current state, so a click flips it.
        EXPECT_EQ(button->GetUpImage(), invert ? 275 : 277);
        EXPECT_EQ(button->GetOverImage(), invert ? 276 : 278);
        EXPECT_EQ(button->GetAction(), invert ? "invertOff" : "invertOn");

        // A click flips the setting; the menu's next event shows it.
        menu.GetButtonMan().Update(button->GetX(), button->GetY());
        menu.OnEvent(*Released("LEFTCLICK"));
        EXPECT_EQ(state.GetFlagValue(FLAG_INVERT_MOUSE_Y), invert ? 0 : 1);
        EXPECT_EQ(button->GetAction(), invert ? "invertOn" : "invertOff");
        // After the click, the button has its new action and is no longer hovered.
        EXPECT_FALSE(button->IsHovered());
    }
    // The invert action writes the settings file, so the earlier value is restored, saved and
    // copied back into the flags.
    settings.inverty = was;
    settings.Save();
    state.ApplyOptionFlags();
}

TEST_F(MenuScreensTest, InGameMenuTakesEscapeAsKeepPlaying) {
    InGameMenu menu;
    FlowRecorder recorder;
    // The ESC press is handled and asks to keep playing; the matching release is also handled but
    // sends nothing.
    EXPECT_TRUE(menu.OnEvent(*Pressed("ESC")));
    EXPECT_EQ(recorder.Flush(),
              std::vector<std::string>{"VtVPlayerDoesntWantToStopPlayingEvenThoughTheyPaused"});
    EXPECT_TRUE(menu.OnEvent(*Released("ESC")));
    EXPECT_TRUE(recorder.Flush().empty());
}

TEST_F(MenuScreensTest, EndScreenCountsWinsAndShowsTheWinner) {
    {
        // Winner 1 gets the "Vize Vodidar Win" title and image 96 for both the up and over states.
        EndGameScreen screen(1);
        EXPECT_EQ(screen.GetButtonMan().FindButton("TextTitle")->GetCaption(), "Vize Vodidar Win");
        EXPECT_EQ(screen.GetButtonMan().FindButton("TeamPic")->GetUpImage(), 96);
        EXPECT_EQ(screen.GetButtonMan().FindButton("TeamPic")->GetOverImage(), 96);
    }
    EndGameScreen second(1);
    const auto demons = second.GetButtonMan().FindButton("DemonScore");
    const auto angels = second.GetButtonMan().FindButton("AngelScore");
    // Wins add up across end screens in the same test: after two wins for team 1 the demons show
    // "2", and a later win for team 0 makes the angels "1".
    EXPECT_EQ(demons->GetCaption(), "2");
    EXPECT_EQ(demons->GetColour(), (std::array<float, 4>{0.839f, 0.325f, 0.325f, 1.0f}));
    EXPECT_EQ(angels->GetCaption(), "0");
    EXPECT_EQ(angels->GetColour(), (std::array<float, 4>{0.345f, 0.624f, 0.796f, 1.0f}));
    EndGameScreen angelWin(0);
    EXPECT_EQ(angelWin.GetButtonMan().FindButton("TextTitle")->GetCaption(), "Vadid Ediz Win");
    EXPECT_EQ(angelWin.GetButtonMan().FindButton("AngelScore")->GetCaption(), "1");
}

TEST_F(MenuScreensTest, EndScreenCountsDownAndStartsTheNextGameOnce) {
    // The countdown caption is the remaining time in whole seconds, rounded up. At 0 ms it shows
    // 5; after 4999 ms it shows 1, since 1 ms is still left.
    ASSERT_EQ(EndGameScreen::DisplayTimeMs(), 5000u);
    EndGameScreen screen(0);
    const auto countdown = screen.GetButtonMan().FindButton("TextCountdown");
    FlowRecorder recorder;
    screen.Update(0, true);
    EXPECT_EQ(countdown->GetCaption(), "5");
    screen.Update(4999, true);
    EXPECT_EQ(countdown->GetCaption(), "1");
    // At exactly 5000 ms nothing starts; the next millisecond starts the game.
    screen.Update(1, true);  // exactly the display time: not yet
    EXPECT_TRUE(recorder.Flush().empty());
    // FLAG_LEVEL is set to 3 just before the game starts. It reads 0 afterwards, which shows the
    // "next" group's choice is applied when the game starts.
    state.SetFlag(FLAG_LEVEL, 3);
    screen.Update(1, true);
    EXPECT_EQ(recorder.Flush(), std::vector<std::string>{"VtLInitializeGameLogic 0"});
    // The group's choice (level 0 shown first) was applied before.
    EXPECT_EQ(state.GetFlagValue(FLAG_LEVEL), 0);
    // Further updates past the display time send nothing, so the next game is started once.
    for (int i = 0; i < 5; ++i) screen.Update(100, true);
    EXPECT_TRUE(recorder.Flush().empty());
}

TEST_F(MenuScreensTest, ChangingTheEndScreensChoiceRestartsTheCountdown) {
    EndGameScreen screen(0);
    screen.Update(0, true);
    screen.Update(3000, true);
    ButtonGroup& next = *screen.GetButtonMan().FindGroup("next");
    // Choosing option 2 in the "next" group after 3000 ms resets the timer to 0 on the following
    // update, and the caption goes back to "5".
    next.SetSelected(2);
    next.Select();
    screen.Update(16, true);
    EXPECT_EQ(screen.GetTimer(), 0);
    screen.Update(16, true);
    EXPECT_EQ(screen.GetButtonMan().FindButton("TextCountdown")->GetCaption(), "5");
}

TEST_F(MenuScreensTest, SplashAsksForTheMainMenuOnceAfterItsTimeOrARelease) {
    FlowRecorder recorder;
    {
        QuenmarScreen splash(MainMenuScreen::kIniPath);
        // 5000 ms alone is not enough. After more time passes, a JUMP release is handled, and
        // across both the timeout and the release only one main-menu request is sent.
        splash.Update(5000, true);
        EXPECT_TRUE(recorder.Flush().empty());
        splash.Update(1, true);
        splash.Update(1000, true);
        EXPECT_TRUE(splash.OnEvent(*Released("JUMP")));
        EXPECT_EQ(recorder.Flush(), std::vector<std::string>{"VtVSpawnMainMenu"});
    }
    QuenmarScreen splash(MainMenuScreen::kIniPath);
    // On a fresh splash, a press asks for nothing; only a release, here a LEFTCLICK release, sends
    // the request.
    EXPECT_TRUE(splash.OnEvent(*Pressed("JUMP")));
    EXPECT_TRUE(recorder.Flush().empty());
    EXPECT_TRUE(splash.OnEvent(*Released("LEFTCLICK")));
    EXPECT_EQ(recorder.Flush(), std::vector<std::string>{"VtVSpawnMainMenu"});
}

TEST_F(MenuScreensTest, CommandScreenIsItsButtons) {
    CommandScreen screen(MainMenuScreen::kIniPath);
    FlowRecorder recorder;
    const auto exit = screen.GetButtonMan().FindButton("TextExit");
    ASSERT_NE(exit, nullptr);
    // A release with no button under the cursor is still handled, but sends nothing.
    EXPECT_TRUE(screen.OnEvent(*Released("LEFTCLICK")));  // nothing under the cursor
    EXPECT_TRUE(recorder.Flush().empty());
    screen.GetButtonMan().Update(exit->GetX(), exit->GetY());
    EXPECT_TRUE(exit->IsHovered());
    EXPECT_TRUE(screen.OnEvent(*Released("LEFTCLICK")));
    const std::vector<std::string> sent = recorder.Flush();
    ASSERT_FALSE(sent.empty());
    // The exit button's last event is the same game over with 1 that the "mainMenuExit" action
    // sends.
    EXPECT_EQ(sent.back(), "LtVGameOver 255 1");
}

TEST_F(MenuScreensTest, HoldScreenClosesOnTheReleaseOfItsKey) {
    HoldScreen screen(CreditsScreen::kIniPath, "HELP");
    FlowRecorder recorder;
    EXPECT_TRUE(screen.OnEvent(*Pressed("HELP")));
    // Releases of other keys are handled but do not close the screen; only the release of the key
    // the screen was given, "HELP", sends the close.
    EXPECT_TRUE(screen.OnEvent(*Released("JUMP")));
    EXPECT_TRUE(recorder.Flush().empty());
    EXPECT_TRUE(screen.OnEvent(*Released("HELP")));
    EXPECT_EQ(recorder.Flush(), std::vector<std::string>{"VtVCloseScreen"});
}

TEST_F(MenuScreensTest, OpenScreenOpensTheConfiguredScreenOnAClickWhileClicked) {
    // A scratch UI file maps mainMenu to screen 7, and OpenScreen is given that file to look up
    // the screen it opens.
    const std::string ui = WriteScratch("ui", "[SCREENS]\nmainMenu = 7\n");
    bool clicked = false;
    OpenScreen screen(
        MainMenuScreen::kIniPath, [&clicked] { return clicked; }, ui);
    FlowRecorder recorder;
    uint32_t opened = 0;
    // Keeps the screen id carried by the open event, so the test can check it was 7.
    recorder.onEvent = [&](const EventSystem::IEvent& event) {
        if (const auto* data = event.GetDataAs<EventTypes::EventScreenOpenData>()) {
            opened = data->screen;
        }
    };
    // A press while the predicate is false is not handled, and neither is a release while it is
    // true. Only a press while it is true closes this screen and opens the configured one, in that
    // order.
    EXPECT_FALSE(screen.OnEvent(*Pressed("LEFTCLICK")));
    clicked = true;
    EXPECT_FALSE(screen.OnEvent(*Released("LEFTCLICK")));
    EXPECT_TRUE(recorder.Flush().empty());
    EXPECT_TRUE(screen.OnEvent(*Pressed("LEFTCLICK")));
    EXPECT_EQ(recorder.Flush(), (std::vector<std::string>{"VtVCloseScreen", "VtVOpenScreen"}));
    EXPECT_EQ(opened, 7u);
}

}  // namespace
