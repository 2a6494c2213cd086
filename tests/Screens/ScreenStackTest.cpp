// The human view's screen stack on the null graphics backend: input offered
// from the top down, the stack through a game's set-up, start and clearing,
// what a game over leads to, and the cursor moved by the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_spatial.h"
#include "Screens/DummyScreen.h"
#include "Screens/EndGameScreen.h"
#include "Screens/GameScreen.h"
#include "Screens/HudScreen.h"
#include "Screens/InGameMenu.h"
#include "Screens/LoadingScreen.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/ScreenDepth.h"
#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/HumanGameView.h"
#include "input/MouseCursor.h"
#include "tests/Screens/ScreenTestSupport.h"
#include "tests/support/NullGraphics.h"
#include "tests/util/ScopedTempDir.h"

namespace {

using GameLogicView::HumanGameView;
using GameLogicView::IScreen;

// Notes the events offered to it into a shared log and answers as told.
class NotingScreen : public IScreen {
public:
    // The tag starts every line this screen writes to the log, so a test can tell from the log
    // which screen was offered an event and in what order. The file passed to IScreen is fixed at
    // "none.ini".
    NotingScreen(std::string name, bool modal, bool handles, std::vector<std::string>& log)
        : IScreen("none.ini", modal, false), tag(std::move(name)), handles(handles), log(log) {}
    // Writes "<tag> update <ms>" and appends " top" only when the view says this screen is the top
    // one. The pause test reads both the order of the screens and the milliseconds the view passed
    // from these lines.
    void Update(uint32_t ms, bool isTop) override {
        log.push_back(tag + " update " + std::to_string(ms) + (isTop ? " top" : ""));
    }
    // Notes that this screen was offered the event, then answers with the fixed `handles`. The
    // view decides from that answer, and from modality, whether to offer the event further down.
    bool OnEvent(const EventSystem::IEvent&) override {
        log.push_back(tag);
        return handles;
    }

    std::string tag;
    bool handles;
    std::vector<std::string>& log;
};

// Each test gets a scratch directory for its Config.ini and builds the view through Make. The loop
// tests rebuild the view and the global state per case, so nothing carries over from one case to
// the next.
class ScreenStackTest : public ::testing::Test {
protected:
    // Destroying the global state first means flags left by an earlier test (paused, multiplayer,
    // client) cannot change this test's stack.
    void SetUp() override {
        ASSERT_TRUE(dir.IsValid());
        GameLogicView::GlobalGameState::Destroy();
    }
    // The view goes first, so its screens are destroyed while the event manager and the global
    // state still exist. The two ticks then dispatch whatever the view queued on its way out, and
    // only after that is the state destroyed.
    void TearDown() override {
        view.reset();
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
        GameLogicView::GlobalGameState::Destroy();
    }
    // Writes the given text as the config, even when it is empty, and hands the view the null
    // graphics backend. postQuit is redirected into exitCode, so a quit request is recorded
    // instead of ending the test program.
    void Make(const std::string& config) {
        TestSupport::WriteTextFile(dir.File("Config.ini"), config);
        GameLogicView::HumanViewOptions options;
        options.configPath = dir.File("Config.ini");
        options.graphics = TestSupport::NullGraphics();
        options.graphics.postQuit = [this](int code) { exitCode = code; };
        view = std::make_unique<HumanGameView>(nullptr, options);
    }
    // A type test used through a plain function pointer, so that one table can map screen classes
    // to names.
    template <class Screen>
    static bool Is(const IScreen* screen) {
        return dynamic_cast<const Screen*>(screen) != nullptr;
    }
    // The kinds of screens on the stack, bottom first.
    std::vector<std::string> Stack() const {
        using namespace GameLogicView;
        // Entries are tried in order and the first match wins, so a screen deriving from two
        // listed classes reports the earlier name. Screens of unlisted classes, such as
        // NotingScreen, come out as "other".
        static const std::vector<std::pair<std::string, bool (*)(const IScreen*)>> names = {
            {"game", &Is<GameScreen>},       {"loading", &Is<LoadingScreen>},
            {"closing", &Is<ClosingScreen>}, {"dummy", &Is<DummyScreen>},
            {"main", &Is<MainMenuScreen>},   {"end", &Is<EndGameScreen>},
            {"ingame", &Is<InGameMenu>}};
        std::vector<std::string> kinds;
        for (const auto& screen : view->GetScreens()) {
            std::string kind = "other";
            for (const auto& [name, is] : names) {
                if (is(screen.get())) {
                    kind = name;
                    break;
                }
            }
            kinds.push_back(kind);
        }
        return kinds;
    }

    // Holds Config.ini and any menu files a test writes. It is removed when the fixture ends.
    TestSupport::ScopedTempDir dir;
    // What the noting screens saw; it outlives the view, which still updates
    // its screens while it closes.
    std::vector<std::string> log;
    // The tests that loop over cases reset and rebuild the view for each case.
    std::unique_ptr<HumanGameView> view;
    int exitCode = -1;  // the code the program was asked to end with
};

// The walk goes from the top down and stops at the first active modal screen that handles the
// event. For example, in the second case the non-modal top "1" handles the event but the walk
// still reaches "0", which does not handle it, so the result is false. In the fourth case the
// inactive top is never offered the event, and the modal "0" handles it, so the result is true.
TEST_F(ScreenStackTest, InputGoesDownTheStackUntilAModalScreenHandlesIt) {
    struct Layer {
        bool modal;
        bool handles;
        bool active;
    };
    struct Case {
        const char* what;
        std::vector<Layer> layers;  // bottom first
        std::vector<std::string> offered;
        bool consumed;
    } cases[] = {
        {"a modal top that handles it ends the walk",
         {{true, false, true}, {true, true, true}},
         {"1"},
         true},
        {"a non-modal screen that handles it passes it on",
         {{true, false, true}, {false, true, true}},
         {"1", "0"},
         false},
        {"a modal screen that does not handle it passes it on",
         {{true, false, true}, {true, false, true}},
         {"1", "0"},
         false},
        {"an inactive screen is skipped", {{true, true, true}, {true, true, false}}, {"0"}, true},
        {"no active screen", {{true, true, false}}, {}, false},
    };
    // Each case first empties the stack, including the screens the view pushed for itself, so only
    // the noting screens take part.
    Make("");
    const Input::EventIsPressed event("JUMP");
    for (const Case& c : cases) {
        while (!view->GetScreens().empty()) view->PopScreen();
        log.clear();
        // Pushed bottom first with the index as tag, so with two layers "1" is the top.
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            auto screen = std::make_shared<NotingScreen>(std::to_string(i), c.layers[i].modal,
                                                         c.layers[i].handles, log);
            screen->SetActive(c.layers[i].active);
            view->PushScreen(screen);
        }
        EXPECT_EQ(view->OnInputEvent(event), c.consumed) << c.what;
        EXPECT_EQ(log, c.offered) << c.what;
        log.clear();
        // The mouse is always reported consumed.
        EXPECT_TRUE(view->OnMouseMove(Input::EventMouseMove(0, 0, 0))) << c.what;
    }
}

// The bottom screen updates before the top one, and only the top gets the " top" mark. While
// FLAG_PAUSED is 1 the same 16 ms render passes 0 ms to every screen, so time stands still without
// updates stopping.
TEST_F(ScreenStackTest, ScreensUpdateBottomUpAndStandStillWhilePaused) {
    Make("");
    while (!view->GetScreens().empty()) view->PopScreen();
    view->PushScreen(std::make_shared<NotingScreen>("a", true, false, log));
    view->PushScreen(std::make_shared<NotingScreen>("b", false, false, log));
    view->VOnRender(16);
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_PAUSED, 1);
    view->VOnRender(16);
    GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_PAUSED, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a update 16", "b update 16 top", "a update 0",
                                             "b update 0 top"}));
}

TEST_F(ScreenStackTest, TheStackThroughAGamesSetUpStartAndClearing) {
    using namespace EventTypes;
    auto& events = EventSystem::EventManager::Get();
    // With opscreen at 0 the view starts straight on the game and loading screens, with no menu in
    // between.
    Make("[MISC]\nopscreen = 0\n");
    EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "loading"}));

    // A start before the game's view exists pops nothing.
    events.TriggerEvent(EventUpdateStartGame());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "loading"}));

    // Argument 0 is a played game: a dummy screen goes in under the loading screen, and the view
    // counts as ready but not yet running.
    events.TriggerEvent(EventUpdateInitializeGameView(0));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "dummy", "loading"}));
    EXPECT_TRUE(view->IsGameViewReady());
    EXPECT_FALSE(view->IsGameRunning());

    // Now that the view exists, the start pops the loading screen and the game runs.
    events.TriggerEvent(EventUpdateStartGame());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "dummy"}));
    EXPECT_TRUE(view->IsGameRunning());

    // Sets the local player to 7 and the team to 1. The static accessors agree with the instance,
    // and only the first such event of a game is taken.
    events.TriggerEvent(EventUpdateGameIDs(0, 7, 1));
    EXPECT_EQ(view->GetLocalPlayerId(), 7);
    EXPECT_EQ(HumanGameView::LocalPlayerId(), 7);
    EXPECT_EQ(HumanGameView::LocalTeam(), 1);
    events.TriggerEvent(EventUpdateGameIDs(0, 9, 0));  // a second one is ignored
    EXPECT_EQ(view->GetLocalPlayerId(), 7);

    // Clearing returns to the set-up stack. It also resets the static player id and removes the
    // game's listeners, so a later GameIDs event reaches nothing.
    view->ClearGame(false);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "loading"}));
    EXPECT_EQ(HumanGameView::LocalPlayerId(), HumanGameView::kNoPlayer);
    EXPECT_FALSE(view->IsGameRunning());
    EXPECT_FALSE(view->IsGameViewReady());
    // The game's listeners went with it.
    EXPECT_FALSE(events.HasListeners(EventUpdateGameIDs::StaticType()));

    // A game behind the menus.
    events.TriggerEvent(EventUpdateInitializeGameView(1));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "loading", "loading"}));
    events.TriggerEvent(EventUpdateStartGame());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "loading"}));
    EXPECT_TRUE(view->IsMenuMode());
    EXPECT_FALSE(view->IsGameRunning());
}

// Each case drives one kind of game to a game over, then checks the events the flow sends, the
// final stack and the exit code. For example, the client that wins: "GameOver 1 0" leads to a
// second "GameOver 255 0", then the net logic is shut down, the main menu is spawned and the
// backdrop logic is started, ending on game and main.
TEST_F(ScreenStackTest, AGameOverLeadsToTheMainMenuTheEndScreenOrTheEnd) {
    using namespace EventTypes;
    using GameLogicView::GameFlag;
    auto& events = EventSystem::EventManager::Get();
    enum class Game { None, Backdrop, Single, SinglePaused, Client, Host };
    struct Case {
        const char* name;
        Game game;
        uint8_t winner, quit;
        std::vector<std::string> events;  // seen while the flow runs its course
        std::vector<std::string> stack;   // afterwards
        int exitCode;
    };
    // Strings in FlowRecorder::Describe's form: the event name, then the winning team and the quit
    // value.
    const std::string over0 = "LtVGameOver 255 0";
    const std::string menu = "VtVSpawnMainMenu";
    const std::string backdrop = "VtLInitializeGameLogic 1";
    for (const Case& c : std::vector<Case>{
             {"no game view yet", Game::None, 255, 1, {"LtVGameOver 255 1"}, {"game"}, -1},
             {"the menu's backdrop", Game::Backdrop, 255, 0, {over0}, {"game", "loading"}, -1},
             {"exit from the main menu",
              Game::Backdrop,
              255,
              1,
              {"LtVGameOver 255 1"},
              {"game", "closing"},
              HumanGameView::kQuitExitCode},
             {"single player, no winner",
              Game::Single,
              255,
              0,
              {over0, menu, backdrop},
              {"game", "main"},
              -1},
             {"single player, a winner",
              Game::Single,
              1,
              0,
              {"LtVGameOver 1 0", "VtVSpawnWinScreen 1"},
              {"game", "end"},
              -1},
             {"single player quits",
              Game::Single,
              0,
              1,
              {"LtVGameOver 0 1"},
              {"game", "closing"},
              HumanGameView::kQuitExitCode},
             {"stopped from the in-game menu",
              Game::SinglePaused,
              255,
              0,
              {over0, menu, backdrop},
              {"game", "main"},
              -1},
             {"a client's game, won",
              Game::Client,
              1,
              0,
              {"LtVGameOver 1 0", over0, "VtLShutDownNetLogic", menu, backdrop},
              {"game", "main"},
              -1},
             {"a host's game, won",
              Game::Host,
              0,
              0,
              {"LtVGameOver 0 0", over0, "VtLShutDownNetView", menu, backdrop},
              {"game", "main"},
              -1},
         }) {
        SCOPED_TRACE(c.name);
        view.reset();
        GameLogicView::GlobalGameState::Destroy();
        GameLogicView::GlobalGameState& state = *GameLogicView::GlobalGameState::Instance();
        exitCode = -1;
        // The cases with no game, or only the menu's backdrop, are built with opscreen on; the
        // others skip straight to the game.
        Make(c.game == Game::Backdrop || c.game == Game::None ? "[MISC]\nopscreen = 1\n"
                                                              : "[MISC]\nopscreen = 0\n");
        // Drains what the construction queued, so the recorder below sees only the flow.
        ScreenTests::DrainEvents();
        if (c.game != Game::None) {
            // The backdrop is a game behind the menus (argument 1); every other kind is a played
            // game (argument 0).
            events.TriggerEvent(EventUpdateInitializeGameView(c.game == Game::Backdrop ? 1 : 0));
            events.TriggerEvent(EventUpdateStartGame());
        }
        state.SetFlag(GameFlag::FLAG_MULTIPLAYER, c.game == Game::Client || c.game == Game::Host);
        state.SetFlag(GameFlag::FLAG_CLIENT, c.game == Game::Client);
        // Opening the in-game menu here stands for the player stopping the game from it. The
        // ASSERT ends the whole test, not just this case, if the menu is not on top.
        if (c.game == Game::SinglePaused) {
            events.TriggerEvent(EventCreateInGameMenu());
            ASSERT_EQ(Stack(), (std::vector<std::string>{"game", "dummy", "ingame"}));
        }

        // Created only now, so its listeners record nothing of the set-up.
        ScreenTests::FlowRecorder recorder;
        events.TriggerEvent(EventUpdateGameOver(c.winner, c.quit));
        // The flow's events; a menu's hover sounds are no part of it.
        std::vector<std::string> seen;
        // Two flushes, so events queued while the first batch is dispatched are also seen. rfind
        // at position 0 is a prefix test that drops every effect event.
        for (int tick = 0; tick < 2; ++tick) {
            for (const std::string& name : recorder.Flush()) {
                if (name.rfind("VtVCreateEffect", 0) != 0) seen.push_back(name);
            }
        }
        EXPECT_EQ(seen, c.events);
        EXPECT_EQ(Stack(), c.stack);
        EXPECT_EQ(exitCode, c.exitCode);
        // Whatever the case, the flow leaves the game single player, unpaused and with the in-game
        // menu closed.
        EXPECT_EQ(state.GetFlag(GameFlag::FLAG_MULTIPLAYER), 0);
        EXPECT_EQ(state.GetFlag(GameFlag::FLAG_PAUSED), 0);
        EXPECT_FALSE(view->IsInGameMenuOpen());
    }
}

// Runs all twelve pairs of mode and phase. The flags are set before the game's view exists, so the
// view sees the mode from the start.
TEST_F(ScreenStackTest, AGameOverInAnyPhaseOfAGameLeavesNoHudOverTheMenus) {
    using namespace EventTypes;
    using GameLogicView::GameFlag;
    auto& events = EventSystem::EventManager::Get();
    enum class Phase { BeforeViewInit, BeforeStart, InGame, MenuOpen };
    enum class Mode { Single, Client, Host };
    const std::vector<std::string> mainMenu = {"game", "main"};
    const struct {
        const char* name;
        Phase phase;
        std::vector<std::string> before;  // the stack when the game over comes
        std::vector<std::string> after;
    } phases[] = {
        // Nothing to end yet: the game over is ignored.
        {"before the game's view", Phase::BeforeViewInit, {"game", "loading"}, {"game", "loading"}},
        // A host that went away before it started the game.
        {"between the view and the start", Phase::BeforeStart, {"game", "dummy", "loading"},
         mainMenu},
        {"in the game", Phase::InGame, {"game", "dummy"}, mainMenu},
        {"with the in-game menu open", Phase::MenuOpen, {"game", "dummy", "ingame"}, mainMenu},
    };
    const struct {
        const char* name;
        Mode mode;
    } modes[] = {{"single player", Mode::Single}, {"client", Mode::Client}, {"host", Mode::Host}};
    for (const auto& mode : modes) {
        for (const auto& phase : phases) {
            SCOPED_TRACE(std::string(mode.name) + ", " + phase.name);
            view.reset();
            GameLogicView::GlobalGameState::Destroy();
            GameLogicView::GlobalGameState& state = *GameLogicView::GlobalGameState::Instance();
            Make("[MISC]\nopscreen = 0\n");
            ScreenTests::DrainEvents();
            state.SetFlag(GameFlag::FLAG_MULTIPLAYER, mode.mode != Mode::Single);
            state.SetFlag(GameFlag::FLAG_CLIENT, mode.mode == Mode::Client);
            // The phases build on each other: view, then start, then menu. The ASSERT checks the
            // stack before the game over arrives.
            if (phase.phase != Phase::BeforeViewInit) {
                events.TriggerEvent(EventUpdateInitializeGameView(0));
            }
            if (phase.phase == Phase::InGame || phase.phase == Phase::MenuOpen) {
                events.TriggerEvent(EventUpdateStartGame());
            }
            if (phase.phase == Phase::MenuOpen) events.TriggerEvent(EventCreateInGameMenu());
            ASSERT_EQ(Stack(), phase.before);

            events.TriggerEvent(EventUpdateGameOver(255, 0));
            // Four ticks give the flow room to run through the whole chain of events it queues.
            for (int tick = 0; tick < 4; ++tick) EventSystem::SafeTickEventManager();
            EXPECT_EQ(Stack(), phase.after);
            // No case may leave a HUD behind, not even when the game over arrives before the game
            // has started.
            EXPECT_EQ(view->GetHud(), nullptr);
            EXPECT_FALSE(view->IsInGameMenuOpen());
        }
    }
}

TEST_F(ScreenStackTest, OpeningTheInGameMenuStopsTheLocalPlayerInEveryMode) {
    using namespace EventTypes;
    using GameLogicView::GameFlag;
    auto& events = EventSystem::EventManager::Get();
    std::vector<std::pair<uint16_t, Geometry::Vector3>> moves;
    EventSystem::EventRegistry heard;
    // Records the actor and the direction of every move command. Returning false leaves the event
    // for other listeners.
    events.AddListener(EventCommandActorMove::StaticType(), &heard,
                       [&moves](const EventSystem::IEvent& event) {
                           const auto* move = event.GetDataAs<EventCommandActorMoveData>();
                           if (move != nullptr) moves.emplace_back(move->actorId, move->direction);
                           return false;
                       });
    const struct {
        const char* name;
        bool multiplayer, client;
        bool paused;
    } modes[] = {{"single player", false, false, true},
                 {"client", true, true, false},
                 {"host", true, false, false}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        view.reset();
        GameLogicView::GlobalGameState::Destroy();
        GameLogicView::GlobalGameState& state = *GameLogicView::GlobalGameState::Instance();
        Make("[MISC]\nopscreen = 0\n");
        ScreenTests::DrainEvents();
        state.SetFlag(GameFlag::FLAG_MULTIPLAYER, mode.multiplayer);
        state.SetFlag(GameFlag::FLAG_CLIENT, mode.client);
        events.TriggerEvent(EventUpdateInitializeGameView(0));
        events.TriggerEvent(EventUpdateStartGame());
        // Makes 7 the local player, the actor the stop command must name.
        events.TriggerEvent(EventUpdateGameIDs(0, 7, 1));
        // Moves sent during set-up do not count.
        moves.clear();

        // One tick after the request there must be exactly one move: actor 7 with a zero
        // direction. The pause flag goes to 1 only in single player.
        events.TriggerEvent(EventCreateInGameMenu());
        EventSystem::SafeTickEventManager();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0].first, 7);
        EXPECT_TRUE(Geometry::Equal(moves[0].second, Geometry::Vector3{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(state.GetFlagValue(GameFlag::FLAG_PAUSED), mode.paused ? 1 : 0);
        EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "dummy", "ingame"}));

        // A second request while it is open (a power suspend) does nothing.
        events.TriggerEvent(EventCreateInGameMenu());
        EventSystem::SafeTickEventManager();
        EXPECT_EQ(moves.size(), 1u);
        EXPECT_EQ(Stack(), (std::vector<std::string>{"game", "dummy", "ingame"}));
        // Unpauses before the next mode's fresh state, so the next run starts the same way.
        state.SetFlag(GameFlag::FLAG_PAUSED, 0);
    }
    // The listener captures `moves` by reference, so its registry is removed before `moves` goes
    // out of scope.
    events.RemoveRegistry(&heard);
}

// A motion moves the cursor by the pixel distance over the screen size. For example, 256 / 1024 =
// 0.25 takes x from 0.5 to 0.75, and -384 / 768 = -0.5 would take y from 0.4 to -0.1, which is
// clamped to 0.
TEST_F(ScreenStackTest, TheCursorFollowsTheMouseOnlyWhileShownWithinTheScreen) {
    Make("");
    Input::MouseCursor* cursor = Input::MouseCursor::Get();
    ASSERT_NE(cursor, nullptr);
    // Without a window the user's size stands in: never a division by 0.
    EXPECT_EQ(view->GetScreenWidth(), 1024);
    EXPECT_EQ(view->GetScreenHeight(), 768);
    EXPECT_FALSE(cursor->IsVisible());  // the game screen hides it
    const float x = cursor->x;
    // Hidden by the game screen, the cursor ignores motion.
    view->OnMouseMove(Input::EventMouseMove(512, 0, 0));
    EXPECT_EQ(cursor->x, x);

    cursor->Show();
    cursor->x = 0.5f;
    cursor->y = 0.4f;
    view->OnMouseMove(Input::EventMouseMove(256, -384, 0));
    EXPECT_FLOAT_EQ(cursor->x, 0.75f);
    EXPECT_FLOAT_EQ(cursor->y, 0.0f);  // held at the edge
    // Huge motions are clamped at kMaxPosition on both axes.
    view->OnMouseMove(Input::EventMouseMove(100000, 100000, 0));
    EXPECT_FLOAT_EQ(cursor->x, Input::MouseCursor::kMaxPosition);
    EXPECT_FLOAT_EQ(cursor->y, Input::MouseCursor::kMaxPosition);

    // A size chosen later counts from the next motion on.
    GameLogicView::UserSettings& user =
        GameLogicView::GlobalGameState::Instance()->GetUserSettings();
    user.width = 512;
    user.height = 384;
    cursor->x = 0.5f;
    cursor->y = 0.4f;
    // The new size is read at this motion: 128 / 512 and 96 / 384 are both 0.25, so x goes from
    // 0.5 to 0.75 and y from 0.4 to 0.65.
    view->OnMouseMove(Input::EventMouseMove(128, 96, 0));
    EXPECT_FLOAT_EQ(cursor->x, 0.75f);
    EXPECT_FLOAT_EQ(cursor->y, 0.65f);
}

TEST_F(ScreenStackTest, PoppingToAScreenThatShowsTheMouseShowsTheCursor) {
    // The menu's own file turns the mouse on, while the dummy screen and the screens the view
    // starts with leave it hidden.
    TestSupport::WriteTextFile(dir.File("menu.ini"), "[CONFIG]\nshowMouse = 1\n");
    Make("");
    struct Menu : IScreen {
        explicit Menu(const std::string& path) : IScreen(path, true, false) {}
        void Update(uint32_t, bool) override {}
        bool OnEvent(const EventSystem::IEvent&) override { return true; }
    };
    Input::MouseCursor* cursor = Input::MouseCursor::Get();
    // The cursor follows whichever screen is on top, both after a push and after a pop.
    view->PushScreen(std::make_shared<Menu>(dir.File("menu.ini")));
    EXPECT_TRUE(cursor->IsVisible());
    view->PushScreen(std::make_shared<GameLogicView::DummyScreen>());
    EXPECT_FALSE(cursor->IsVisible());
    view->PopScreen();
    EXPECT_TRUE(cursor->IsVisible());
    view->PopScreen();
    EXPECT_FALSE(cursor->IsVisible());
    while (!view->GetScreens().empty()) view->PopScreen();
    // Popping an empty stack returns false instead of failing.
    EXPECT_FALSE(view->PopScreen());  // an empty stack: nothing to pop
}

}  // namespace

namespace {

// The depths of the quads of these buttons, as the draw screen has them.
std::vector<float> QuadDepths(const std::vector<std::shared_ptr<GameLogicView::Button>>& buttons) {
    // Smaller z draws in front. Buttons in state 0, and buttons without a UI object in the draw
    // screen, add no entry, so the result may be shorter than the list of buttons.
    std::vector<float> depths;
    Gfx::Spatial* scene = Gfx::DrawScreen::Instance()->GetSpatial();
    for (const auto& button : buttons) {
        std::shared_ptr<Gfx::IDrawObj> quad;
        if (button->GetState() != 0 && scene->GetUIObject(static_cast<int32_t>(button->GetId()), quad)) {
            depths.push_back(quad->GetPosition().z);
        }
    }
    return depths;
}

}  // namespace

// Whatever is pushed above the HUD draws over it: the menu's veil, buttons
// and captions lie in front of the HUD's quads and of the game's own texts.
TEST_F(ScreenStackTest, ScreensPushedAboveTheHudDrawInFrontOfIt) {
    using namespace EventTypes;
    using namespace GameLogicView;
    auto& events = EventSystem::EventManager::Get();
    // HudEnable is on so the view can create a HUD, and opscreen 0 goes straight into the game.
    Make("[MISC]\nopscreen = 0\n[VIEW]\nHudEnable = 1\n");
    ScreenTests::DrainEvents();
    events.TriggerEvent(EventUpdateInitializeGameView(0));
    events.TriggerEvent(EventUpdateStartGame());
    // The view reads HudEnable once for the program: an earlier test may have
    // left it off, and a HUD of the test's own stands in.
    std::unique_ptr<HudScreen> ownHud;
    HudScreen* hud = view->GetHud();
    if (hud == nullptr) {
        ownHud = std::make_unique<HudScreen>(HudScreen::kIniPath,
                                             HudScreen::Options::Read("Config/Config.ini"));
        ownHud->SetStackLevel(1);
        hud = ownHud.get();
    }
    const std::vector<float> hudDepths = QuadDepths(hud->GetButtons().GetButtons());
    ASSERT_FALSE(hudDepths.empty());
    // The smallest z is the HUD quad that lies furthest in front.
    const float hudFront = *std::min_element(hudDepths.begin(), hudDepths.end());
    // The game's texts stand over the HUD, speech bubbles under it.
    EXPECT_LT(ScreenDepth::kGameTexts, hudFront);
    EXPECT_GT(ScreenDepth::kBubbleLines, *std::max_element(hudDepths.begin(), hudDepths.end()));

    // Each menu is opened and closed in turn, so each one sits directly above the HUD.
    const struct {
        const char* what;
        std::function<void()> open, close;
    } menus[] = {
        {"the in-game menu", [&] { events.TriggerEvent(EventCreateInGameMenu()); },
         [&] { events.TriggerEvent(EventUpdateKeepPlaying()); }},
        {"the level-failed panel", [&] { events.TriggerEvent(EventUpdateLevelFailed("x.bmp")); },
         [&] { view->PopScreen(); }},
    };
    for (const auto& menu : menus) {
        menu.open();
        auto* top = dynamic_cast<MenuScreen*>(view->GetScreens().back().get());
        ASSERT_NE(top, nullptr) << menu.what;
        // Level 2 is one above the HUD's level 1; this level is what puts the menu's quads in
        // front.
        EXPECT_EQ(top->GetStackLevel(), 2u) << menu.what;
        // The menu's button quads together with its background veil, all of which the checks below
        // compare.
        std::vector<float> depths = QuadDepths(top->GetButtonMan().GetButtons());
        std::shared_ptr<Gfx::IDrawObj> veil;
        ASSERT_TRUE(Gfx::DrawScreen::Instance()->GetSpatial()->GetUIObject(
            static_cast<int32_t>(top->GetBackgroundId()), veil));
        depths.push_back(veil->GetPosition().z);
        // The veil is the deepest of the menu, and still in front of the HUD
        // and the game's texts.
        EXPECT_EQ(*std::max_element(depths.begin(), depths.end()), veil->GetPosition().z);
        EXPECT_LT(veil->GetPosition().z, ScreenDepth::kGameTexts) << menu.what;
        // Every caption must lie in front of every quad of its own menu, the veil included;
        // buttons without text are skipped.
        for (const auto& button : top->GetButtonMan().GetButtons()) {
            if (!button->GetText()) continue;
            EXPECT_LT(button->GetText()->GetDepth(),
                      *std::min_element(depths.begin(), depths.end()))
                << menu.what << ": " << button->GetName() << "'s caption is under its menu";
        }
        // Closing before the next menu keeps the stack at the game, dummy and HUD layout.
        menu.close();
    }
    // The HUD kept its place throughout.
    EXPECT_EQ(QuadDepths(hud->GetButtons().GetButtons()), hudDepths);
}
