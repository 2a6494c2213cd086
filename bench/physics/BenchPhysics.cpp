// Our physics against Bullet: box rain, a pile on one footprint and an idle level with many wall
// blocks (static, as the game's are, and as sleeping dynamic boxes), each at 16 ms per step, with
// the same materials in both engines. Prints per scene the median ms per step of each engine, the
// ratio ours / Bullet, the touching pairs per step and how many bodies are still awake at the end.
// Steps are timed in the thread's CPU time: the ratio of two engines measured on a busy machine
// stays fair when neither is charged for the time it waited for a core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/physics/BenchScenes.h"
#include "physics/PhysMaterialMan.h"

namespace {

using PhysBench::Runner;
using PhysBench::SceneSpec;

constexpr int kRuns = 5;

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct EngineResult {
    std::vector<double> msPerStep;  // one entry per run
    int awake = -1;                 // at the end of the last run
    double pairsPerStep = 0.0;      // touching pairs, mean over the last run's steps
};

struct SceneResult {
    std::string name;
    EngineResult ours;
    EngineResult bullet;
};

// In the order the scenes first ran.
std::vector<SceneResult>& Results() {
    static std::vector<SceneResult> results;
    return results;
}

SceneResult& ResultOf(const std::string& name) {
    for (SceneResult& result : Results()) {
        if (result.name == name) return result;
    }
    Results().push_back(SceneResult{name, {}, {}});
    return Results().back();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

std::unique_ptr<Runner> MakeRunner(bool bullet) {
    return bullet ? PhysBench::MakeBulletRunner() : PhysBench::MakeOurRunner();
}

// One run of the scene per iteration; only the steps are timed.
void RunScene(benchmark::State& state, const std::function<SceneSpec(int)>& makeScene,
              bool bullet) {
    const SceneSpec scene = makeScene(static_cast<int>(state.range(0)));
    EngineResult& result = bullet ? ResultOf(scene.name).bullet : ResultOf(scene.name).ours;
    for (auto _ : state) {
        std::unique_ptr<Runner> runner = MakeRunner(bullet);
        runner->Build(scene);
        double elapsed = 0.0;
        long long pairs = 0;
        for (int step = 0; step < scene.steps; ++step) {
            const double start = ThreadSeconds();
            if (scene.kickEvery > 0 && step % scene.kickEvery == 0) {
                for (int body : scene.kicked) runner->SetVelocity(body, scene.kickVelocity);
            }
            runner->Step(scene.dt);
            elapsed += ThreadSeconds() - start;
            pairs += runner->TouchingPairs();
        }
        state.SetIterationTime(elapsed);
        result.pairsPerStep = static_cast<double>(pairs) / scene.steps;
        result.msPerStep.push_back(elapsed * 1000.0 / scene.steps);
        result.awake = runner->AwakeBodies();
        state.PauseTiming();
        runner.reset();
        state.ResumeTiming();
    }
    state.counters["awake_at_end"] = result.awake;
    state.counters["pairs_per_step"] = result.pairsPerStep;
}

// Each size of a scene runs in both engines one right after the other, so that both see the
// same load on the machine.
void Register(const char* name, std::function<SceneSpec(int)> makeScene,
              std::initializer_list<int> sizes) {
    const bool haveBullet = MakeRunner(true) != nullptr;
    for (int size : sizes) {
        for (const bool bullet : {false, true}) {
            if (bullet && !haveBullet) continue;
            auto* bench = benchmark::RegisterBenchmark(
                (std::string(name) + (bullet ? "/bullet" : "/ours")).c_str(),
                [makeScene, bullet](benchmark::State& state) {
                    RunScene(state, makeScene, bullet);
                });
            bench->Arg(size)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
            bench->Repetitions(kRuns)->ReportAggregatesOnly(true);
        }
    }
}

void PrintTable() {
    std::printf(
        "\nmedian thread-CPU ms per step over %d runs; pairs: touching pairs per step; awake: moving bodies "
        "awake at the end\n",
        kRuns);
    std::printf("%-18s %10s %10s %12s %11s %12s %11s %12s\n", "scene", "ours ms", "bullet ms",
                "ours/bullet", "ours pairs", "bullet pairs", "ours awake", "bullet awake");
    for (const SceneResult& result : Results()) {
        const double ours = Median(result.ours.msPerStep);
        const double bullet = Median(result.bullet.msPerStep);
        if (result.bullet.msPerStep.empty()) {
            std::printf("%-18s %10.4f %10s %12s %11.1f %12s %11d %12s\n", result.name.c_str(), ours,
                        "-", "-", result.ours.pairsPerStep, "-", result.ours.awake, "-");
            continue;
        }
        std::printf("%-18s %10.4f %10.4f %12.3f %11.1f %12.1f %11d %12d\n", result.name.c_str(),
                    ours, bullet, ours / bullet, result.ours.pairsPerStep,
                    result.bullet.pairsPerStep, result.ours.awake, result.bullet.awake);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The bench's own materials, wherever it runs from.
    Physics::PhysMaterialMan::Get().SetRoot(VUMBA_BENCH_MATERIALS);
    Register("rain", PhysBench::BoxRain, {50, 100, 200, 400, 800, 1600});
    Register("pile", PhysBench::Pile, {50, 100, 200, 400, 800, 1600});
    Register("idle-static", PhysBench::IdleStaticWalls, {2000, 5000, 10000, 20000});
    Register("idle-asleep", PhysBench::IdleSleepingWalls, {2000, 5000, 10000, 20000});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
