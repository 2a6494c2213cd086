// The logic's whole frame with bots that play: physics, blocks, flags, the
// bots of both teams with their searches, and the events, on Meadow and
// Fortress. Each iteration is one 16 ms frame of a backdrop game that has run
// a simulated minute first; the counters give mean, p99 and max ms per frame
// and the mean ms of the profiler sections PHYS, BOTS and A*.
//
//     taskset -c 0,1 build/bench/bench/logic/bench_logic
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/TeamMan.h"
#include "app/core/PerfMon.h"
#include "tests/AI/BotMatch.h"

namespace {

void LogicFrame(benchmark::State& state) {
    const auto level = static_cast<std::uint8_t>(state.range(0));
    AI::Testing::BotMatch match(level, 1, /*localPlayer*/ false, 16, 16);
    if (!match.Started() || AI::AIMan::Get() == nullptr) {
        state.SkipWithError("the game did not start");
        return;
    }
    // The game's own budget: milliseconds of search per frame.
    AI::AIMan::Get()->GetSearch().SetBudget(AI::SearchBudget::Milliseconds);
    match.RunUntil([] { return false; }, 60 * 1000);

    Utility::PerfMon& profiler = Utility::PerfMon::Get();
    profiler.SetEnabled(true);
    profiler.ClearSections();
    std::vector<double> frames;
    std::map<std::string, double> sections;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        match.Frame();
        const auto end = std::chrono::steady_clock::now();
        frames.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        for (const auto& [name, seconds] : profiler.GetSections()) sections[name] += seconds * 1000.0;
        profiler.ClearSections();
    }
    profiler.SetEnabled(false);
    if (frames.empty()) return;

    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double ms : frames) sum += ms;
    const auto count = static_cast<double>(frames.size());
    state.counters["mean_ms"] = sum / count;
    state.counters["p99_ms"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    state.counters["max_ms"] = sorted.back();
    for (const char* name : {"PHYS", "BOTS", "A*"}) {
        state.counters[std::string(name) + "_ms"] = sections[name] / count;
    }
    std::size_t bots = 0;
    for (const auto& team : AI::AIMan::Get()->GetTeams()) bots += team->GetBots().size();
    state.counters["bots"] = static_cast<double>(bots);
}

}  // namespace

BENCHMARK(LogicFrame)->Name("LogicFrame/Meadow")->Arg(0)->Iterations(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(LogicFrame)->Name("LogicFrame/Fortress")->Arg(2)->Iterations(3000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
