// Particle systems without a device: spawning by method over time, the
// placing of each kind, life and motion, and the quads a draw object writes.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "Gfx/gfx_drawobjpsys.h"
#include "Gfx/gfx_particleman.h"
#include "tests/Gfx/LogCapture.h"

using namespace TestSupport;
using Geometry::Vector3;

namespace {

class ParticleSystems : public ::testing::Test {
protected:
    Gfx::ParticleMan man{"no such config.ini"};

    // Builds a Point template whose min and max life are equal, so every particle lives exactly
    // life seconds; all other settings keep their defaults.
    static Gfx::ParticleSystemData Data(Gfx::SpawnMethod method, uint32_t count, float rate,
                                        float life) {
        Gfx::ParticleSystemData data;
        data.spawnMethod = method;
        data.particleCount = count;
        data.spawnRate = rate;
        data.minLife = data.maxLife = life;
        data.kind = Gfx::ParticleKind::Point;
        return data;
    }
};

// Each case runs frames updates of dt seconds on a fresh point system, then checks the counts and
// IsFinished.
struct SpawnCase {
    const char* name;
    Gfx::SpawnMethod method;
    uint32_t count;
    float rate;
    float life;
    float dt;
    int frames;
    uint32_t spawned;  // spawned count after the frames
    size_t alive;      // particles in the list after the frames
    bool finished;
};

TEST_F(ParticleSystems, SpawnedCountsOverTime) {
    const SpawnCase cases[] = {
        // All at once on the first update, none afterwards, gone once they die.
        {"once, first frame", Gfx::SpawnMethod::Once, 20, 0, 1.0f, 0.05f, 1, 20, 20, false},
        {"once, after death", Gfx::SpawnMethod::Once, 20, 0, 0.1f, 0.05f, 4, 20, 0, true},
        // 0.5 particles a frame: the half is carried, one every second frame.
        {"continuous carries the remainder", Gfx::SpawnMethod::Continuous, 100, 10, 5.0f, 0.05f, 20,
         10, 10, false},
        {"continuous, one frame", Gfx::SpawnMethod::Continuous, 100, 10, 5.0f, 0.05f, 1, 0, 0,
         false},
        {"continuous stops at the count", Gfx::SpawnMethod::Continuous, 6, 60, 5.0f, 0.05f, 10, 6,
         6, false},
        // Dead particles are replaced: always topped up, never finished.
        {"permanent tops up", Gfx::SpawnMethod::Permanent, 5, 100, 0.12f, 0.05f, 38, 5, 5, false},
        {"count 0 finishes at once", Gfx::SpawnMethod::Once, 0, 0, 1.0f, 0.05f, 1, 0, 0, true},
    };
    // Worked cases: once after death runs 4 × 0.05 = 0.2 s against a 0.1 s life; one continuous
    // frame yields 0.5, which spawns nothing yet; the stopping case makes 60 × 0.05 = 3 a frame
    // and caps at 6 after two frames; the permanent case spawns 5 a frame, replaces particles that
    // die after 0.12 s, and its spawned count stays 5 over 38 frames.
    for (const SpawnCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gfx::ParticleSystemPoint system(Data(c.method, c.count, c.rate, c.life), man);
        for (int i = 0; i < c.frames; ++i) system.UpdateParticles(c.dt, Vector3{});
        EXPECT_EQ(system.GetSpawnedCount(), c.spawned);
        EXPECT_EQ(system.GetParticles().size(), c.alive);
        EXPECT_EQ(system.IsFinished(), c.finished);
    }
}

TEST_F(ParticleSystems, StoppedEmissionSpawnsNoMoreAndFinishesWhenEmpty) {
    Gfx::ParticleSystemPoint system(Data(Gfx::SpawnMethod::Permanent, 10, 100, 0.2f), man);
    // Rate 100 over 0.05 s spawns 5 of the 10 before emission is cut.
    system.UpdateParticles(0.05f, Vector3{});
    ASSERT_EQ(system.GetParticles().size(), 5u);
    system.SetEmission(0.0f);
    // After three more 0.05 s steps the particles have not outlived their 0.2 s life; three
    // further steps take them past it, leaving the list empty and the system finished.
    for (int i = 0; i < 3; ++i) system.UpdateParticles(0.05f, Vector3{});
    EXPECT_EQ(system.GetParticles().size(), 5u);
    EXPECT_FALSE(system.IsFinished());
    for (int i = 0; i < 3; ++i) system.UpdateParticles(0.05f, Vector3{});
    EXPECT_TRUE(system.GetParticles().empty());
    EXPECT_TRUE(system.IsFinished());
}

TEST_F(ParticleSystems, ParticlesReachTheirEndValuesWhenTheyDie) {
    Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Once, 1, 0, 1.0f);
    data.minSpeed = data.maxSpeed = 4.0f;
    data.endSpeed = 0.0f;
    data.startScale = {2, 2};
    data.endScale = {6, 4};
    data.endColour = {0, 0, 0, 0};
    Gfx::ParticleSystemPoint system(data, man);
    // Ten steps of 0.1 s bring the 1 s particle to the end of its life while it is still listed,
    // so every value should sit at its end setting: speed 0, scale (6, 4), alpha 0.
    for (int i = 0; i < 10; ++i) system.UpdateParticles(0.1f, Vector3{});
    ASSERT_EQ(system.GetParticles().size(), 1u);
    const Gfx::Particle& p = *system.GetParticles()[0];
    EXPECT_NEAR(p.speed, 0.0f, 1e-4f);
    EXPECT_NEAR(p.scale.x, 6.0f, 1e-4f);
    EXPECT_NEAR(p.scale.y, 4.0f, 1e-4f);
    EXPECT_NEAR(p.colour.w, 0.0f, 1e-4f);
    // Each step moves at its new speed: (3.6 + 3.2 + ... + 0) x 0.1.
    EXPECT_NEAR(Geometry::Length(p.position), 1.8f, 1e-3f);
}

TEST_F(ParticleSystems, PermanentParticlesKeepTheirStartValues) {
    Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Once, 3, 0, 0.1f);
    data.permanentParticles = true;
    data.minSpeed = data.maxSpeed = 2.0f;
    Gfx::ParticleSystemPoint system(data, man);
    // Fifty steps of 0.1 s are far past the 0.1 s life, yet the three particles survive with their
    // start speed of 2 and alpha 1.
    for (int i = 0; i < 50; ++i) system.UpdateParticles(0.1f, Vector3{});
    ASSERT_EQ(system.GetParticles().size(), 3u);
    EXPECT_EQ(system.GetParticles()[0]->speed, 2.0f);
    EXPECT_EQ(system.GetParticles()[0]->colour.w, 1.0f);
}

TEST_F(ParticleSystems, ALifeOfZeroOrLessDiesAtOnceWithoutNaN) {
    for (float life : {0.0f, -1.0f}) {
        Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Once, 4, 0, life);
        data.minSpeed = data.maxSpeed = 1.0f;
        Gfx::ParticleSystemPoint system(data, man);
        // UpdateParticles returns a float distance; with a life of 0 or below it must still be a
        // number, and one step must remove every particle.
        const float farthest = system.UpdateParticles(0.05f, Vector3{});
        EXPECT_FALSE(std::isnan(farthest));
        EXPECT_TRUE(system.GetParticles().empty()) << life;
        EXPECT_TRUE(system.IsFinished());
    }
}

TEST_F(ParticleSystems, AFieldKeepsItsParticlesInsideTheExtentWithoutDirection) {
    struct FieldCase {
        Gfx::FieldType type;
        int spread;  // components drawn
    };
    for (FieldCase c : {FieldCase{Gfx::FieldType::Line, 1}, FieldCase{Gfx::FieldType::Square, 2},
                        FieldCase{Gfx::FieldType::Cube, 3}}) {
        Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Once, 50, 0, 1.0f);
        data.kind = Gfx::ParticleKind::Field;
        data.fieldType = c.type;
        data.radius = 2.0f;
        data.minSpeed = data.maxSpeed = 3.0f;
        Gfx::ParticleSystemField system(data, man);
        system.UpdateParticles(0.1f, Vector3{});
        float reach[3] = {0, 0, 0};
        for (const auto& p : system.GetParticles()) {
            EXPECT_EQ(p->direction.x, 0.0f);
            EXPECT_EQ(p->direction.y, 0.0f);
            EXPECT_EQ(p->direction.z, 0.0f);
            const float axes[3] = {p->position.x, p->position.y, p->position.z};
            for (int i = 0; i < 3; ++i) {
                EXPECT_FALSE(std::isnan(axes[i]));
                EXPECT_LE(std::fabs(axes[i]), 2.0f);
                reach[i] = std::max(reach[i], std::fabs(axes[i]));
            }
        }
        // With 50 particles spread over ±2, a drawn axis practically always reaches past 0.5 while
        // an undrawn one stays at or below it, so Line uses x, Square x and y, and Cube all three.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(reach[i] > 0.5f, i < c.spread) << i;
    }
}

TEST_F(ParticleSystems, AConeWithoutSpreadFollowsTheDirectionExactly) {
    Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Once, 5, 0, 1.0f);
    data.kind = Gfx::ParticleKind::Cone;
    for (Vector3 direction : {Vector3{0, 1, 0}, Vector3{0, 0, -1}, Vector3{1, 0, 0}}) {
        Gfx::ParticleSystemCone system(data, man, direction);
        // A step of 0 s spawns the Once particles without moving them; innerAngle keeps its
        // default here, which gives no spread.
        system.UpdateParticles(0.0f, Vector3{});
        for (const auto& p : system.GetParticles()) {
            EXPECT_NEAR(p->direction.x, direction.x, 1e-5f);
            EXPECT_NEAR(p->direction.y, direction.y, 1e-5f);
            EXPECT_NEAR(p->direction.z, direction.z, 1e-5f);
        }
    }
    data.innerAngle = 0.5f;
    Gfx::ParticleSystemCone spread(data, man, Vector3{0, 1, 0});
    spread.UpdateParticles(0.0f, Vector3{});
    // cos 0.5 is about 0.878, so a y component above it puts each direction within 0.5 radians of
    // the up axis.
    for (const auto& p : spread.GetParticles()) EXPECT_GT(p->direction.y, std::cos(0.5f));
}

TEST_F(ParticleSystems, AnEvenCircleSpacesItsParticlesAndStartsAgainAfterTheCount) {
    Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Permanent, 8, 1, 100.0f);
    data.kind = Gfx::ParticleKind::Circle;
    data.radius = 2.0f;
    Gfx::ParticleSystemCircle system(data, man, Vector3{0, 0, 1});
    // Rate 1 over steps of 1 s adds one particle per step, so eight steps fill the count of 8;
    // even spacing then puts them 2π / 8 = π / 4 apart in the plane facing z.
    for (int i = 0; i < 8; ++i) system.UpdateParticles(1.0f, Vector3{});
    ASSERT_EQ(system.GetParticles().size(), 8u);
    // Newest first in the list order of spawning: particle i at angle i pi / 4.
    for (size_t i = 0; i < 8; ++i) {
        const Gfx::Particle& p = *system.GetParticles()[i];
        const float angle = static_cast<float>(i) * 3.14159265f / 4.0f;
        EXPECT_NEAR(p.direction.x, std::cos(angle), 1e-4f) << i;
        EXPECT_NEAR(p.direction.y, std::sin(angle), 1e-4f) << i;
    }
}

TEST_F(ParticleSystems, ARandomCircleSpreadsOverTheWholeTurn) {
    Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Once, 2000, 0, 1.0f);
    data.kind = Gfx::ParticleKind::Circle;
    data.radius = 1.0f;
    data.evenSpaced = false;
    Gfx::ParticleSystemCircle system(data, man, Vector3{0, 0, 1});
    // With random angles over 2000 particles, the largest angle mapped into [0, 2π) should come
    // within 0.08 of 2π ≈ 6.283, which a spread over only half the turn could not reach.
    system.UpdateParticles(0.0f, Vector3{});
    float largest = 0.0f;
    for (const auto& p : system.GetParticles()) {
        float angle = std::atan2(p->position.y, p->position.x);
        // atan2 returns values from −π to π; adding 2π moves the negative ones into [0, 2π).
        if (angle < 0) angle += 6.2831853f;
        largest = std::max(largest, angle);
    }
    EXPECT_GT(largest, 6.2f);
}

TEST_F(ParticleSystems, AFollowingSystemMovesWithItsEffectAndAnotherLeavesATrail) {
    for (bool follow : {true, false}) {
        Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Once, 1, 0, 10.0f);
        data.followSystem = follow;
        Gfx::ParticleSystemPoint system(data, man);
        system.UpdateParticles(0.1f, Vector3{});
        // The second step moves the system from the origin to (3, 0, 0); the expected x is exact,
        // so the particle gains no motion of its own from the default speeds.
        system.UpdateParticles(0.1f, Vector3{3, 0, 0});
        // Positions are relative to the system: a trail moves back by the step.
        EXPECT_EQ(system.GetParticles()[0]->position.x, follow ? 0.0f : -3.0f);
    }
}

TEST_F(ParticleSystems, EqualLimitsDrawNothingSoTheNextDrawGoesToTheColour) {
    Gfx::ParticleSystemData data = Data(Gfx::SpawnMethod::Once, 1, 0, 1.0f);
    data.minColour = {0, 0, 0, 0};
    Gfx::ParticleSystemPoint system(data, man);
    system.UpdateParticles(0.0f, Vector3{});
    auto source = Utility::CreateRandFloat(7);
    // The expected colour is the first value from a source created with seed 7, so this holds only
    // if the system's own source starts in that state and the ranges drawn before the colour, such
    // as the equal life limits, take no value from it.
    EXPECT_EQ(system.GetParticles()[0]->colour.x, RandomRange::Draw(source, 0.0f, 1.0f));
}

// Particles with index 0..n-1 in one list.
std::shared_ptr<Gfx::ParticleList> Numbered(uint32_t count) {
    auto list = std::make_shared<Gfx::ParticleList>();
    for (uint32_t i = 0; i < count; ++i) {
        auto p = std::make_shared<Gfx::Particle>();
        p->index = i;
        // A fixed, unequal scale lets the quad cases read the detail level's scale back from the
        // vertex sizes.
        p->scale = {1.5f, 0.5f};
        list->push_back(p);
    }
    return list;
}

TEST(DrawObjPSysQuads, DetailLevelThinsAndEnlargesUnlessFullDetail) {
    struct QuadCase {
        const char* name;
        Gfx::ParticleLodLevel level;
        bool fullDetail;
        size_t maxQuads;
        std::vector<uint32_t> written;
        float scale;
    };
    // Level values are read as the case names give them, scale then draw count: a draw count of 3
    // keeps indices 0, 3, 6 and 9 and the scale of 2 doubles sizes to (3, 1); full detail ignores
    // the level, a draw count of 0 keeps every particle, and maxQuads 4 stops after the first
    // four.
    const QuadCase cases[] = {
        {"draw count 3, scale 2", {0, 0, 2, 3}, false, 100, {0, 3, 6, 9}, 2.0f},
        {"full detail", {0, 0, 2, 3}, true, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1.0f},
        {"draw count 0 draws all", {0, 0, 1, 0}, false, 100, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1.0f},
        {"clamped to the buffer", {0, 0, 1, 1}, false, 4, {0, 1, 2, 3}, 1.0f},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Gfx::DrawObjPSys object(Gfx::GfxState{}, true);
        object.SetParticles(Numbered(10));
        object.SetLodLevel(c.level);
        object.SetFullDetail(c.fullDetail);
        std::vector<Gfx::ParticleVertex> vertices;
        std::vector<uint16_t> indices;
        ASSERT_TRUE(object.BuildQuads(vertices, indices, c.maxQuads));
        ASSERT_EQ(vertices.size(), 4 * c.written.size());
        ASSERT_EQ(indices.size(), 6 * c.written.size());
        for (size_t q = 0; q < c.written.size(); ++q) {
            EXPECT_EQ(vertices[4 * q].size[0], 1.5f * c.scale);
            EXPECT_EQ(vertices[4 * q].size[1], 0.5f * c.scale);
            const uint16_t b = static_cast<uint16_t>(4 * q);
            // Each quad's six indices form two triangles, b, b+2, b+1 and b+1, b+2, b+3, which
            // share the edge between vertices b+1 and b+2; 16-bit indices reach at most 16384
            // quads of four vertices.
            const std::vector<uint16_t> quad(indices.begin() + 6 * q, indices.begin() + 6 * q + 6);
            EXPECT_EQ(quad,
                      (std::vector<uint16_t>{b, uint16_t(b + 2), uint16_t(b + 1), uint16_t(b + 1),
                                             uint16_t(b + 2), uint16_t(b + 3)}));
        }
        EXPECT_EQ(vertices[0].corner[0], -0.1f);
        EXPECT_EQ(vertices[3].uv[0], 1.0f);
        EXPECT_EQ(vertices[3].uv[1], 1.0f);
    }
}

TEST(DrawObjPSysQuads, NoParticleNoQuadAndTheTechniqueFollowsTheBlend) {
    Gfx::GfxState state;
    state.technique = "Particle";
    Gfx::DrawObjPSys object(state, true);
    object.SetParticles(std::make_shared<Gfx::ParticleList>());
    std::vector<Gfx::ParticleVertex> vertices;
    std::vector<uint16_t> indices;
    // An empty particle list yields no quads, and both building and filling report false.
    EXPECT_FALSE(object.BuildQuads(vertices, indices, 100));
    EXPECT_FALSE(object.FillQuads());
    object.SetBlendMode(Gfx::ParticleBlend::Add);
    // The blend technique is the state's technique name followed by _BlendAdd or _BlendModulate
    // for the current blend mode.
    EXPECT_EQ(object.BlendTechnique(), "Particle_BlendAdd");
    object.SetBlendMode(Gfx::ParticleBlend::Modulate);
    EXPECT_EQ(object.BlendTechnique(), "Particle_BlendModulate");
}

}  // namespace
