/*
 * Listens for screen and game-flow events and changes the HumanGameView's screen stack in
 * response. Menu events replace the top screen, and a level failure pushes a screen over the game
 * and pauses it. Game over removes those overlays before clearing the game and choosing the next
 * screen. levelFailedShown is the one state kept between handlers, so OnGameOver knows to pop that
 * screen.
 */
#include "Screens/ScreenFlow.h"

#include <memory>

#include "Screens/EndGameScreen.h"
#include "Screens/JoinMenuScreen.h"
#include "Screens/LevelFailedScreen.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/OptionsScreen.h"
#include "Screens/SimpleMenus.h"
#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/HumanGameView.h"

namespace GameLogicView {

namespace {

using namespace EventTypes;

constexpr uint8_t kNoWinner = 0xFF;

}  // namespace

ScreenFlow::ScreenFlow(HumanGameView& view) : view(view) {
    using EventSystem::BindHandler;
    // Each creation event is bound to a handler that swaps the top screen, while game over and
    // level failure get their own logic.
    BindHandler(listeners, EventCreateMainMenu::StaticType(), *this, &ScreenFlow::OnSpawnMainMenu);
    BindHandler(listeners, EventCreateStartGameMenu::StaticType(), *this,
                &ScreenFlow::OnSpawnStartGameMenu);
    BindHandler(listeners, EventCreateJoinGameMenu::StaticType(), *this,
                &ScreenFlow::OnSpawnJoinGameMenu);
    BindHandler(listeners, EventCreateOptionsMenu::StaticType(), *this,
                &ScreenFlow::OnSpawnOptionsMenu);
    BindHandler(listeners, EventUpdateGameOver::StaticType(), *this, &ScreenFlow::OnGameOver);
    BindHandler(listeners, EventUpdateLevelFailed::StaticType(), *this,
                &ScreenFlow::OnLevelFailed);
    BindHandler(listeners, EventCreateWinScreen::StaticType(), *this,
                &ScreenFlow::OnSpawnWinScreen);
    BindHandler(listeners, EventCreateCreditsMenu::StaticType(), *this,
                &ScreenFlow::OnSpawnCreditsMenu);
}

ScreenFlow::~ScreenFlow() = default;

template <class Screen, class... Args>
bool ScreenFlow::Replace(Args&&... args) {
    // Pops the top screen before pushing, so a new menu replaces the previous one rather than
    // stacking. Always reports the event handled.
    view.PopScreen();
    view.PushScreen(std::make_shared<Screen>(std::forward<Args>(args)...));
    return true;
}

bool ScreenFlow::OnSpawnMainMenu(const EventSystem::IEvent& /*event*/) {
    Replace<MainMenuScreen>();
    // The main menu stands over a game of bots, whose end its buttons ask for.
    if (!view.IsMenuMode()) EventSystem::SafeTriggerEvent(EventUpdateInitializeGameLogic(1));
    GlobalGameState::Instance()->SetFlag(FLAG_PAUSED, 0);
    return true;
}

bool ScreenFlow::OnSpawnStartGameMenu(const EventSystem::IEvent&) {
    return Replace<StartMenuScreen>();
}

bool ScreenFlow::OnSpawnJoinGameMenu(const EventSystem::IEvent&) {
    return Replace<JoinMenuScreen>();
}

bool ScreenFlow::OnSpawnOptionsMenu(const EventSystem::IEvent&) {
    return Replace<OptionsScreen>();
}

bool ScreenFlow::OnSpawnCreditsMenu(const EventSystem::IEvent&) {
    return Replace<CreditsScreen>();
}

bool ScreenFlow::OnSpawnWinScreen(const EventSystem::IEvent& event) {
    const auto* data = event.GetDataAs<EventCreateWinScreenData>();
    // A missing payload shows the end screen for team 0.
    return Replace<EndGameScreen>(data ? data->team : uint8_t{0});
}

bool ScreenFlow::OnLevelFailed(const EventSystem::IEvent& event) {
    const auto* data = event.GetDataAs<EventUpdateLevelFailedData>();
    // Ignored without data, before the game view is ready, or in menu mode. Otherwise the screen
    // is pushed over the game, not swapped, and play is paused.
    if (data == nullptr || !view.IsGameViewReady() || view.IsMenuMode()) return false;
    GlobalGameState::Instance()->SetFlag(FLAG_PAUSED, 1);
    view.PushScreen(std::make_shared<LevelFailedScreen>(data->fault));
    levelFailedShown = true;
    return true;
}

bool ScreenFlow::OnGameOver(const EventSystem::IEvent& event) {
    const auto* data = event.GetDataAs<EventUpdateGameOverData>();
    if (data == nullptr || !view.IsGameViewReady()) return false;
    const bool quit = data->quit != 0;
    // Overlays are popped in stacking order, the level-failed screen and then the in-game menu,
    // before the game is cleared.
    if (levelFailedShown) {
        view.PopScreen();
        levelFailedShown = false;
    }
    if (view.IsInGameMenuOpen()) {
        view.PopScreen();
        view.SetInGameMenuOpen(false);
    }
    // In menu mode the game is cleared and no further screen opens.
    if (view.IsMenuMode()) {
        view.ClearGame(quit);
        return false;
    }
    GlobalGameState& state = *GlobalGameState::Instance();
    if (!state.GetFlag(FLAG_MULTIPLAYER)) {
        view.ClearGame(quit);
        if (quit) return false;
        // Example: winner 0xFF opens the main menu and winner 1 the win screen for team 1; a quit
        // opens neither.
        if (data->winningTeam == kNoWinner) {
            EventSystem::SafeQueueEventPtr(std::make_shared<EventCreateMainMenu>());
        } else {
            EventSystem::SafeQueueEventPtr(
                std::make_shared<EventCreateWinScreen>(data->winningTeam));
        }
        return false;
    }
    // A network game ends in the main menu: the event comes back once the
    // network role is shut down, without a winner.
    EventSystem::SafeQueueEventPtr(std::make_shared<EventUpdateGameOver>(kNoWinner, data->quit));
    if (state.GetFlag(FLAG_CLIENT)) {
        EventSystem::SafeQueueEventPtr(std::make_shared<EventShutDownNetLogic>());
    } else {
        EventSystem::SafeQueueEventPtr(std::make_shared<EventShutDownNetView>());
    }
    state.SetFlag(FLAG_MULTIPLAYER, 0);
    return false;
}

}  // namespace GameLogicView
