// The menus as a player uses them, in the game a user starts: the mouse moves
// the cursor onto buttons and clicks them, from start-up through a game and
// back. Frames of the menus are written to the test temp folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Gfx/gfx_camera.h"
#include "Screens/EndGameScreen.h"
#include "Screens/GameScreen.h"
#include "Screens/InGameMenu.h"
#include "Screens/JoinMenuScreen.h"
#include "Screens/LevelFailedScreen.h"
#include "Screens/LoadingScreen.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/OptionsScreen.h"
#include "Screens/SimpleMenus.h"
#include "events/GameFlowEvents.h"
#include "gameviews/SceneViews.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewActorMan.h"
#include "input/MouseCursor.h"
#include "physics/PhysBody.h"
#include "platform/Window.h"
#include "tests/TempPath.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using namespace GameLogicView;
using TestSupport::ScriptedPlay;

ScriptedPlay::Options MenuStart() {
    ScriptedPlay::Options options;
    options.behindMenu = true;
    return options;
}

// The game behind the main menu in a window of that size, with the menus'
// driver.
struct MenuGame {
    MenuGame(int width, int height) : play(Sized(width, height)) {}
    static ScriptedPlay::Options Sized(int width, int height) {
        ScriptedPlay::Options options = MenuStart();
        options.width = width;
        options.height = height;
        return options;
    }
    ScriptedPlay play;
    TestSupport::MenuDriver menus{play};
};

// From the main menu into the start menu.
void OpenStartMenu(ScriptedPlay& play, TestSupport::MenuDriver& menus) {
    ASSERT_TRUE(menus.WaitFor<MainMenuScreen>());
    play.Frames(5);
    menus.Click("TextStart");
    ASSERT_TRUE(menus.WaitFor<StartMenuScreen>());
}

// Starts the game the start menu shows and waits for the local player.
void StartTheChosenGame(ScriptedPlay& play, TestSupport::MenuDriver& menus) {
    menus.Click("TextStartGame");
    ASSERT_TRUE(play.WaitForLocalPlayer(400));
}

// Steps the options menu's "resolution" choice to that size and leaves the
// menu, which applies it. Opens the menu from the main menu first unless it
// is open.
void ChooseSize(MenuGame& game, const DisplaySize& size) {
    ScriptedPlay& play = game.play;
    TestSupport::MenuDriver& menus = game.menus;
    if (menus.Top<OptionsScreen>() == nullptr) {
        ASSERT_TRUE(menus.WaitFor<MainMenuScreen>());
        play.Frames(5);
        menus.Click("TextOptions");
        ASSERT_TRUE(menus.WaitFor<OptionsScreen>());
    }
    const std::vector<DisplaySize>& modes = menus.Top<OptionsScreen>()->GetModes();
    const std::size_t index = std::find(modes.begin(), modes.end(), size) - modes.begin();
    ASSERT_LT(index, modes.size()) << size.width << "x" << size.height << " is not offered";
    const ButtonGroup& resolution = *menus.TopMenu().GetButtonMan().FindGroup("resolution");
    for (std::size_t step = 0;
         step < resolution.GetOptions().size() && resolution.GetSelectedIndex() != index; ++step) {
        menus.ClickArrow("resolution", true);
        play.Frame();  // the click's release reaches the screen
    }
    ASSERT_EQ(resolution.GetSelectedIndex(), index);
    menus.Click("TextBack");
    ASSERT_TRUE(menus.WaitFor<MainMenuScreen>());
}

class ScriptedMenus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(play.IsUp()); }

    template <class Screen>
    Screen* Top() const {
        return menus.Top<Screen>();
    }
    template <class Screen>
    bool WaitFor(int limit = 300) {
        return menus.WaitFor<Screen>(limit);
    }
    void Click(const std::string& name) { menus.Click(name); }
    void ClickArrow(const std::string& group, bool right) { menus.ClickArrow(group, right); }
    void Save(const std::string& name) {
        play.Frames(20);  // captions fade in
        play.SaveFrame(::testing::TempDir() + "menus_" + name + ".png");
    }
    // From the main menu into a game with these choices; `network` hosts it.
    void StartGame(int sideSteps, int levelSteps, bool network = false) {
        ASSERT_NO_FATAL_FAILURE(OpenStartMenu(play, menus));
        for (int i = 0; i < sideSteps; ++i) ClickArrow("side", true);
        for (int i = 0; i < levelSteps; ++i) ClickArrow("level", true);
        if (network) ClickArrow("net", true);
        Save("start");
        StartTheChosenGame(play, menus);
    }

    // The bots of the logic's game by id, where they stand in the logic and
    // in the view.
    struct Bot {
        Geometry::Vector3 logic, view;
    };
    std::map<uint16_t, Bot> Bots() const {
        std::map<uint16_t, Bot> bots;
        if (play.Logic() == nullptr || play.View().GetScene() == nullptr) return bots;
        for (const auto& [id, actor] : play.Logic()->GetActors()) {
            if (!actor || !actor->typeName || std::string(actor->typeName) != "bot") continue;
            const auto shown = play.View().GetScene()->GetActors().Find(id);
            if (shown) bots[id] = {actor->GetPosition(), shown->GetPosition()};
        }
        return bots;
    }
    // A game of bots runs behind the main menu: its bots move in the logic
    // and in the view.
    void ExpectABotGameBehindTheMenu() {
        ASSERT_TRUE(play.FramesUntil(
            [this] {
                return play.View().IsMenuMode() && play.View().IsGameViewReady() &&
                       !Bots().empty() && Top<MainMenuScreen>() != nullptr;
            },
            300));
        const std::map<uint16_t, Bot> before = Bots();
        play.Frames(60);
        int moved = 0, movedInView = 0;
        for (const auto& [id, now] : Bots()) {
            const auto earlier = before.find(id);
            if (earlier == before.end()) continue;
            if (Distance(earlier->second.logic, now.logic) > 0.1f) ++moved;
            if (Distance(earlier->second.view, now.view) > 0.1f) ++movedInView;
        }
        EXPECT_GT(moved, 0);
        EXPECT_GT(movedInView, 0);
    }
    static float Distance(const Geometry::Vector3& a, const Geometry::Vector3& b) {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }

    // The options test writes the user's file: each test process keeps its own.
    struct OwnUserFolder {
        OwnUserFolder() {
            setenv("XDG_CONFIG_HOME", TestSupport::UniqueTempPath("menus_home", "").c_str(), 1);
        }
    } userFolder;
    ScriptedPlay play{MenuStart()};
    TestSupport::MenuDriver menus{play};
    GlobalGameState& state = *GlobalGameState::Instance();
};

TEST_F(ScriptedMenus, StartUpShowsLoadingThenTheMainMenuOverABotGame) {
    ASSERT_TRUE(WaitFor<LoadingScreen>(20));
    EXPECT_NE(dynamic_cast<MainMenuScreen*>(
                  play.View().GetScreens()[play.View().GetScreens().size() - 2].get()),
              nullptr);
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    EXPECT_TRUE(play.View().IsMenuMode());
    ExpectABotGameBehindTheMenu();
    EXPECT_TRUE(Input::MouseCursor::Get()->IsVisible());
    Save("main");
}

TEST_F(ScriptedMenus, BackFromTheJoinMenuReturnsToTheMainMenuOverANewBotGame) {
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    play.Frames(5);
    Click("TextJoin");
    ASSERT_TRUE(WaitFor<JoinMenuScreen>());
    EXPECT_TRUE(state.GetFlag(FLAG_CLIENT));
    Save("join");
    Click("TextBack");
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    EXPECT_FALSE(state.GetFlag(FLAG_MULTIPLAYER));
    ExpectABotGameBehindTheMenu();
    EXPECT_FALSE(play.Runner().HasServerView());

    // Its buttons work as at start-up.
    ASSERT_NO_FATAL_FAILURE(OpenStartMenu(play, menus));
    ASSERT_NO_FATAL_FAILURE(StartTheChosenGame(play, menus));
    EXPECT_FALSE(play.View().IsMenuMode());
}

// A quick click: the button goes down and up between two frames, as
// xdotool's click or a touchpad's tap delivers it.
TEST_F(ScriptedMenus, AClickWhosePressAndReleaseFallBetweenTwoFramesOpensTheNextMenu) {
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    play.Frames(5);
    const std::shared_ptr<Button> start = menus.TopMenu().GetButtonMan().FindButton("TextStart");
    ASSERT_NE(start, nullptr);
    menus.MoveCursorTo(start->GetX(), start->GetY());
    ASSERT_TRUE(start->IsHovered());
    play.MouseButton(SDL_BUTTON_LEFT, true);
    play.MouseButton(SDL_BUTTON_LEFT, false);
    EXPECT_TRUE(WaitFor<StartMenuScreen>(10));
}

TEST_F(ScriptedMenus, StartGameStartsTheChosenLevelOnTheChosenSide) {
    StartGame(1, 2);
    EXPECT_FALSE(play.View().IsMenuMode());
    EXPECT_EQ(state.GetFlagValue(FLAG_TEAM), 1);
    EXPECT_EQ(state.GetFlagValue(FLAG_LEVEL), 2);
    EXPECT_EQ(state.GetFlagValue(FLAG_MULTIPLAYER), 0);
    EXPECT_EQ(HumanGameView::LocalTeam(), 1);
    EXPECT_FALSE(Input::MouseCursor::Get()->IsVisible());
}

TEST_F(ScriptedMenus, EscPausesResumeContinuesQuitReturnsToTheMainMenu) {
    StartGame(0, 0);
    play.Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_NE(Top<InGameMenu>(), nullptr);
    EXPECT_TRUE(state.GetFlag(FLAG_PAUSED));
    Save("ingame");
    Click("TextResume");
    play.Frames(2);
    EXPECT_EQ(Top<InGameMenu>(), nullptr);
    EXPECT_FALSE(state.GetFlag(FLAG_PAUSED));
    EXPECT_TRUE(play.View().IsGameRunning());

    play.Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_NE(Top<InGameMenu>(), nullptr);
    Click("TextQuit");
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    EXPECT_FALSE(state.GetFlag(FLAG_PAUSED));
    ASSERT_TRUE(play.FramesUntil([this] { return play.View().IsMenuMode(); }, 300));
    EXPECT_FALSE(play.View().IsGameRunning());
}

TEST_F(ScriptedMenus, EscStopsAPlayerWhoHoldsAMovementKeyAlsoInANetworkGame) {
    const auto Drive = [this] {
        const auto body = play.LocalActor() ? play.LocalActor()->GetPhysBody() : nullptr;
        return body ? std::hypot(body->GetDriveX(), body->GetDriveZ()) : -1.0f;
    };
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "hosting a network game" : "single player");
        StartGame(0, 0, network);
        EXPECT_EQ(state.GetFlagValue(FLAG_MULTIPLAYER), network ? 1 : 0);
        // Past the spawn's invincible start, when the drive takes hold.
        play.Key(SDL_SCANCODE_W, true);
        ASSERT_TRUE(play.FramesUntil([&] { return Drive() > 0.1f; }, 300));
        play.Tap(SDL_SCANCODE_ESCAPE);
        ASSERT_NE(Top<InGameMenu>(), nullptr);
        // The key stays down: the menu takes it from the game screen.
        play.Frames(3);
        EXPECT_EQ(Drive(), 0.0f);
        EXPECT_EQ(state.GetFlagValue(FLAG_PAUSED), network ? 0 : 1);
        // The game runs on in a network game; the held key drives nobody.
        play.Frames(60);
        EXPECT_EQ(Drive(), 0.0f);
        play.Key(SDL_SCANCODE_W, false);
        Click("TextQuit");
        ASSERT_TRUE(WaitFor<MainMenuScreen>());
        ASSERT_TRUE(play.FramesUntil([this] { return play.View().IsMenuMode(); }, 300));
    }
}

TEST_F(ScriptedMenus, ASinglePlayerWinShowsTheEndScreenAndCountsIntoTheNextGame) {
    StartGame(0, 0);
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateGameOver(1, 0));
    ASSERT_TRUE(WaitFor<EndGameScreen>(50));
    EndGameScreen& end = *Top<EndGameScreen>();
    EXPECT_EQ(end.GetButtonMan().FindButton("TextTitle")->GetCaption(), "Vize Vodidar Win");
    EXPECT_EQ(end.GetButtonMan().FindButton("DemonScore")->GetCaption(), "1");
    Save("end");
    EXPECT_EQ(end.GetButtonMan().FindButton("TextCountdown")->GetCaption(), "5");
    // The countdown runs out and the next game starts by itself.
    ASSERT_TRUE(play.FramesUntil(
        [this] { return play.View().IsGameRunning() && Top<EndGameScreen>() == nullptr; }, 150,
        100));
    EXPECT_FALSE(play.View().IsMenuMode());

    // A second win counts on; the end screen's Main Menu leads back to the
    // main menu over a new game of bots.
    ASSERT_TRUE(play.WaitForLocalPlayer(400));
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateGameOver(1, 0));
    ASSERT_TRUE(WaitFor<EndGameScreen>(50));
    EXPECT_EQ(Top<EndGameScreen>()->GetButtonMan().FindButton("DemonScore")->GetCaption(), "2");
    Click("TextMenu");
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    ExpectABotGameBehindTheMenu();
}

TEST_F(ScriptedMenus, OptionsAreSavedWhenLeft) {
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    play.Frames(5);
    Click("TextOptions");
    ASSERT_TRUE(WaitFor<OptionsScreen>());
    OptionsScreen& options = *Top<OptionsScreen>();
    const std::vector<DisplaySize> modes = options.GetModes();
    ASSERT_FALSE(modes.empty());
    const bool before = state.GetUserSettings().skiptutorial;
    ClickArrow("skiptutorial", true);
    std::size_t wanted = options.GetButtonMan().FindGroup("resolution")->GetSelectedIndex();
    if (modes.size() > 1) {
        ClickArrow("resolution", true);
        play.Frame();  // the click's release reaches the screen
        wanted = options.GetButtonMan().FindGroup("resolution")->GetSelectedIndex();
    }
    Save("options");
    Click("TextBack");
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    const UserSettings& user = state.GetUserSettings();
    EXPECT_NE(user.skiptutorial, before);
    EXPECT_EQ(user.width, modes[wanted].width);
    EXPECT_EQ(user.height, modes[wanted].height);
    const Utility::IniFile saved(user.file);
    EXPECT_EQ(saved.GetString("UserConfig", "skiptutorial"), user.skiptutorial ? "1" : "0");
    EXPECT_EQ(saved.GetString("UserConfig", "width"), std::to_string(modes[wanted].width));
    int width = 0, height = 0;
    play.ReadFrame(width, height);
    EXPECT_EQ(width, static_cast<int>(modes[wanted].width));
    EXPECT_EQ(height, static_cast<int>(modes[wanted].height));
}

TEST_F(ScriptedMenus, ExitShowsTheClosingScreenAndEndsTheProgram) {
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    play.Frames(5);
    Click("TextCredits");
    ASSERT_TRUE(WaitFor<CreditsScreen>());
    Save("credits");
    Click("TextBack");
    ASSERT_TRUE(WaitFor<MainMenuScreen>());
    play.Frames(5);
    Click("TextExit");
    ASSERT_TRUE(WaitFor<ClosingScreen>(5));
    // The quit message is waiting: the next pass of the main loop ends it,
    // and the program returns the code posted with it.
    EXPECT_FALSE(play.Frame());
    EXPECT_EQ(App::Get()->GetExitCode(), HumanGameView::kQuitExitCode);
}

// The menu's pictures are see-through where no button is, so the game of
// bots behind the main menu shows: two frames two seconds apart differ (with
// opaque menu pictures not one pixel does). The title stands above the
// buttons in gold.
TEST_F(ScriptedMenus, TheGameBehindTheMainMenuShowsThroughIt) {
    ExpectABotGameBehindTheMenu();
    play.Frames(20);  // captions fade in
    int width = 0, height = 0;
    const std::vector<uint8_t> before = play.ReadFrame(width, height);
    play.Frames(120);
    const std::vector<uint8_t> after = play.ReadFrame(width, height);
    ASSERT_EQ(before.size(), after.size());
    ASSERT_FALSE(before.empty());
    int changed = 0;
    for (size_t i = 0; i < before.size(); i += 4) {
        int difference = 0;
        for (int c = 0; c < 3; ++c) difference += std::abs(after[i + c] - before[i + c]);
        if (difference > 30) ++changed;
    }
    EXPECT_GT(changed, 20) << "the main menu stands still";
    int gold = 0;
    for (int y = height * 8 / 100; y < height * 25 / 100; ++y) {
        for (int x = width / 4; x < width * 3 / 4; ++x) {
            const uint8_t* p = &after[(static_cast<size_t>(y) * width + x) * 4];
            if (p[0] > 200 && p[1] > 160 && p[2] < 120) ++gold;
        }
    }
    EXPECT_GT(gold, 200) << "no title";
}

// In a 16:9 window the menus keep their shape around the middle, and a
// button takes a click where it is drawn, not where a stretched 4:3 layout
// would have it.
TEST(ScriptedWideMenus, ButtonsAreHitWhereTheyAreDrawn) {
    MenuGame game(480, 270);
    ScriptedPlay& play = game.play;
    TestSupport::MenuDriver& menus = game.menus;
    ASSERT_TRUE(play.IsUp());
    ASSERT_TRUE(menus.WaitFor<MainMenuScreen>());
    play.Frames(5);
    menus.Click("TextStart");
    ASSERT_TRUE(menus.WaitFor<StartMenuScreen>());
    play.Frames(5);

    const auto back = menus.TopMenu().GetButtonMan().FindButton("TextBack");
    ASSERT_NE(back, nullptr);
    const Geometry::Vector2 centre = back->GetWindowCentre();
    const float drawnHalfWidth = back->GetWindowExtX();
    EXPECT_NEAR(drawnHalfWidth, back->GetExtX() * 0.75f, 1e-4f);
    EXPECT_NEAR(centre.x, 0.5f + (back->GetX() - 0.5f) * 0.75f, 1e-4f);
    // Inside the stretched place, outside the drawn one: nothing lights up.
    const float stretchedLeft = back->GetX() - back->GetExtX();
    ASSERT_LT(stretchedLeft + 0.02f, centre.x - drawnHalfWidth);
    menus.MoveCursorTo(stretchedLeft + 0.02f, centre.y);
    EXPECT_FALSE(back->IsHovered());
    menus.Click("TextBack");
    EXPECT_TRUE(menus.WaitFor<MainMenuScreen>());
}

// The window stays wholly on the display: asked for at a size larger than
// the display, it opens shrunk to fit and centred, and every size chosen in
// Options puts it back in the middle, shrunk where it does not fit.
TEST(ScriptedWindow, StaysWhollyOnTheDisplayCentredAtEverySizeChosen) {
    setenv("XDG_CONFIG_HOME", TestSupport::UniqueTempPath("window_home", "").c_str(), 1);
    const int width = 1280, height = 720;  // offscreen's display is 1024 x 768
    MenuGame game(width, height);
    ScriptedPlay& play = game.play;
    TestSupport::MenuDriver& menus = game.menus;
    ASSERT_TRUE(play.IsUp());
    SDL_Window* window = App::Get()->GetWindow()->GetHandle();
    SDL_Rect area{};
    ASSERT_EQ(SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &area),
              0);
    ASSERT_LT(area.w, width);
    const auto expectOnDisplay = [&](int asked, int askedHeight, const std::string& what) {
        SDL_Rect shown{};
        SDL_GetWindowPosition(window, &shown.x, &shown.y);
        SDL_GetWindowSize(window, &shown.w, &shown.h);
        const SDL_Rect wanted = Platform::PlaceWindow(asked, askedHeight, area, {});
        EXPECT_EQ(shown.x, wanted.x) << what;
        EXPECT_EQ(shown.y, wanted.y) << what;
        EXPECT_EQ(shown.w, wanted.w) << what;
        EXPECT_EQ(shown.h, wanted.h) << what;
        EXPECT_TRUE(shown.x >= area.x && shown.x + shown.w <= area.x + area.w &&
                    shown.y >= area.y && shown.y + shown.h <= area.y + area.h)
            << what << ": " << shown.w << "x" << shown.h << " at " << shown.x << "," << shown.y;
    };
    expectOnDisplay(width, height, "at start-up");
    // The cursor moves by the window's pixels: a shrunk window still reaches
    // every button.
    EXPECT_EQ(play.View().GetScreenWidth(), area.w);

    ASSERT_TRUE(menus.WaitFor<MainMenuScreen>());
    play.Frames(5);
    menus.Click("TextOptions");
    ASSERT_TRUE(menus.WaitFor<OptionsScreen>());
    const std::vector<DisplaySize> modes = menus.Top<OptionsScreen>()->GetModes();
    ASSERT_GE(modes.size(), 2u);  // the display's own and 1024 x 768
    for (std::size_t i = 0; i < modes.size(); ++i) {
        const std::string what = std::to_string(modes[i].width) + "x" +
                                 std::to_string(modes[i].height);
        ASSERT_NO_FATAL_FAILURE(ChooseSize(game, modes[i])) << what;
        expectOnDisplay(static_cast<int>(modes[i].width), static_cast<int>(modes[i].height),
                        what);
    }
}

// How the mouse moves things at the window's size: the menu cursor's travel
// in the window's pixels for kMotion px of motion on each axis, and the
// follow camera's turn across the ground for each pixel of sideways motion.
constexpr int kMotion = 200;

struct MouseFeel {
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    float turnPerPixel = 0.0f;
};

SDL_Point WindowSize() {
    SDL_Point size{0, 0};
    SDL_GetWindowSize(App::Get()->GetWindow()->GetHandle(), &size.x, &size.y);
    return size;
}

// With a menu that shows the cursor on top.
void FeelTheCursor(MenuGame& game, MouseFeel& feel) {
    // From where kMotion px keep it inside the window.
    game.menus.MoveCursorTo(0.2f, 0.2f);
    const Input::MouseCursor& cursor = *Input::MouseCursor::Get();
    ASSERT_TRUE(cursor.IsVisible());
    const float x = cursor.x, y = cursor.y;
    game.play.MouseMove(kMotion, kMotion);
    game.play.Frames(2);  // polled in one frame, dispatched in the next
    const SDL_Point window = WindowSize();
    feel.cursorX = (cursor.x - x) * static_cast<float>(window.x);
    feel.cursorY = (cursor.y - y) * static_cast<float>(window.y);
}

// In a game, the camera following the local player.
void FeelTheCamera(ScriptedPlay& play, MouseFeel& feel) {
    const std::shared_ptr<Gfx::Camera> camera = play.Camera();
    ASSERT_NE(camera, nullptr);
    const auto heading = [&camera] {
        const Geometry::Vector3 facing = GameScreen::Facing(*camera);
        return std::atan2(facing.z, facing.x);
    };
    play.Frames(5);
    const float before = heading();
    play.MouseMove(kMotion, 0);
    play.Frames(3);
    constexpr float kFullTurn = 6.2831853f;
    const float turn = std::remainder(heading() - before, kFullTurn);
    feel.turnPerPixel = turn / static_cast<float>(kMotion);
}

// After the window takes a new size (a size chosen in Options, the windowed
// key F12 whose size the display shrinks), the mouse moves the drawn cursor
// by its own pixels on both axes and turns the camera as in a game started
// at that size; and clicks still land where the cursor is drawn.
TEST(ScriptedWindow, TheMouseFeelsAfterANewSizeAsInAGameStartedAtIt) {
    setenv("XDG_CONFIG_HOME", TestSupport::UniqueTempPath("mouse_home", "").c_str(), 1);
    const int newWidth = 1024, newHeight = 768;  // offscreen's display
    MouseFeel started;
    {
        MenuGame game(newWidth, newHeight);
        ASSERT_TRUE(game.play.IsUp());
        ASSERT_TRUE(game.menus.WaitFor<MainMenuScreen>());
        ASSERT_NO_FATAL_FAILURE(FeelTheCursor(game, started));
        ASSERT_NO_FATAL_FAILURE(OpenStartMenu(game.play, game.menus));
        ASSERT_NO_FATAL_FAILURE(StartTheChosenGame(game.play, game.menus));
        ASSERT_NO_FATAL_FAILURE(FeelTheCamera(game.play, started));
    }
    EXPECT_NEAR(started.cursorX, kMotion, 0.5f);
    EXPECT_NEAR(started.cursorY, kMotion, 0.5f);
    EXPECT_NEAR(std::fabs(started.turnPerPixel), GameScreen::kMouseScale, 1e-5f);

    for (const bool inOptions : {true, false}) {
        SCOPED_TRACE(inOptions ? "a size chosen in Options" : "F12");
        MenuGame game(640, 480);
        ScriptedPlay& play = game.play;
        TestSupport::MenuDriver& menus = game.menus;
        ASSERT_TRUE(play.IsUp());
        MouseFeel resized;
        if (inOptions) {
            ASSERT_NO_FATAL_FAILURE(ChooseSize(game, DisplaySize{newWidth, newHeight}));
            ASSERT_NO_FATAL_FAILURE(FeelTheCursor(game, resized));
            ASSERT_NO_FATAL_FAILURE(OpenStartMenu(play, menus));
            ASSERT_NO_FATAL_FAILURE(StartTheChosenGame(play, menus));
            ASSERT_NO_FATAL_FAILURE(FeelTheCamera(play, resized));
        } else {
            ASSERT_NO_FATAL_FAILURE(OpenStartMenu(play, menus));
            ASSERT_NO_FATAL_FAILURE(StartTheChosenGame(play, menus));
            play.Tap(SDL_SCANCODE_F12);
            play.Frames(2);
            ASSERT_NO_FATAL_FAILURE(FeelTheCamera(play, resized));
            play.Tap(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(menus.WaitFor<InGameMenu>(10));
            ASSERT_NO_FATAL_FAILURE(FeelTheCursor(game, resized));
        }
        const SDL_Point window = WindowSize();
        ASSERT_EQ(window.x, newWidth);
        ASSERT_EQ(window.y, newHeight);
        EXPECT_NEAR(resized.cursorX, started.cursorX, 0.5f);
        EXPECT_NEAR(resized.cursorY, started.cursorY, 0.5f);
        EXPECT_NEAR(resized.turnPerPixel, started.turnPerPixel, 1e-6f);
        if (!inOptions) {
            // Clicks land where the cursor is drawn (in Options' case the
            // start menu's clicks above did).
            menus.Click("TextResume");
            EXPECT_TRUE(play.FramesUntil([&menus] { return menus.Top<InGameMenu>() == nullptr; },
                                         10));
        }
    }
}

// The join menu's column headers (drawn in pure blue) stand inside the
// list's panel, the last of them, PLAYERS, included.
TEST(ScriptedJoinMenu, TheHeadersStandWithinTheListsPanel) {
    MenuGame game(640, 480);
    ScriptedPlay& play = game.play;
    TestSupport::MenuDriver& menus = game.menus;
    ASSERT_TRUE(play.IsUp());
    ASSERT_TRUE(menus.WaitFor<MainMenuScreen>());
    play.Frames(5);
    menus.Click("TextJoin");
    ASSERT_TRUE(menus.WaitFor<JoinMenuScreen>());
    play.Frames(20);  // captions fade in
    play.SaveFrame(::testing::TempDir() + "menus_join_headers.png");

    const auto list = menus.TopMenu().GetButtonMan().FindButton("ServerBG");
    ASSERT_NE(list, nullptr);
    int width = 0, height = 0;
    const std::vector<uint8_t> frame = play.ReadFrame(width, height);
    ASSERT_FALSE(frame.empty());
    const float left = (list->GetWindowCentre().x - list->GetWindowExtX()) * width;
    const float right = (list->GetWindowCentre().x + list->GetWindowExtX()) * width;
    const float top = (list->GetY() - list->GetExtY()) * height;
    int leftmost = width, rightmost = -1, blue = 0;
    for (int y = static_cast<int>(top); y < static_cast<int>(top + 0.12f * height); ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
            if (p[2] < 160 || p[0] > 70 || p[1] > 70) continue;
            ++blue;
            leftmost = std::min(leftmost, x);
            rightmost = std::max(rightmost, x);
        }
    }
    EXPECT_GT(blue, 100) << "no headers";
    EXPECT_GT(leftmost, left);
    EXPECT_LT(rightmost, right) << "the last header runs past the list's right edge";
}

// The game started from a working folder of its own: the shipped files but
// a Levels/levels.ini whose first level has a broken bitmap.
class BrokenLevelFolder {
public:
    BrokenLevelFolder()
        : previous(std::filesystem::current_path()),
          folder(TestSupport::UniqueTempPath("broken_level", "")) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Levels");
        for (const auto& entry : std::filesystem::directory_iterator(previous)) {
            const std::string name = entry.path().filename().string();
            if (name == "Levels" || name == "build" || name == ".git") continue;
            std::filesystem::create_symlink(entry.path(), folder / name);
        }
        std::ofstream(folder / "Levels/broken.bmp") << "BM not really a bitmap";
        std::ofstream(folder / "Levels/palette.ini") << "[0]\n0 = 1\n";
        std::ofstream(folder / "Levels/levels.ini")
            << "[level0]\nloadLevel = Broken\n[Broken]\ngroundPlaneScale = 20\nteamsize = 3\n"
               "BmpFile = Levels/broken.bmp\npalette = Levels/palette.ini\n";
        std::filesystem::current_path(folder);
    }
    ~BrokenLevelFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

private:
    std::filesystem::path previous;
    std::filesystem::path folder;
};

TEST(ScriptedBrokenLevel, SaysWhyOnScreenAndReturnsToTheMainMenu) {
    const BrokenLevelFolder broken;
    ScriptedPlay play;  // straight into a game on the first level
    TestSupport::MenuDriver menus{play};
    ASSERT_TRUE(play.IsUp());
    ASSERT_TRUE(menus.WaitFor<LevelFailedScreen>(200));
    const std::shared_ptr<Button> fault =
        menus.TopMenu().GetButtonMan().FindButton("TextFault");
    ASSERT_NE(fault, nullptr);
    EXPECT_NE(fault->GetCaption().find("Levels/broken.bmp"), std::string::npos)
        << fault->GetCaption();
    EXPECT_TRUE(GlobalGameState::Instance()->GetFlag(FLAG_PAUSED));
    play.Frames(5);
    play.SaveFrame(::testing::TempDir() + "menus_level_failed.png");

    menus.Click("TextBack");
    ASSERT_TRUE(menus.WaitFor<MainMenuScreen>(100));
    // The screens under the menu are the game screen's alone, and the bot
    // game behind it (on the same broken level) does not bring the message
    // back.
    play.Frames(60);
    EXPECT_NE(menus.Top<MainMenuScreen>(), nullptr);
    EXPECT_EQ(play.View().GetScreens().size(), 2u);
    EXPECT_FALSE(GlobalGameState::Instance()->GetFlag(FLAG_PAUSED));
}

}  // namespace
