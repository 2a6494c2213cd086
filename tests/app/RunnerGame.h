#pragma once
// The game as the program starts it, without its window: a GameRunner with
// the game's own logic (the shipped Config/) and, in the human view's place,
// a view that records what the logic tells it. Frames go through the main
// loop's GameRunner::Frame. It offers what AI::Testing::BasicBotMatch asks of
// a game.
#include <cstdint>
#include <memory>

#include "app/GameRunner.h"
#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace AppTests {

class RunnerGame {
public:
    RunnerGame() : runner(GameLogicView::GameRunner::ReadPerfSetting()) {
        DrainEvents();
        if (auto* state = GameLogicView::GlobalGameState::Instance()) {
            state->SetFlag(GameLogicView::FLAG_PAUSED, 0);
            state->SetFlag(GameLogicView::FLAG_GAME_STARTED, 0);
            state->SetFlag(GameLogicView::FLAG_TEAM, 0);
        }
        view = std::make_shared<GameLogicView::Testing::RecordingGameView>();
        runner.CreateGame(view);
    }
    ~RunnerGame() { DrainEvents(); }
    RunnerGame(const RunnerGame&) = delete;
    RunnerGame& operator=(const RunnerGame&) = delete;

    // The human view's first request, then frames until the game runs.
    bool StartGame(std::uint8_t noLocalPlayer) {
        EventSystem::SafeQueueEvent(
            new EventTypes::EventUpdateInitializeGameLogic(noLocalPlayer));
        for (int i = 0; i < 10 && view->Count("LtVStartGame") == 0; ++i) Frame(16);
        return view->Count("LtVStartGame") > 0;
    }
    void Frame(int ms) { runner.Frame(ms); }
    GameLogicView::Testing::RecordingGameView& View() { return *view; }
    // The runner's local logic is the game's own (no network play is set up).
    GameLogicView::VumbaGameLogic& Logic() {
        return static_cast<GameLogicView::VumbaGameLogic&>(*runner.GetLogic());
    }

private:
    static void DrainEvents() {
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
    }

    GameLogicView::GameRunner runner;
    std::shared_ptr<GameLogicView::Testing::RecordingGameView> view;
};

}  // namespace AppTests
