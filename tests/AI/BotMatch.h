#pragma once
// A whole game of bots on a shipped level, run headless as fast as the CPU
// allows: the logic, the physics and the bots of both teams with the game's
// own machines, searches counted in expansions so that a run repeats. The
// seed jitters the frame clock the way a real main loop's frames vary, which
// is all that tells two runs apart.
//
//     BotMatch match(/*level*/ 0, /*seed*/ 1);
//     match.RunUntil([&] { return match.Victory(); }, 5 * 60 * 1000);
//     match.Count("LtVFlagCaptured");
//
// The game is a HeadlessLogic; BasicBotMatch<G> plays it on any G that
// starts, runs frames and hears the logic as HeadlessLogic does (StartGame,
// Frame, View, Logic), such as the game's own main loop.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>

#include "AI/AIMan.h"
#include "AI/AStar.h"
#include "app/core/GlobalGameState.h"
#include "gamelogic/ScoreMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace AI {
namespace Testing {

template <class GameT>
class BasicBotMatch {
public:
    // Expansions per millisecond of search time: a time slice of 3 ms then
    // expands up to 3000 nodes a frame.
    static constexpr std::uint32_t kExpansionsPerMs = 1000;

    // With a local player the game ends by score; without one it is the
    // backdrop game behind the menus. The local player never moves, and is
    // taken to have done the tutorial.
    BasicBotMatch(std::uint8_t level, std::uint32_t seed, bool localPlayer = true,
                  int minStepMs = 30, int maxStepMs = 36)
        : random(seed), steps(minStepMs, maxStepMs) {
        using namespace GameLogicView;
        GlobalGameState* state = GlobalGameState::Instance();
        skipTutorial = state->GetFlagValue(FLAG_SKIP_TUTORIAL);
        state->SetFlag(FLAG_LEVEL, level);
        state->SetFlag(FLAG_SKIP_TUTORIAL, 1);
        started = game.StartGame(localPlayer ? 0 : 1);
        if (AIMan* ai = AIMan::Get()) {
            ai->GetSearch().SetBudget(SearchBudget::Expansions, kExpansionsPerMs);
        }
    }
    ~BasicBotMatch() {
        GameLogicView::GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_SKIP_TUTORIAL,
                                                            skipTutorial);
    }
    BasicBotMatch(const BasicBotMatch&) = delete;
    BasicBotMatch& operator=(const BasicBotMatch&) = delete;

    bool Started() const { return started; }
    GameT& Game() { return game; }
    GameLogicView::VumbaGameLogic& Logic() { return game.Logic(); }
    // Events of the name the views heard since the start.
    std::size_t Count(const std::string& name) const {
        const auto found = counts.find(name);
        return found != counts.end() ? found->second : 0;
    }
    std::uint64_t SimulatedMs() const { return simulatedMs; }

    // One frame of a jittered length.
    void Frame() {
        const int ms = steps(random);
        simulatedMs += static_cast<std::uint64_t>(ms);
        game.Frame(ms);
        // Counted, then forgotten, so that a long game keeps no history.
        for (const auto& record : game.View().Records()) {
            ++counts[record.Name()];
            if (watch) watch(record);
        }
        game.View().Clear();
    }
    // Frames until the condition holds or the simulated time is used up.
    bool RunUntil(const std::function<bool()>& done, std::uint64_t maxSimulatedMs) {
        const std::uint64_t end = simulatedMs + maxSimulatedMs;
        while (!done()) {
            if (simulatedMs >= end) return false;
            Frame();
        }
        return true;
    }
    bool Victory() const { return Count("LtVTeamVictory") > 0; }
    // Shown every event the views hear, as it is counted.
    using Watch = std::function<void(const GameLogicView::Testing::RecordingGameView::Record&)>;
    void SetWatch(Watch newWatch) { watch = std::move(newWatch); }

private:
    GameT game;
    std::mt19937 random;
    std::uniform_int_distribution<int> steps;
    std::uint64_t simulatedMs = 0;
    std::map<std::string, std::size_t> counts;
    Watch watch;
    std::uint8_t skipTutorial = 0;
    bool started = false;
};

using BotMatch = BasicBotMatch<GameLogicView::Testing::HeadlessLogic>;

}  // namespace Testing
}  // namespace AI
