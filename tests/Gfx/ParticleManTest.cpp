// The particle manager without a device: detail levels from the configuration
// file, the readers of the particle files, effects started, timed, finished
// and removed, the record pool, and queueing by layer.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjpsys.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_renderqueue.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/TempPath.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

// The stream is a temporary destroyed at the end of the statement, so the text is flushed and the
// file closed before the path is returned.
std::string WriteFile(const std::string& stem, const std::string& text) {
    const std::string path = UniqueTempPath(stem, ".ini");
    std::ofstream(path) << text;
    return path;
}

// Systems-file layout: words before PARTICLE_SYSTEMS_START are skipped, each entry is a name, an
// id, a colon and a kind followed by key-value pairs, and End stops reading, so Never 9 is never
// stored. Vectors are written both with and without commas, and Jet carries words that match no
// setting.
const char* kSystems = R"(
Remarks before the start word are skipped.
PARTICLE_SYSTEMS_START
Sparks 4 : PointSystem
  SpawnMethod Once NumParticles 3 MinLife 0.2 MaxLife 0.2 BlendMode Add
  StartScale [2, 3] MinColor (0.5 0.5 0.5 1) Center [1 2 3]
Ring 5 : CircleSystem
  SpawnMethod Continuous NumParticles 10 SpawnRate 20 Radius 1.5 InnerAngle 0.25
  EvenSpaced false FollowSystem false MinLife 0.5 MaxLife 0.5 PermanentParticles yes
Box 6 : FieldSystem
  FieldType Cube Extent 2.5 SpawnMethod Permanent NumParticles 2 SpawnRate 10 MinLife 1 MaxLife 1
Jet 7 : ConeSystem
  InnerAngle 0.3 NumParticles 2 MinLife 1 MaxLife 1 SpawnMethod Bogus BlendMode Bogus
End
Never 9 : PointSystem
)";

// Effects-file layout: a name and an id, then one SYS line per system giving the system id and its
// start time in seconds. Missing 11 points at system 99, which the systems file does not define.
const char* kEffects = R"(
PARTICLE_EFFECTS_START
Burst 9
SYS 4 0.0
SYS 5 0.5
Field 10
SYS 6 0.0
Missing 11
SYS 4 0.0
SYS 99 0.0
Jet 12
SYS 7 0.0
End
)";

TEST(ParticleFiles, TheSystemsReaderFillsTemplatesByKey) {
    Gfx::ParticleMan man("none.ini");
    std::istringstream in(kSystems);
    man.LoadSystems(in);
    const auto& systems = man.GetTemplates().systems;
    ASSERT_EQ(systems.size(), 4u);
    EXPECT_EQ(systems.count(9), 0u);  // after "End"

    const Gfx::ParticleSystemData& sparks = *systems.at(4);
    EXPECT_EQ(sparks.kind, Gfx::ParticleKind::Point);
    EXPECT_EQ(sparks.particleCount, 3u);
    EXPECT_EQ(sparks.blendMode, Gfx::ParticleBlend::Add);
    EXPECT_EQ(sparks.startScale.x, 2.0f);
    EXPECT_EQ(sparks.startScale.y, 3.0f);
    EXPECT_EQ(sparks.minColour.x, 0.5f);
    EXPECT_EQ(sparks.minColour.w, 1.0f);
    EXPECT_EQ(sparks.centre.z, 3.0f);
    EXPECT_EQ(sparks.endScale.x, 1.0f);  // default

    const Gfx::ParticleSystemData& ring = *systems.at(5);
    EXPECT_EQ(ring.kind, Gfx::ParticleKind::Circle);
    EXPECT_EQ(ring.spawnMethod, Gfx::SpawnMethod::Continuous);
    EXPECT_EQ(ring.radius, 1.5f);
    EXPECT_EQ(ring.innerAngle, 0.25f);
    EXPECT_FALSE(ring.evenSpaced);
    EXPECT_FALSE(ring.followSystem);
    EXPECT_FALSE(ring.permanentParticles);  // only "true" is true
    // billboarded is not set by the file, so this checks its default.
    EXPECT_TRUE(ring.billboarded);
    EXPECT_EQ(ring.blendMode, Gfx::ParticleBlend::Modulate);  // default

    const Gfx::ParticleSystemData& box = *systems.at(6);
    EXPECT_EQ(box.kind, Gfx::ParticleKind::Field);
    EXPECT_EQ(box.fieldType, Gfx::FieldType::Cube);
    EXPECT_EQ(box.radius, 2.5f);
    EXPECT_EQ(box.spawnMethod, Gfx::SpawnMethod::Permanent);

    // Unknown words leave the defaults.
    EXPECT_EQ(systems.at(7)->spawnMethod, Gfx::SpawnMethod::Once);
    EXPECT_EQ(systems.at(7)->blendMode, Gfx::ParticleBlend::Modulate);
}

TEST(ParticleFiles, BrokenFilesKeepWhatWasCompleteAndNothingElse) {
    struct BrokenCase {
        const char* name;
        const char* text;
        std::vector<int> ids;
    };
    // Each case reads into a fresh manager. Without End, A is stored once B begins but B itself is
    // dropped; in the misspelt case the words Radus 8 x PointSystem are read as a new entry with
    // id 8.
    const BrokenCase cases[] = {
        {"no start word", "Sparks 4 : PointSystem NumParticles 3 End", {}},
        {"no End drops the last entry",
         "PARTICLE_SYSTEMS_START A 1 : PointSystem B 2 : PointSystem NumParticles 3",
         {1}},
        {"a misspelt key starts an entry under its value",
         "PARTICLE_SYSTEMS_START A 1 : PointSystem Radus 8 x PointSystem End",
         {1, 8}},
        {"a word where a number stands leaves the field",
         "PARTICLE_SYSTEMS_START A 1 : PointSystem NumParticles many End",
         {1}},
        {"empty", "", {}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gfx::ParticleMan man("none.ini");
        std::istringstream in(c.text);
        man.LoadSystems(in);
        std::vector<int> ids;
        for (const auto& entry : man.GetTemplates().systems) ids.push_back(entry.first);
        EXPECT_EQ(ids, c.ids);
    }
    Gfx::ParticleMan man("none.ini");
    std::istringstream in("PARTICLE_SYSTEMS_START A 1 : PointSystem NumParticles many End");
    man.LoadSystems(in);
    // The unparsed number leaves particleCount at 0.
    EXPECT_EQ(man.GetTemplates().systems.at(1)->particleCount, 0u);
}

TEST(ParticleFiles, TheEffectsReaderKeepsEntriesInFileOrder) {
    Gfx::ParticleMan man("none.ini");
    // Late 13 follows End, so the reader must not store it.
    std::istringstream in(std::string(kEffects) + "Late 13 SYS 4 0.0");
    man.LoadEffects(in);
    const auto& effects = man.GetTemplates().effects;
    ASSERT_EQ(effects.size(), 4u);
    ASSERT_EQ(effects.at(9).size(), 2u);
    EXPECT_EQ(effects.at(9)[1].systemId, 5);
    EXPECT_EQ(effects.at(9)[1].startTime, 0.5f);
    EXPECT_EQ(effects.count(13), 0u);
}

TEST(ParticleFiles, LoadingNeedsBothFilesAndReplacesEverything) {
    ClearLog();
    Gfx::ParticleMan man("none.ini");
    const std::string systems = WriteFile("systems", kSystems);
    const std::string effects = WriteFile("effects", kEffects);
    // LoadParticleData takes both file paths; the effect started next is there to show that failed
    // loads keep it running.
    ASSERT_TRUE(man.LoadParticleData(systems, effects));
    const int32_t first =
        man.AddParticleEffect(9, Vector3{}, Vector3{0, 1, 0}, false, Geometry::IdentityQuaternion);
    EXPECT_FALSE(man.LoadParticleData("missing systems.ini", effects));
    EXPECT_EQ(CountLog("ParticleMan::LoadParticleData: Could not load particle system file: "
                       "missing systems.ini"),
              1);
    EXPECT_FALSE(man.LoadParticleData(systems, "missing effects.ini"));
    EXPECT_EQ(CountLog("Could not load particle effect file: missing effects.ini"), 1);
    // Neither failed load touched the running effect.
    EXPECT_EQ(man.GetEffects().size(), 1u);

    // Reloading drops the running effects; instance ids go on.
    ASSERT_TRUE(man.LoadParticleData(systems, effects));
    EXPECT_TRUE(man.GetEffects().empty());
    EXPECT_EQ(man.AddParticleEffect(9, Vector3{}, Vector3{}, false, Geometry::IdentityQuaternion),
              first + 1);
}

// Level 3 gets draw count 4 but scale 3 so the two fields can be told apart; levels 1 and 2 use
// equal values.
std::string LodConfig(const std::string& levels) {
    return WriteFile("config", "[Optimization]\n" + levels +
                                   "\n[ParticleSystem]\nparticle_scale_lod1=1\n"
                                   "particle_drawct_lod1=1\nparticle_scale_lod2=2\n"
                                   "particle_drawct_lod2=2\nparticle_scale_lod3=3\n"
                                   "particle_drawct_lod3=4\n");
}

TEST(ParticleLod, TheLevelFollowsTheDistance) {
    struct LodCase {
        const char* name;
        std::string levels;
        std::vector<std::pair<float, int>> distanceToDrawCount;
    };
    // A distance at or beyond a level's start picks that level: with starts 0, 20 and 40, distance
    // 10 gives level 1, 20 gives level 2 and 500 gives level 3.
    const LodCase cases[] = {
        {"three levels",
         "lod_levels=3\ndist_lod1=0\ndist_lod2=20\ndist_lod3=40",
         {{0, 1}, {10, 1}, {20, 2}, {25, 2}, {40, 4}, {500, 4}}},
        // Nearer than the first distance is still the finest level.
        {"first distance above 0",
         "lod_levels=3\ndist_lod1=5\ndist_lod2=20\ndist_lod3=40",
         {{3, 1}, {5, 1}, {25, 2}, {41, 4}}},
        {"one level", "lod_levels=1\ndist_lod1=10", {{0, 1}, {5, 1}, {50, 1}}},
        // Without levels everything is drawn at its own size.
        {"no levels", "", {{0, 1}, {100, 1}}},
    };
    for (const LodCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gfx::ParticleMan man(LodConfig(c.levels));
        for (const auto& [distance, drawCount] : c.distanceToDrawCount) {
            const Gfx::ParticleLodLevel& level = man.FindLodLevel(distance);
            EXPECT_EQ(level.drawCount, drawCount) << distance;
            // Only level 3 has differing values, so draw count 4 pairs with scale 3 and every
            // other level has scale equal to draw count; the no-levels case expects 1 for both.
            EXPECT_EQ(level.particleScale, drawCount == 4 ? 3 : drawCount) << distance;
        }
    }
}

TEST(ParticlePool, GrowsByAHundredThenByHalfAndReusesReleasedRecords) {
    Gfx::ParticleMan man("none.ini");
    std::vector<Gfx::ParticlePtr> held;
    // Each pair is (records taken, expected pool size): the first take creates 100 records, and
    // each take past the pool's size grows it 2.5-fold, 100 to 250 to 625.
    const std::vector<std::pair<size_t, uint32_t>> steps = {
        {1, 100}, {100, 100}, {101, 250}, {250, 250}, {251, 625}};
    for (const auto& [count, poolSize] : steps) {
        while (held.size() < count) held.push_back(man.GetParticle());
        EXPECT_EQ(man.GetPoolSize(), poolSize) << count;
    }
    held.back()->life = 5.0f;
    Gfx::Particle* released = held.back().get();
    man.ReleaseParticle(held.back());
    held.pop_back();
    // The next take after the release returns that same record with its life cleared, and the pool
    // does not grow.
    const Gfx::ParticlePtr again = man.GetParticle();
    EXPECT_EQ(again.get(), released);
    EXPECT_EQ(again->life, 0.0f);  // reset
    EXPECT_EQ(man.GetPoolSize(), 625u);
}

class ParticleEffects : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing first means CountLog sees only messages from this fixture's loading and the
        // test's own calls.
        ClearLog();
        std::istringstream systems(kSystems);
        man.LoadSystems(systems);
        std::istringstream effects(kEffects);
        man.LoadEffects(effects);
    }
    // Starts a template at the origin pointing up and returns the instance id, or -1 when the
    // template is unknown.
    int32_t Start(int32_t id, bool noCull = false) {
        return man.AddParticleEffect(id, Vector3{}, Vector3{0, 1, 0}, noCull,
                                     Geometry::IdentityQuaternion);
    }
    Gfx::ParticleMan man{"none.ini"};
};

TEST_F(ParticleEffects, SystemsStartAtTheirStartTime) {
    const int32_t id = Start(9);
    const auto effect = man.GetParticleEffect(id);
    ASSERT_TRUE(effect);
    ASSERT_EQ(effect->GetSystems().size(), 2u);
    const auto ring = effect->GetSystems()[1].system;
    // Elapsed 0.0, 0.1, ... 0.4: the ring waits; at 0.5 it spawns.
    for (int i = 0; i < 5; ++i) man.Update(0.1f);
    EXPECT_EQ(ring->GetSpawnedCount(), 0u);
    man.Update(0.1f);
    // At 20 particles a second, the ring's first 0.1 s update spawns 20 × 0.1 = 2.
    EXPECT_EQ(ring->GetSpawnedCount(), 2u);
}

TEST_F(ParticleEffects, FinishedEffectsGoOnTheNextUpdate) {
    const int32_t id = Start(12);
    // Jet's two particles live 1 s, so after 1.1 s its system has finished and been taken out, yet
    // the now empty effect stays until the next update.
    for (int i = 0; i < 11; ++i) man.Update(0.1f);
    ASSERT_TRUE(man.GetParticleEffect(id));
    EXPECT_TRUE(man.GetParticleEffect(id)->GetSystems().empty());
    man.Update(0.1f);
    EXPECT_FALSE(man.GetParticleEffect(id));
    // Asking for a removed effect logs a not-found message.
    EXPECT_EQ(CountLog("ParticleMan::GetParticleEffect: Particle Effect with ID: \"" +
                       std::to_string(id) + "\" could not be found"),
              1);
}

TEST_F(ParticleEffects, InstanceIdsAreConsecutiveAndRemovalIsByInstance) {
    const int32_t first = Start(10);
    const int32_t second = Start(10);
    EXPECT_EQ(second, first + 1);
    EXPECT_TRUE(man.RemoveParticleEffect(first));
    // A second removal of the same instance fails and logs; the other instance is untouched.
    EXPECT_FALSE(man.RemoveParticleEffect(first));
    EXPECT_EQ(
        CountLog("ParticleMan::RemoveParticleEffect: Could not find particle effect with id " +
                 std::to_string(first)),
        1);
    man.Update(0.1f);
    ASSERT_TRUE(man.GetParticleEffect(second));
    // The box spawns 10 a second, so one 0.1 s update gives the surviving instance 10 × 0.1 = 1
    // particle.
    EXPECT_EQ(man.GetParticleEffect(second)->GetSystems()[0].system->GetParticles().size(), 1u);
}

TEST_F(ParticleEffects, UnknownTemplatesAreReported) {
    EXPECT_EQ(Start(77), -1);
    EXPECT_EQ(CountLog("ParticleMan::AddParticleEffect: Could not find particle effect: 77"), 1);
    const int32_t id = Start(11);
    // A missing system inside a known effect is logged and skipped, so effect 11 keeps only its
    // system 4.
    EXPECT_EQ(CountLog("ParticleMan::AddParticleEffect: Could not find particle system: 99"), 1);
    ASSERT_TRUE(man.GetParticleEffect(id));
    EXPECT_EQ(man.GetParticleEffect(id)->GetSystems().size(), 1u);
}

TEST_F(ParticleEffects, StoppedEffectsLiveOutTheirParticles) {
    const int32_t id = Start(10);  // a permanent field: never finishes by itself
    for (int i = 0; i < 30; ++i) man.Update(0.1f);
    ASSERT_TRUE(man.GetParticleEffect(id));
    // Emission 0 stops new spawning; the existing particles, with their 1 s life, must still die
    // before the effect goes.
    man.GetParticleEffect(id)->SetEmission(0.0f);
    // Thirteen steps of 0.1 s cover the 1 s life plus the updates that drop the finished systems
    // and then the empty effect.
    for (int i = 0; i < 13; ++i) man.Update(0.1f);
    EXPECT_EQ(man.GetEffects().count(id), 0u);
}

TEST_F(ParticleEffects, QueueingPutsCulledSystemsInLayerThreeAndOthersInLayerSix) {
    // Templates need an effect and a model to be queued.
    for (auto& entry : man.GetTemplates().systems) {
        entry.second->state.effect = std::make_shared<Gfx::Effect>(20, nullptr);
        entry.second->state.model =
            std::make_shared<Gfx::ModelMeshSkinned>(20, Gfx::BoundingBox(), nullptr);
    }
    // The camera sits at z 10 and looks at the origin, so an effect at z 50 lies behind it.
    Gfx::Camera camera(2, Vector3{0, 0, 10}, Vector3{}, Vector3{0, 1, 0}, 2.5f, 2.5f, 10, 10,
                       std::make_shared<Gfx::Frustum>(0.9f, 1.33f, 0.5f, 100.0f));
    Start(9, false);
    Start(9, true);
    man.AddParticleEffect(9, Vector3{0, 0, 50}, Vector3{}, false,
                          Geometry::IdentityQuaternion);  // behind the eye
    // After 0.1 s only Sparks has started in each effect, as Ring waits until 0.5 s, so each of
    // the two visible effects queues one object: the culled one on the translucent layer, the
    // noCull one on the particle layer.
    man.Update(0.1f);
    Gfx::RenderQueue queue;
    man.QueueDraw(&camera, queue);
    EXPECT_EQ(queue.GetLayer(Gfx::RenderQueue::LAYER_TRANSLUCENT).size(), 1u);
    EXPECT_EQ(queue.GetLayer(Gfx::RenderQueue::LAYER_PARTICLES).size(), 1u);
    // The system is placed at its centre plus the effect's position.
    const auto& placed = queue.GetLayer(Gfx::RenderQueue::LAYER_TRANSLUCENT).front().object;
    // Sparks' Center [1 2 3] plus the effect at the origin gives z 3.
    EXPECT_EQ(placed->GetPosition().z, 3.0f);

    // The interface layer never culls and needs no camera.
    const auto interface = man.CreateInterfaceLayer();
    interface->AddParticleEffect(9, Vector3{0.5f, 0.5f, 0.5f}, Vector3{}, false,
                                 Geometry::IdentityQuaternion);
    interface->Update(0.1f);
    Gfx::RenderQueue screen;
    interface->QueueDraw(nullptr, screen);
    EXPECT_EQ(screen.GetLayer(Gfx::RenderQueue::LAYER_PARTICLES).size(), 1u);
    // Like a noCull start in the world, the interface effect lands on the particle layer only.
    EXPECT_TRUE(screen.GetLayer(Gfx::RenderQueue::LAYER_TRANSLUCENT).empty());
}

}  // namespace
