// The logic's whole frame with bots that play: physics, blocks, flags, the
// bots of both teams with their searches, and the events, on every shipped
// level with four bots a team (each level's team size set to four; the local
// player stands still, and its team has a fifth bot). The bots win a game in
// a minute or two; the next game then starts, outside the timing. Frames take
// their lengths from a trace of the real game's frame clock
// (bench/logic/game_frame_ms.txt, written by bench_render), and the path
// searches count their budget in expanded nodes ([A*] A*NodesPerMs), so that
// a run plays the same games on a loaded machine as on a quiet one. Each
// iteration is one frame, timed in the thread's CPU time, after a simulated
// minute of play; the counters give mean, p99 and max ms per frame, the mean
// wall-clock ms, the mean ms of the profiler sections PHYS, BOTS and A* (and,
// as slow_*, their mean over the frames at or above p99), nodes searched and
// game ms per frame, and the games, throws and captures of the
// measured frames (the same in every run). grid_holes is the most cells of
// standing blocks that the bots' grid showed open at any of the moments
// sampled (every 250 frames of the warm-up, and at the end), which must be 0.
//
//     taskset -c 0,1 build/bench/bench/logic/bench_logic
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/TeamMan.h"
#include "app/core/PerfMon.h"
#include "bench/logic/FrameTrace.h"
#include "bench/logic/GridHoles.h"
#include "tests/AI/BotMatch.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLevelNames[] = {"Meadow", "Corridors", "Fortress", "Steps", "Quick"};
constexpr int kBotsPerTeam = 4;
// Nodes of search per millisecond of A*TimeSlice and of the time-outs: the
// shipped 3 ms slice becomes 2100 nodes a frame.
constexpr int kNodesPerMs = 700;
constexpr const char* kFrameTracePath = "bench/logic/game_frame_ms.txt";
constexpr std::uint64_t kWarmUpMs = 60 * 1000;

// The repository seen from a scratch folder whose Levels/levels.ini gives
// every level four players a team; everything else is the repository's own.
// The game reads its data relative to the working folder, which this moves
// into for its lifetime.
class FourPerTeamFolder {
public:
    FourPerTeamFolder() : repository(fs::current_path()) {
        folder = fs::temp_directory_path() / ("vumba_bench_logic_" + std::to_string(getpid()));
        std::error_code error;
        fs::remove_all(folder, error);
        fs::create_directories(folder / "Levels");
        for (const fs::directory_entry& entry : fs::directory_iterator(repository)) {
            const std::string name = entry.path().filename().string();
            if (name == "Levels" || name == "build" || name == ".git") continue;
            fs::create_symlink(entry.path(), folder / name, error);
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(repository / "Levels")) {
            if (entry.path().filename() == "levels.ini") continue;
            fs::create_symlink(entry.path(), folder / "Levels" / entry.path().filename(), error);
        }
        std::ifstream in(repository / "Levels" / "levels.ini");
        std::ofstream out(folder / "Levels" / "levels.ini");
        std::string line;
        while (std::getline(in, line)) {
            const bool teamsize = line.rfind("teamsize", 0) == 0;
            out << (teamsize ? "teamsize = " + std::to_string(kBotsPerTeam) : line) << "\n";
        }
        out.close();
        fs::current_path(folder);
    }
    ~FourPerTeamFolder() {
        std::error_code error;
        fs::current_path(repository, error);
        fs::remove_all(folder, error);
    }
    FourPerTeamFolder(const FourPerTeamFolder&) = delete;
    FourPerTeamFolder& operator=(const FourPerTeamFolder&) = delete;

private:
    fs::path repository;
    fs::path folder;
};

// CPU time of this thread: a loaded machine stretches the wall clock, not this.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

struct FrameTimes {
    std::vector<double> ms;
    double Mean() const {
        double sum = 0.0;
        for (double value : ms) sum += value;
        return ms.empty() ? 0.0 : sum / static_cast<double>(ms.size());
    }
    double Percentile(std::size_t percent) const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)];
    }
};

void LogicFrame(benchmark::State& state) {
    const std::vector<int> trace = BenchLogic::ReadFrameTrace(kFrameTracePath);
    if (trace.empty()) {
        state.SkipWithError("no frame trace: run from the repository root");
        return;
    }
    const FourPerTeamFolder data;
    const auto level = static_cast<std::uint8_t>(state.range(0));
    std::unique_ptr<AI::Testing::BotMatch> match;
    std::uint32_t seed = 0;
    // A game of the level; the local player stands still, and a fifth bot on
    // its team makes four a team that play.
    auto newGame = [&] {
        match.reset();
        match = std::make_unique<AI::Testing::BotMatch>(level, ++seed);
        return match->Started() && AI::AIMan::Get() != nullptr &&
               match->Logic().CreateBot(0) != nullptr;
    };
    if (!newGame()) {
        state.SkipWithError("the game did not start");
        return;
    }

    std::size_t next = 0;
    std::map<std::string, std::size_t> events;
    std::size_t games = 1;  // warm-up included
    bool gameOver = false;
    std::uint64_t nodes = 0;
    auto frame = [&] {
        AI::AIMan* ai = AI::AIMan::Get();
        if (ai != nullptr) ai->GetSearch().SetBudget(AI::SearchBudget::Expansions, kNodesPerMs);
        const std::uint64_t nodesBefore = ai != nullptr ? ai->GetSearch().GetExpansionCount() : 0;
        const int ms = trace[next++ % trace.size()];
        GameLogicView::Testing::HeadlessLogic& game = match->Game();
        game.Frame(ms);
        for (const auto& record : game.View().Records()) {
            ++events[record.Name()];
            gameOver = gameOver || record.Name() == "LtVGameOver";
        }
        game.View().Clear();
        if (ai != nullptr) nodes += ai->GetSearch().GetExpansionCount() - nodesBefore;
        return ms;
    };
    // The bots win games in a minute or two: after a game over the next game starts.
    auto nextGameIfOver = [&] {
        if (!gameOver) return true;
        gameOver = false;
        ++games;
        return newGame();
    };
    std::size_t gridHoles = 0;
    auto auditGrid = [&] {
        gridHoles = std::max(gridHoles, BenchLogic::GridHolesNow(match->Logic()));
    };
    for (std::uint64_t played = 0, warmFrames = 0; played < kWarmUpMs; ++warmFrames) {
        played += static_cast<std::uint64_t>(frame());
        if (warmFrames % 250 == 0) auditGrid();
        if (!nextGameIfOver()) {
            state.SkipWithError("the next game did not start");
            return;
        }
    }
    events.clear();
    nodes = 0;

    Utility::PerfMon& profiler = Utility::PerfMon::Get();
    profiler.SetEnabled(true);
    profiler.ClearSections();
    FrameTimes frames;
    std::map<std::string, double> sections;
    // Each frame's sections, to tell what the slowest frames spend their time on.
    std::vector<std::map<std::string, double>> frameSections;
    double gameMs = 0.0;
    double wallMs = 0.0;
    for (auto _ : state) {
        const double cpuStart = ThreadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        gameMs += frame();
        const auto end = std::chrono::steady_clock::now();
        frames.ms.push_back(ThreadCpuMs() - cpuStart);
        wallMs += std::chrono::duration<double, std::milli>(end - start).count();
        frameSections.emplace_back();
        for (const auto& [name, seconds] : profiler.GetSections()) {
            sections[name] += seconds * 1000.0;
            frameSections.back()[name] = seconds * 1000.0;
        }
        profiler.ClearSections();
        if (gameOver) {
            state.PauseTiming();
            profiler.SetEnabled(false);
            const bool started = nextGameIfOver();
            profiler.SetEnabled(true);
            profiler.ClearSections();
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("the next game did not start");
                break;
            }
        }
    }
    profiler.SetEnabled(false);
    if (frames.ms.empty()) return;
    auditGrid();
    state.counters["grid_holes"] = static_cast<double>(gridHoles);

    const auto count = static_cast<double>(frames.ms.size());
    state.counters["mean_ms"] = frames.Mean();
    state.counters["p99_ms"] = frames.Percentile(99);
    state.counters["max_ms"] = frames.Percentile(100);
    for (const char* name : {"PHYS", "BOTS", "A*"}) {
        state.counters[std::string(name) + "_ms"] = sections[name] / count;
    }
    // The mean sections of the frames at or above p99.
    const double p99 = frames.Percentile(99);
    std::map<std::string, double> slowSections;
    double slowFrames = 0.0;
    for (std::size_t i = 0; i < frames.ms.size(); ++i) {
        if (frames.ms[i] < p99) continue;
        slowFrames += 1.0;
        for (const auto& [name, ms] : frameSections[i]) slowSections[name] += ms;
    }
    for (const auto& [name, ms] : slowSections)
        state.counters["slow_" + name + "_ms"] = ms / slowFrames;
    state.counters["nodes"] = static_cast<double>(nodes) / count;
    state.counters["game_ms"] = gameMs / count;
    state.counters["wall_mean_ms"] = wallMs / count;
    state.counters["games"] = static_cast<double>(games);
    state.counters["throws"] = static_cast<double>(events["LtoVUpdateThrowBlock"]);
    state.counters["captures"] = static_cast<double>(events["LtVFlagCaptured"]);
    std::size_t bots = 0;
    if (const AI::AIMan* ai = AI::AIMan::Get()) {
        for (const auto& team : ai->GetTeams()) bots += team->GetBots().size();
    }
    state.counters["bots"] = static_cast<double>(bots);
}

}  // namespace

int main(int argc, char** argv) {
    for (int level = 0; level < 5; ++level) {
        benchmark::RegisterBenchmark((std::string("LogicFrame/") + kLevelNames[level]).c_str(),
                                     LogicFrame)
            ->Arg(level)
            ->Iterations(3000)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
