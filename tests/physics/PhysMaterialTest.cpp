// Materials: the built-in test material, reading files, falling back on missing files and keys,
// caching, and the shipped material files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "INI/IniFile.h"
#include "physics/PhysMaterialMan.h"

namespace {

namespace fs = std::filesystem;
using Physics::PhysMaterial;
using Physics::PhysMaterialMan;

const char* const kFloatKeys[] = {"density",       "staticFriction",   "kineticFriction",
                                  "coRestitution", "angDrag",          "linDrag",
                                  "slowCoeff",     "switchCoeff",      "moveTime",
                                  "airAccel",      "minAirAccelSpeed", "maxAirAccelSpeed"};

float PhysMaterial::*const kFields[] = {
    &PhysMaterial::density,       &PhysMaterial::staticFriction,   &PhysMaterial::kineticFriction,
    &PhysMaterial::coRestitution, &PhysMaterial::angDrag,          &PhysMaterial::linDrag,
    &PhysMaterial::slowCoeff,     &PhysMaterial::switchCoeff,      &PhysMaterial::moveTime,
    &PhysMaterial::airAccel,      &PhysMaterial::minAirAccelSpeed, &PhysMaterial::maxAirAccelSpeed};

void ExpectTestMaterial(const PhysMaterial& m) {
    EXPECT_EQ(m.density, 800.0f);
    EXPECT_EQ(m.staticFriction, 0.0f);
    EXPECT_EQ(m.kineticFriction, 0.0f);
    EXPECT_EQ(m.coRestitution, 0.3f);
    EXPECT_EQ(m.angDrag, 0.0f);
    EXPECT_EQ(m.linDrag, 0.0f);
    EXPECT_EQ(m.slowCoeff, 10.0f);
    EXPECT_EQ(m.switchCoeff, 10.0f);
    EXPECT_EQ(m.moveTime, 0.1f);
    EXPECT_EQ(m.airAccel, 0.1f);
    EXPECT_EQ(m.minAirAccelSpeed, -10.0f);
    EXPECT_EQ(m.maxAirAccelSpeed, -100.0f);
    EXPECT_TRUE(m.allowAngMoCorrection);
}

// A material folder of its own under the system's temporary directory.
class MaterialFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Test processes run side by side and may place this fixture at the
        // same address, so the process id keeps their folders apart.
        root = fs::temp_directory_path() /
               ("vumba_phys_" + std::to_string(getpid()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void Write(const std::string& name, const std::string& text) {
        fs::create_directories(root / name);
        std::ofstream(root / name / "Physics.ini") << text;
    }
    std::string Root() const { return root.string() + "/"; }

    fs::path root;
};

const char* const kFullFile =
    "[PhysMaterial]\n"
    "density = 50\nstaticFriction = 0.7\nkineticFriction = 0.4\ncoRestitution = 0.25\n"
    "angDrag = 2\nlinDrag = 0.5\nslowCoeff = 3\nswitchCoeff = 4\nmoveTime = 0.25\n"
    "airAccel = 0.2\nminAirAccelSpeed = -8\nmaxAirAccelSpeed = -40\n"
    "allowAngMoCorrection = 0\n";

TEST(PhysMaterialMan, StartsWithTheTwoTestMaterials) {
    PhysMaterialMan manager("no/such/root/");
    for (const char* name : {"TEST", "TEST_STATIC"}) {
        PhysMaterial m;
        manager.GetMaterial(name, m);
        ExpectTestMaterial(m);
    }
}

TEST_F(MaterialFiles, ReadsEveryKeyAndNegatesTheDrags) {
    Write("rubber", kFullFile);
    PhysMaterialMan manager(Root());
    PhysMaterial m;
    manager.GetMaterial("rubber", m);
    EXPECT_EQ(m.density, 50.0f);
    EXPECT_EQ(m.staticFriction, 0.7f);
    EXPECT_EQ(m.kineticFriction, 0.4f);
    EXPECT_EQ(m.coRestitution, 0.25f);
    EXPECT_EQ(m.angDrag, -2.0f);
    EXPECT_EQ(m.linDrag, -0.5f);
    EXPECT_EQ(m.slowCoeff, 3.0f);
    EXPECT_EQ(m.switchCoeff, 4.0f);
    EXPECT_EQ(m.moveTime, 0.25f);
    EXPECT_EQ(m.airAccel, 0.2f);
    EXPECT_EQ(m.minAirAccelSpeed, -8.0f);
    EXPECT_EQ(m.maxAirAccelSpeed, -40.0f);
    EXPECT_FALSE(m.allowAngMoCorrection);
}

TEST_F(MaterialFiles, AMissingFileGivesTheTestMaterial) {
    PhysMaterialMan manager(Root());
    PhysMaterial m;
    m.density = 12345.0f;  // nothing of what the caller held survives
    EXPECT_FALSE(manager.LoadMaterial("absent", m));
    ExpectTestMaterial(m);
    PhysMaterial again;
    manager.GetMaterial("absent", again);
    ExpectTestMaterial(again);
}

TEST_F(MaterialFiles, MissingOrUnusableKeysFallBackOneByOne) {
    // No density, a friction that is not a number, a negative density is never read, a zero
    // moveTime would divide by zero, and allowAngMoCorrection is absent (true).
    Write("partial",
          "[PhysMaterial]\nstaticFriction = slippery\nkineticFriction = 0.4\n"
          "coRestitution = 0.25\nangDrag = 2\nlinDrag = 0.5\nslowCoeff = 3\nswitchCoeff = 4\n"
          "moveTime = 0\nairAccel = 0.2\nminAirAccelSpeed = -8\nmaxAirAccelSpeed = -40\n");
    PhysMaterialMan manager(Root());
    PhysMaterial m;
    EXPECT_FALSE(manager.LoadMaterial("partial", m));
    EXPECT_EQ(m.density, 800.0f);
    EXPECT_EQ(m.staticFriction, 0.0f);
    EXPECT_EQ(m.kineticFriction, 0.4f);
    EXPECT_EQ(m.moveTime, 0.1f);
    EXPECT_EQ(m.linDrag, -0.5f);
    EXPECT_TRUE(m.allowAngMoCorrection);

    Write("sunk", "[PhysMaterial]\ndensity = -5\n");
    manager.GetMaterial("sunk", m);
    EXPECT_EQ(m.density, 800.0f);
}

// Start-up reads the game's materials from the data folder, wherever the program runs, and names
// those that cannot be read completely.
TEST_F(MaterialFiles, PreloadFromARootNamesTheIncompleteMaterials) {
    Write("good", kFullFile);
    Write("short", "[PhysMaterial]\ndensity = 5\n");
    PhysMaterialMan manager("elsewhere/");
    manager.SetRoot(root.string());  // no trailing '/'
    EXPECT_EQ(manager.Root(), Root());
    const std::vector<std::string> failed = manager.Preload({"good", "short", "absent"});
    EXPECT_EQ(failed, (std::vector<std::string>{"short", "absent"}));
    PhysMaterial m;
    manager.GetMaterial("good", m);
    EXPECT_EQ(m.density, 50.0f);
}

TEST_F(MaterialFiles, AMaterialIsReadOnce) {
    Write("once", kFullFile);
    PhysMaterialMan manager(Root());
    PhysMaterial first;
    manager.GetMaterial("once", first);
    Write("once", "[PhysMaterial]\ndensity = 1\n");
    PhysMaterial second;
    manager.GetMaterial("once", second);
    EXPECT_EQ(second.density, 50.0f);
    EXPECT_EQ(second.switchCoeff, first.switchCoeff);
}

// The shipped files: complete, static where they should be, with a drive that stays stable at
// the longest step and a drag that stays stable at the fastest throw.
TEST(PhysMaterialFiles, ShippedMaterialsAreCompleteAndStable) {
    const float kLongestStep = 0.04f;
    const float kFastestThrow = 55.0f * 3.4f;  // a thrown flag
    struct Expect {
        const char* name;
        bool isStatic;
    };
    const Expect materials[] = {{"box", false},  {"massless_box", true}, {"solid", true},
                                {"plane", true}, {"flag", false},        {"character", false},
                                {"bot", false}};
    PhysMaterialMan manager;
    for (const Expect& e : materials) {
        SCOPED_TRACE(e.name);
        const Utility::IniFile file(manager.MaterialPath(e.name));
        ASSERT_TRUE(file.IsLoaded());
        for (const char* key : kFloatKeys) EXPECT_TRUE(file.HasKey("PhysMaterial", key)) << key;
        PhysMaterial m;
        ASSERT_TRUE(manager.LoadMaterial(e.name, m));
        EXPECT_EQ(m.density == 0.0f, e.isStatic);
        EXPECT_GT(m.staticFriction, 0.0f);
        EXPECT_GT(m.kineticFriction, 0.0f);
        EXPECT_LT(m.slowCoeff * kLongestStep / m.moveTime, 1.0f);
        EXPECT_LT(m.switchCoeff * kLongestStep / m.moveTime, 1.0f);
        EXPECT_LT(kLongestStep / m.moveTime, 1.0f);
        if (!e.isStatic) {
            // Speed lost to drag in one step, as a share of the speed.
            EXPECT_LT(-m.linDrag / m.density * kFastestThrow * kLongestStep, 0.5f);
        }
    }
    PhysMaterial bot;
    PhysMaterial character;
    manager.GetMaterial("bot", bot);
    manager.GetMaterial("character", character);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(bot.*kFields[k], character.*kFields[k]) << kFloatKeys[k];
}

}  // namespace
