// Frames of the full game scene on the OpenGL device: the level Meadow as the
// logic builds it, eight players at their spawn points and particles at every
// emitter the level has (player auras and halos, flag glows and sparks,
// capture-point sparks, smoke at the bomb spawners), seen from above the
// middle of the level. Each frame is the scene update (particles, culling,
// queueing) and the render pass with present. Counters: frames per second and
// the render queue's draw calls per frame, with [Optimization] instancing on
// (blocks and particle systems of one look share draw calls) and off (one
// draw call each); the picture is the same.
//
// Run from anywhere (it reads the repository's Config/ and Levels/):
//   SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=2 build/bench/bench/render/bench_render
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_renderqueue.h"
#include "Gfx/gfx_stateloader.h"
#include "Gfx/gfx_stateman.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Actor.h"
#include "gamelogic/BombSpawnManager.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/SpawnBombsProc.h"
#include "gamelogic/VumbaGameLogic.h"
#include "platform/gfx/ImageFile.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "tools/levelloader/LevelLoader.h"

namespace {

using Geometry::Vector3;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPlayersPerTeam = 4;
constexpr int kFirstPlayerId = 60000;
// Actors whose state names this effect are drawn animated, as in the game.
constexpr int kAnimatedEffectTag = 12;

class Scene {
public:
    static Scene& Get() {
        static Scene scene;
        return scene;
    }

    // Blocks and particle systems drawn in shared draw calls or one by one.
    void SetInstancing(bool on) { Queue().SetInstancing(on); }

    void Frame() {
        Gfx::DrawScreen::Instance()->Update(16);
        RestartFinishedEffects();
        engine->Render();
    }

    Gfx::RenderQueue& Queue() { return *engine->GetRenderQueue(); }
    size_t ParticleSystems() const {
        size_t count = 0;
        for (const auto& [id, effect] : Particles().GetEffects())
            count += effect->GetSystems().size();
        return count;
    }
    size_t BlockCount() const { return blockCount; }

private:
    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("LP_NUM_THREADS", "2", 0);
        if (chdir(VUMBA_SOURCE_DIR) != 0) std::abort();
        window = Platform::CreateGraphicsWindow("bench", kWidth, kHeight, true);
        Gfx::GfxEngine::Create();
        engine = Gfx::GfxEngine::Instance();
        if (!window || !engine->Initialize(window, {kWidth, kHeight, 0, true})) std::abort();
        Gfx::DrawScreen::Create();
        Gfx::DrawScreen::Instance()->Initialize("Config/Config.ini");
        LoadAssets();
        BuildLevel();
        PlaceCamera();
        // Let every emitter fill up before frames are counted.
        for (int i = 0; i < 120; ++i) Frame();
        if (const char* picture = std::getenv("VUMBA_BENCH_FRAME")) WriteFrame(picture);
    }

    // The last frame as a PNG, to see what is measured.
    void WriteFrame(const char* path) {
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        if (Platform::Succeeded(
                engine->GetCore()->GetDevice()->ReadBackBuffer(pixels, width, height))) {
            for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
            Platform::WritePngFile(path, pixels, width, height);
        }
    }

    Gfx::ParticleMan& Particles() const {
        return *Gfx::DrawScreen::Instance()->GetSpatial()->GetParticleMan();
    }
    Gfx::StateMan& States() { return *engine->GetStateMan(); }

    void LoadAssets() {
        Gfx::AssetTargets targets;
        targets.states = &States();
        Gfx::ModelBuilder builder(*engine->GetCore(), States());
        builder.ConnectTo(targets);
        Gfx::GfxLevelLoader("Config/Graphics/gfxGameAssets.ini").Load(targets);
        Gfx::GfxStateLoader("Config/Graphics/gfxObjStates.ini").Load(States());
        Particles().LoadParticleData(Gfx::ParticleMan::kSystemsFile,
                                     Gfx::ParticleMan::kEffectsFile);
    }

    // The state an actor is drawn with: its object state, then the asset tags
    // the level gave it.
    Gfx::GfxState StateOf(const GameLogicView::Actor& actor) {
        Gfx::GfxState state;
        States().RequestState(static_cast<int>(actor.objectStateTag), state);
        const GameLogicView::ObjectStateTags& tags = actor.tags;
        if (tags.materialTag >= 0) States().RequestMaterial(tags.materialTag, state.material);
        if (tags.textureTag >= 0) States().RequestTexture(tags.textureTag, state.texture);
        return state;
    }

    void Add(int id, const Vector3& position, const Geometry::Quaternion& orientation,
             const Vector3& halfExtents, const Gfx::GfxState& state) {
        std::shared_ptr<Gfx::IDrawObj> object;
        Gfx::DrawScreen& screen = *Gfx::DrawScreen::Instance();
        // The unit box model is one unit wide.
        const Vector3 scale = Geometry::Scale(halfExtents, 2.0f);
        if (state.effect && state.effect->GetId() == kAnimatedEffectTag) {
            Gfx::Spatial::CreateAnimatedObject(screen, object, id, position, orientation, scale,
                                               state);
        } else {
            Gfx::Spatial::CreateObjectOriented(screen, object, id, position, orientation, scale,
                                               state);
        }
        if (state.flags & Gfx::STATE_INSTANCED) ++blockCount;
    }

    void Start(int effect, const Vector3& at, const Vector3& direction) {
        Particles().AddParticleEffect(effect, at, direction, false, Geometry::IdentityQuaternion);
    }

    void BuildLevel() {
        logic = std::make_unique<GameLogicView::VumbaGameLogic>();
        EventSystem::EventManager::Get().QueueEvent(
            std::make_shared<EventTypes::EventUpdateInitializeGameLogic>(1));
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
        GameLogicView::LevelLoader loader("Meadow", logic.get(), 1000.0f, 1000.0f);
        if (!loader.Load()) std::abort();

        using namespace GameLogicView;
        Vector3 low{1e9f, 0, 1e9f}, high{-1e9f, 0, -1e9f};
        for (const auto& [id, actor] : logic->GetActors()) {
            const Vector3 at = actor->GetPosition();
            const bool block = actor->IsOfType(ActorTypes::MasslessBox());
            Add(id, at, actor->GetOrientation(), actor->GetExtents(), StateOf(*actor));
            if (block) {
                low = {std::min(low.x, at.x), 0, std::min(low.z, at.z)};
                high = {std::max(high.x, at.x), 0, std::max(high.z, at.z)};
            }
            if (actor->IsOfType(ActorTypes::Flag())) {
                // The standing look: the glow and three team sparks.
                Start(6, Vector3{at.x, at.y + 1, at.z}, Vector3{0, 1, 0});
                const int sparks = actor->GetTeam() == 0 ? 8 : 7;
                for (const Vector3 d : {Vector3{1, 1, 0}, Vector3{-1, 1, 0}, Vector3{0, 1, 1}})
                    Start(sparks, at, d);
            }
        }
        centre = Geometry::Scale(Geometry::Add(low, high), 0.5f);
        extent = std::max(high.x - low.x, high.z - low.z);
        // The ground under the whole level (the logic's ground is a plane).
        Gfx::GfxState ground;
        States().RequestState(5, ground);
        Add(kFirstPlayerId - 1, Vector3{centre.x, -0.5f, centre.z}, Geometry::IdentityQuaternion,
            Vector3{extent, 0.5f, extent}, ground);

        Gfx::GfxState player[2];
        States().RequestState(1, player[0]);
        States().RequestState(3, player[1]);
        for (uint8_t team : {uint8_t(0), uint8_t(1)}) {
            for (int i = 0; i < kPlayersPerTeam; ++i) {
                const Vector3 at = logic->NextSpawnPoint(team);
                Add(kFirstPlayerId + team * kPlayersPerTeam + i, Vector3{at.x, at.y + 1, at.z},
                    Geometry::IdentityQuaternion, Vector3{0.5f, 1.0f, 0.5f}, player[team]);
                Start(team == 0 ? 2 : 1, Vector3{at.x, at.y + 1, at.z}, Vector3{0, 1, 0});
                if (team == 0) Start(3, Vector3{at.x, at.y + 2.2f, at.z}, Vector3{0, 1, 0});
            }
            for (const Vector3& at : logic->GetCapMan()->GetCapturePoints(team)) {
                for (const Vector3 d : {Vector3{1, 1, 0}, Vector3{-1, 1, 0}, Vector3{0, 1, -1}})
                    Start(team == 0 ? 8 : 7, at, d);
            }
        }
        for (const auto& spawner : logic->GetBombSpawnManager()->GetSpawners())
            bombSpawners.push_back(spawner->position);
    }

    // Smoke at the bomb spawners: a new puff when the last one has gone.
    void RestartFinishedEffects() {
        if (puffs.size() < bombSpawners.size()) puffs.resize(bombSpawners.size(), -1);
        for (size_t i = 0; i < bombSpawners.size(); ++i) {
            if (Particles().GetEffects().count(puffs[i])) continue;
            puffs[i] = Particles().AddParticleEffect(22, bombSpawners[i], Vector3{0, 0, 1}, false,
                                                     Geometry::IdentityQuaternion);
        }
    }

    void PlaceCamera() {
        Gfx::CameraMan& cameras = *Gfx::DrawScreen::Instance()->GetCameraMan();
        const float back = std::max(30.0f, extent * 1.5f);
        cameras.LoadCamera(
            7, Vector3{centre.x, back * 0.9f, centre.z - back}, centre, Vector3{0, 1, 0}, 2.2f,
            20.0f, 4.0f, 300.0f,
            std::make_shared<Gfx::Frustum>(0.785f, float(kWidth) / kHeight, 0.5f, 1000.0f));
        cameras.SetActiveCamera(7);
        cameras.GetActiveCamera()->LookAtPoint(centre);
    }

    Platform::WindowHandle window = nullptr;
    Gfx::GfxEngine* engine = nullptr;
    std::unique_ptr<GameLogicView::VumbaGameLogic> logic;
    size_t blockCount = 0;
    std::vector<Vector3> bombSpawners;
    std::vector<int32_t> puffs;
    Vector3 centre;
    float extent = 0.0f;
};

void RenderMeadow(benchmark::State& state) {
    Scene& scene = Scene::Get();
    scene.SetInstancing(state.range(0) != 0);
    scene.Frame();
    for (auto _ : state) scene.Frame();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = scene.Queue().GetDrawCalls();
    state.counters["draw_calls_no_inst"] = scene.Queue().GetDrawCallsWithoutInstancing();
    state.counters["particle_systems"] = static_cast<double>(scene.ParticleSystems());
    state.counters["blocks"] = static_cast<double>(scene.BlockCount());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(RenderMeadow)
    ->ArgName("instancing")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
