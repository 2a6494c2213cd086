// Frames of the game as a player plays it. The game starts the way a player
// starts it (App, GameRunner, the logic and the human view with the shipped
// Config/ and every asset) at 1024 x 768 on SDL's offscreen driver and Mesa's
// software renderer with two threads, level Meadow; the local player stands
// at its spawn point and the bots of both teams play around it. Each
// iteration is one pass of the main loop as the game runs it: the window's
// messages, then the frame (event tick, the logic with its physics and bots,
// the human view's render and present), handed the length of the pass before
// it through the game's frame clock. Instancing ([Optimization] instancing,
// on in the shipped Config.ini) is measured off and on.
//
// Counters: frames per second; CPU ms per frame of the whole process (Mesa's
// threads included) and of the main thread; the draw calls of a frame as the
// graphics device counts them (everything the game draws: level, players,
// particles, sky, HUD) and as the render queue counts them with and without
// instancing; peak resident memory.
//
// Run from anywhere (it reads the repository's Config/ and Levels/):
//   build/bench/bench/render/bench_render
// With VUMBA_BENCH_TRACE=<file> it also writes the frame lengths the frame
// clock handed the game with instancing on, one a line: bench_logic replays
// them from bench/logic/game_frame_ms.txt.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_renderqueue.h"
#include "app/FrameClock.h"
#include "tests/support/ScriptedPlay.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
// Passes before any is measured: the level, its particles and the bots settle.
constexpr int kWarmUpFrames = 120;

double CpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

class Game {
public:
    static Game& Get() {
        static Game game;
        return game;
    }

    bool IsUp() const { return up; }

    // One pass of the main loop; returns the milliseconds the frame was handed.
    int Pass() {
        const auto now = std::chrono::steady_clock::now();
        const int ms = clock.Take(std::chrono::duration<double>(now - lastPass).count());
        lastPass = now;
        play->Frame(ms);
        return ms;
    }

    Gfx::RenderQueue& Queue() { return *Gfx::GfxEngine::Instance()->GetRenderQueue(); }
    unsigned DeviceDraws() {
        return Gfx::GfxEngine::Instance()->GetCore()->GetDevice()->GetDrawsLastFrame();
    }
    bool Running() const { return play->View().IsGameRunning(); }

private:
    Game() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        if (chdir(VUMBA_SOURCE_DIR) != 0) std::abort();
        TestSupport::ScriptedPlay::Options options;
        options.width = kWidth;
        options.height = kHeight;
        options.level = 0;
        options.skipTutorial = true;
        play = std::make_unique<TestSupport::ScriptedPlay>(options);
        up = play->IsUp() && play->WaitForLocalPlayer(600);
        lastPass = std::chrono::steady_clock::now();
        for (int i = 0; i < kWarmUpFrames && up; ++i) Pass();
        if (const char* picture = std::getenv("VUMBA_BENCH_FRAME")) play->SaveFrame(picture);
    }

    std::unique_ptr<TestSupport::ScriptedPlay> play;
    GameLogicView::FrameClock clock;
    std::chrono::steady_clock::time_point lastPass;
    bool up = false;
};

void WriteTrace(const std::vector<int>& frameMs) {
    const char* path = std::getenv("VUMBA_BENCH_TRACE");
    if (path == nullptr || frameMs.empty()) return;
    std::ofstream trace(path);
    trace << "# Milliseconds the frame clock handed each frame of the game on Meadow at " << kWidth
          << " x " << kHeight << ", written by bench_render\n";
    for (int ms : frameMs) trace << ms << "\n";
}

void PlayMeadow(benchmark::State& state) {
    Game& game = Game::Get();
    if (!game.IsUp()) {
        state.SkipWithError("the game did not start");
        return;
    }
    const bool instancing = state.range(0) != 0;
    game.Queue().SetInstancing(instancing);
    game.Pass();

    std::vector<int> frameMs;
    double draws = 0.0, queueDraws = 0.0, queueDrawsSingly = 0.0;
    const double processStart = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    for (auto _ : state) {
        frameMs.push_back(game.Pass());
        draws += game.DeviceDraws();
        queueDraws += game.Queue().GetDrawCalls();
        queueDrawsSingly += game.Queue().GetDrawCallsWithoutInstancing();
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["cpu_ms"] = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) * 1000.0 / frames;
    state.counters["main_cpu_ms"] = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart) * 1000.0 / frames;
    state.counters["device_draws"] = draws / frames;
    state.counters["queue_draws"] = queueDraws / frames;
    state.counters["queue_draws_no_inst"] = queueDrawsSingly / frames;
    state.counters["game_running"] = game.Running() ? 1 : 0;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (instancing) WriteTrace(frameMs);
}

BENCHMARK(PlayMeadow)
    ->ArgName("instancing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The game behind the figures need not be torn down.
    std::_Exit(0);
}
