/*
 * Maps menu button action names to lambdas in a static table built on first use, and Dispatch runs
 * the first entry whose name matches. Actions either change flags in GlobalGameState or queue
 * events. ScreenFlow handles several of those events by swapping screens, so most effects happen
 * only when the event queue is processed.
 */
#include "Screens/ScreenActions.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "Gfx/gfx_drawscreen.h"
#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/HumanGameView.h"

namespace GameLogicView {
namespace ScreenActions {

namespace {

using namespace EventTypes;

// Winning-team value for no winner; ScreenFlow checks the same 0xFF to open the main menu instead
// of a win screen.
constexpr uint8_t kNoWinner = 0xFF;

template <class Event, class... Args>
void Queue(Args&&... args) {
    EventSystem::SafeQueueEventPtr(std::make_shared<Event>(std::forward<Args>(args)...));
}

GlobalGameState& State() {
    return *GlobalGameState::Instance();
}

void SetFlag(GameFlag flag, uint8_t value) {
    State().SetFlag(flag, value);
}

// Ends this machine's network role, if it has one, and returns to single player.
void LeaveNetworkGame() {
    // A client shuts down its network logic and a host its network view. The multiplayer flag is
    // cleared in either case, even outside a network game.
    if (State().GetFlag(FLAG_MULTIPLAYER)) {
        if (State().GetFlag(FLAG_CLIENT)) {
            Queue<EventShutDownNetLogic>();
        } else {
            Queue<EventShutDownNetView>();
        }
    }
    SetFlag(FLAG_MULTIPLAYER, 0);
}

void StartNextGame() {
    // A network game is set up again. A single-player game initialises logic with argument 0,
    // unlike the 1 that ScreenFlow passes for the main menu's bot game.
    if (State().GetFlag(FLAG_MULTIPLAYER)) {
        Queue<EventSetupMultiplayer>();
    } else {
        Queue<EventUpdateInitializeGameLogic>(uint8_t{0});
    }
}

void SetInvertY(bool invert) {
    UserSettings& settings = State().GetUserSettings();
    settings.inverty = invert;
    // Saved at once and applied to the running game, so the choice lasts beyond the menu.
    settings.Save();
    State().ApplyOptionFlags();
}

// The camera follows the local player again, when there is one.
void CloseScreen() {
    const uint16_t player = HumanGameView::LocalPlayerId();
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    // The camera is attached only if a draw screen exists and a local player id is known; the
    // screen closes either way.
    if (screen != nullptr && player != HumanGameView::kNoPlayer) screen->AttachCamera(player);
    Queue<EventScreenClose>();
}

struct Action {
    const char* name;
    std::function<void()> run;
};

const std::vector<Action>& Actions() {
    static const std::vector<Action> actions = {
        {"closescreen", CloseScreen},
        {"mainMenuStart", [] { Queue<EventCreateStartGameMenu>(); }},
        {"mainMenuJoin",
         [] {
             // Joining marks this machine as a multiplayer client before the network is set up and
             // the join menu opens.
             SetFlag(FLAG_MULTIPLAYER, 1);
             SetFlag(FLAG_CLIENT, 1);
             Queue<EventSetupMultiplayer>();
             Queue<EventCreateJoinGameMenu>();
         }},
        {"mainMenuExit", [] { Queue<EventUpdateGameOver>(kNoWinner, uint8_t{1}); }},
        {"mainMenuOptions", [] { Queue<EventCreateOptionsMenu>(); }},
        {"mainMenuCredits", [] { Queue<EventCreateCreditsMenu>(); }},
        {"StartGameEndGameScreen", StartNextGame},
        {"StartGame",
         [] {
             // Ends any running game with no winner and without quitting, then starts the next
             // one.
             Queue<EventUpdateGameOver>(kNoWinner, uint8_t{0});
             StartNextGame();
         }},
        {"JoinGame",
         [] {
             Queue<EventUpdateGameOver>(kNoWinner, uint8_t{0});
             // Triggered directly rather than queued like the game-over event before it.
             EventSystem::SafeTriggerEvent(EventJoinSelectedGame());
         }},
        {"GoBack",
         [] {
             LeaveNetworkGame();
             Queue<EventCreateMainMenu>();
         }},
        {"KeepPlaying", [] { Queue<EventUpdateKeepPlaying>(); }},
        {"StopPlaying",
         [] {
             LeaveNetworkGame();
             Queue<EventUpdateGameOver>(kNoWinner, uint8_t{0});
         }},
        {"teamAngels", [] { SetFlag(FLAG_TEAM, 0); }},
        {"teamDemons", [] { SetFlag(FLAG_TEAM, 1); }},
        {"level0", [] { SetFlag(FLAG_LEVEL, 0); }},
        {"level1", [] { SetFlag(FLAG_LEVEL, 1); }},
        {"level2", [] { SetFlag(FLAG_LEVEL, 2); }},
        {"level3", [] { SetFlag(FLAG_LEVEL, 3); }},
        {"level4", [] { SetFlag(FLAG_LEVEL, 4); }},
        {"modeCTF", [] { SetFlag(FLAG_MODE, 0); }},
        {"modeSandbox", [] { SetFlag(FLAG_MODE, 1); }},
        {"netSingle", [] { SetFlag(FLAG_MULTIPLAYER, 0); }},
        {"netMulti",
         [] {
             // Hosting: multiplayer on, client off.
             SetFlag(FLAG_MULTIPLAYER, 1);
             SetFlag(FLAG_CLIENT, 0);
         }},
        {"invertOn", [] { SetInvertY(true); }},
        {"invertOff", [] { SetInvertY(false); }},
    };
    return actions;
}

}  // namespace

bool Dispatch(const std::string& action) {
    for (const Action& entry : Actions()) {
        // Exact comparison; a name with no entry returns false and has no effect.
        if (action == entry.name) {
            entry.run();
            return true;
        }
    }
    return false;
}

void QueueUiEffect(const std::string& effectName) {
    Queue<EventCreateEffect>(effectName, Geometry::Vector3{0.0f, 0.0f, 0.0f},
                             Geometry::Vector3{0.0f, 1.0f, 0.0f}, uint8_t{0});
}

}  // namespace ScreenActions
}  // namespace GameLogicView
