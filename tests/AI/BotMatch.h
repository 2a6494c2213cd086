#pragma once
// A whole game of bots on a shipped level, run headless as fast as the CPU
// allows: the logic, the physics and the bots of both teams with the game's
// own machines, searches counted in expansions so that a run repeats. The
// seed jitters the frame clock the way a real main loop's frames vary, which
// is all that tells two runs apart. The frames last 30 to 36 ms unless
// FrameLengths says otherwise: another range, a fixed length (the seed then
// jitters the first 50 frames only), or a recorded trace of frame lengths
// played in a loop from a place the seed picks.
//
//     BotMatch match(/*level*/ 0, /*seed*/ 1);
//     match.RunUntil([&] { return match.Victory(); }, 5 * 60 * 1000);
//     match.Count("LtVFlagCaptured");
//
// The game is a HeadlessLogic; BasicBotMatch<G> plays it on any G that
// starts, runs frames and hears the logic as HeadlessLogic does (StartGame,
// Frame, View, Logic), such as the game's own main loop.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "AI/AIMan.h"
#include "AI/AStar.h"
#include "app/core/GlobalGameState.h"
#include "gamelogic/ScoreMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tests/gamelogic/HeadlessLogic.h"

namespace AI {
namespace Testing {

struct FrameLengths {
    int minMs = 30;
    int maxMs = 36;
    std::vector<int> trace;  // when not empty, used in place of the range

    static FrameLengths Fixed(int ms) { return FrameLengths{ms, ms, {}}; }
};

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
                  FrameLengths lengths = {})
        : random(seed), steps(lengths.minMs, lengths.maxMs), trace(std::move(lengths.trace)) {
        if (!trace.empty()) {
            // The engine's first draw lands close for some seeds (5 and 16 started a
            // frame apart and played the same match); a mixed seed spreads the starts.
            std::seed_seq mixed{seed};
            std::mt19937 placer(mixed);
            traceAt = std::uniform_int_distribution<std::size_t>(0, trace.size() - 1)(placer);
        }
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
        const int ms = NextFrameMs();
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
    int NextFrameMs() {
        if (steps.min() == steps.max() && trace.empty() && warmUpFrames > 0) {
            // Fixed frames: the seed sets the lengths of the first ones
            // instead, so that seeds still play different matches.
            --warmUpFrames;
            const int ms = steps.min();
            return std::uniform_int_distribution<int>(std::max(1, ms / 2), ms + ms / 2)(random);
        }
        if (trace.empty()) return steps(random);
        const int ms = trace[traceAt];
        traceAt = (traceAt + 1) % trace.size();
        return ms;
    }

    GameT game;
    std::mt19937 random;
    std::uniform_int_distribution<int> steps;
    std::vector<int> trace;
    std::size_t traceAt = 0;
    int warmUpFrames = 50;
    std::uint64_t simulatedMs = 0;
    std::map<std::string, std::size_t> counts;
    Watch watch;
    std::uint8_t skipTutorial = 0;
    bool started = false;
};

using BotMatch = BasicBotMatch<GameLogicView::Testing::HeadlessLogic>;

}  // namespace Testing
}  // namespace AI
