#pragma once
// The menu flow of the human view: each spawn request replaces the top
// screen with the menu it names, and a game over closes the finished game
// and decides what comes next (the main menu, the end screen, or the end of
// the program).
#include "events/EventRegistry.h"
#include "events/IEvent.h"

namespace GameLogicView {

class HumanGameView;

class ScreenFlow {
public:
    // Registers the handlers; they live as long as this object.
    explicit ScreenFlow(HumanGameView& view);
    ~ScreenFlow();
    ScreenFlow(const ScreenFlow&) = delete;
    ScreenFlow& operator=(const ScreenFlow&) = delete;

    // Each pops the top screen and pushes the named menu; all return true.
    bool OnSpawnMainMenu(const EventSystem::IEvent& event);
    bool OnSpawnStartGameMenu(const EventSystem::IEvent& event);
    bool OnSpawnJoinGameMenu(const EventSystem::IEvent& event);
    bool OnSpawnOptionsMenu(const EventSystem::IEvent& event);
    bool OnSpawnCreditsMenu(const EventSystem::IEvent& event);
    bool OnSpawnWinScreen(const EventSystem::IEvent& event);
    // "LtVLevelFailed": a game of the player's whose level could not be built
    // is paused under a screen that says why and leads back to the main menu.
    // The game behind the menus has nothing to show it over.
    bool OnLevelFailed(const EventSystem::IEvent& event);
    // "LtVGameOver" (winner, quit); never consumed, so the logic sees it too.
    bool OnGameOver(const EventSystem::IEvent& event);

private:
    template <class Screen, class... Args>
    bool Replace(Args&&... args);

    HumanGameView& view;
    EventSystem::EventRegistry listeners;
    bool levelFailedShown = false;
};

}  // namespace GameLogicView
