// Our physics against Bullet: box rain, a pile on one footprint and an idle level with many
// sleeping blocks, each at 16 ms per step. Prints ms per step for both engines and the ratio
// ours / Bullet per scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/physics/BenchScenes.h"

namespace {

using PhysBench::Runner;
using PhysBench::SceneSpec;

struct Timing {
    double ours = 0.0;    // ms per step
    double bullet = 0.0;  // ms per step
};

// Scene name -> timings, in the order the scenes first ran.
std::vector<std::pair<std::string, Timing>>& ResultList() {
    static std::vector<std::pair<std::string, Timing>> results;
    return results;
}

struct ResultsView {
    Timing& operator[](const std::string& name) {
        for (auto& entry : ResultList()) {
            if (entry.first == name) return entry.second;
        }
        ResultList().emplace_back(name, Timing{});
        return ResultList().back().second;
    }
};

ResultsView Results() {
    return {};
}

// Runs the scene once per iteration; only the steps are timed.
void RunScene(benchmark::State& state, const std::function<SceneSpec(int)>& makeScene,
              bool bullet) {
    const SceneSpec scene = makeScene(static_cast<int>(state.range(0)));
    double totalSeconds = 0.0;
    int runs = 0;
    int awake = 0;
    for (auto _ : state) {
        std::unique_ptr<Runner> runner =
            bullet ? PhysBench::MakeBulletRunner() : PhysBench::MakeOurRunner();
        runner->Build(scene);
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < scene.steps; ++step) {
            if (scene.kickEvery > 0 && step % scene.kickEvery == 0) {
                for (int body : scene.kicked) runner->SetVelocity(body, scene.kickVelocity);
            }
            runner->Step(scene.dt);
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        totalSeconds += elapsed.count();
        ++runs;
        awake = runner->AwakeBodies();
        state.PauseTiming();
        runner.reset();
        state.ResumeTiming();
    }
    const double msPerStep = totalSeconds * 1000.0 / (runs * scene.steps);
    state.counters["ms/step"] = msPerStep;
    state.counters["awake_at_end"] = awake;
    // With --benchmark_repetitions the fastest run counts: the others were slowed by the machine.
    Timing& timing = Results()[scene.name];
    double& kept = bullet ? timing.bullet : timing.ours;
    if (kept <= 0.0 || msPerStep < kept) kept = msPerStep;
}

// Each size of a scene runs in both engines one right after the other, so that both see the
// same load on the machine.
void Register(const char* name, std::function<SceneSpec(int)> makeScene,
              std::initializer_list<int> sizes) {
    for (int size : sizes) {
        for (const bool bullet : {false, true}) {
            auto* bench = benchmark::RegisterBenchmark(
                (std::string(name) + (bullet ? "/bullet" : "/ours")).c_str(),
                [makeScene, bullet](benchmark::State& state) {
                    RunScene(state, makeScene, bullet);
                });
            bench->Arg(size)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
        }
    }
}

void PrintRatios() {
    std::printf("\n%-14s %12s %12s %10s\n", "scene", "ours ms", "bullet ms", "ours/bullet");
    for (const auto& [name, timing] : ResultList()) {
        if (timing.ours <= 0.0 || timing.bullet <= 0.0) continue;
        std::printf("%-14s %12.4f %12.4f %10.3f\n", name.c_str(), timing.ours, timing.bullet,
                    timing.ours / timing.bullet);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register("rain", PhysBench::BoxRain, {50, 100, 200, 400, 800, 1600});
    Register("pile", PhysBench::Pile, {50, 100, 200, 400, 800, 1600});
    Register("idle", PhysBench::IdleLevel, {2000, 5000, 10000, 20000});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}
