// The asset and state file readers on the null backend: what each section
// registers, where reading stops, and the shipped files.
#include <gtest/gtest.h>

#include <fstream>

#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_stateloader.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_textman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "tests/TempPath.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

// A model that binds and draws nothing and has no indices. Only its tag matters, so state files
// can name it.
class StubModel : public Gfx::IModel {
public:
    explicit StubModel(int tag) : IModel(tag, Gfx::BoundingBox()) {}
    void Bind(Platform::DevicePtr) override {}
    void Draw(Platform::DevicePtr) override {}
    void Unbind(Platform::DevicePtr) override {}
    int GetIndexCount() override { return 0; }
};

// Sets up a core on the null backend and a StateMan. Each loader callback writes one line to
// `loaded`, in call order, and registers a stub model under the model's tag. Cameras are kept with
// their tags, and fonts are only recorded.
class AssetFiles : public ::testing::Test {
protected:
    void SetUp() override {
        core = null.Make(false);
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        states = std::make_unique<Gfx::StateMan>(*core);
        targets.states = states.get();
        auto note = [this](const std::string& what) { loaded.push_back(what); };
        // Models are registered as stubs so that state files can name them.
        auto add = [this](int tag) { states->AddModel(tag, std::make_shared<StubModel>(tag)); };
        targets.loadModelMesh = [=](const std::string& file, int tag) {
            note("MSH " + file + " " + std::to_string(tag));
            add(tag);
        };
        targets.loadModelMeshSkinned = [=](const std::string& file, int channels, int tag) {
            note("SKN " + file + " " + std::to_string(channels) + " " + std::to_string(tag));
            add(tag);
        };
        targets.loadModelIV = [=](int quads, int tag) {
            note("PBUFF " + std::to_string(quads) + " " + std::to_string(tag));
            add(tag);
        };
        // std::to_string on a float prints six decimals, so a repeat of 4 is recorded as 4.000000.
        targets.loadBoxModel = [=](float repeat, int tag) {
            note("BOX " + std::to_string(repeat) + " " + std::to_string(tag));
            add(tag);
        };
        targets.loadInstanceModel = [=](int source, int copies, int tag) {
            note("INST " + std::to_string(source) + " " + std::to_string(copies) + " " +
                 std::to_string(tag));
            add(tag);
        };
        targets.loadCamera = [this](int tag, const Gfx::CameraEntry& camera) {
            cameras.push_back({tag, camera});
        };
        targets.loadFont = [=](int id, const std::string& file, const std::string& face, int height,
                               int style) {
            note("FONT " + std::to_string(id) + " " + file + "|" + face + "|" +
                 std::to_string(height) + " " + std::to_string(style));
        };
        ClearLog();
    }

    // Each call writes to a new temporary path, so loading twice in one test never rereads an
    // earlier file.
    std::string Write(const std::string& text) {
        std::string path = TestSupport::UniqueTempPath("asset_file_test", ".ini");
        std::ofstream(path) << text;
        return path;
    }

    // Materials, effects, techniques and textures go straight to the state manager; models,
    // cameras and fonts go through the callbacks.
    void LoadAssets(const std::string& text) { Gfx::GfxLevelLoader(Write(text)).Load(targets); }
    void LoadStates(const std::string& text) { Gfx::GfxStateLoader(Write(text)).Load(*states); }

    // Both helpers report only whether the tag is registered.
    bool HasMaterial(int tag) {
        std::shared_ptr<Gfx::Material> material;
        return states->RequestMaterial(tag, material);
    }
    bool HasTechnique(int tag) {
        std::string name;
        return states->RequestTechnique(tag, name);
    }

    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
    std::unique_ptr<Gfx::StateMan> states;
    Gfx::AssetTargets targets;
    std::vector<std::string> loaded;
    std::vector<std::pair<int, Gfx::CameraEntry>> cameras;
};

TEST_F(AssetFiles, EverySectionRegistersItsEntries) {
    LoadAssets(R"(# Remarks may stand between sections.
MATERIALS_START
Grey 1 [0.5 0.5 0.5] [0.1 0.2 0.3] [0 0 0] [8]
Red 2 [1,0,0]
  [(0.1, 0.2, 0.3)] [<0,0,0>] [4.5]
MATERIALS_END
EFFECTS_START folder Config/Graphics/Effects/
Basic 1 [Basic.fx]
EFFECTS_END
TECHNIQUES_START
Textured 3 [Textured]
Spaced 4 [Two Words]
TECHNIQUES_END
TEXTURES_START folder Config/Graphics/Textures/
Crate 7 [crate.png] TEXTURES_END
MODELS_START any Models/
Box 0 MSH [box.x]  Runner 1 SKN [runner.x] [2]  Sparks 2 PBUFF [500]
Crate 3 BOX [1 1 1] [4]  Wall 4 INST [0] [30]  Odd 5 WHAT  Next 6 MSH [ lead.x]
MODELS_END
CAMERAS_START
Main 1 [0.785] [1.333] [1] [1000] [0 10 -20] [0 0 0] [0 1 0] [2.5] [20] [5] [40]
CAMERAS_END
FONTS_START folder Fonts/
Big 5 [Big.ttf] [Big Face] [48] [BOLD]
Plain 6 [Big.ttf] [Big Face] [20] [Bold]
FONTS_END
)");
    std::shared_ptr<Gfx::Material> grey, red;
    ASSERT_TRUE(states->RequestMaterial(1, grey));
    ASSERT_TRUE(states->RequestMaterial(2, red));
    // In a material, the first bracket is diffuse, the second specular and the last power.
    EXPECT_EQ(grey->diffuse.x, 0.5f);
    EXPECT_EQ(grey->power, 8.0f);
    // Blank-separated and bracketed comma-separated vectors read alike.
    EXPECT_EQ(grey->specular.x, red->specular.x);
    EXPECT_EQ(grey->specular.y, red->specular.y);
    EXPECT_EQ(grey->specular.z, red->specular.z);
    // Red's entry runs over a line break and mixes parentheses and angle brackets, yet it reads
    // the same.
    EXPECT_EQ(red->diffuse.x, 1.0f);
    EXPECT_EQ(red->power, 4.5f);

    // An effect path is the header's second word joined to the bracketed file name.
    EXPECT_EQ(CountLog("StateMan::LoadEffect: Effect 1 loaded from "
                       "Config/Graphics/Effects/Basic.fx"),
              1);
    std::string technique;
    ASSERT_TRUE(states->RequestTechnique(4, technique));
    // Bracketed text keeps its inner blank.
    EXPECT_EQ(technique, "Two Words");
    std::shared_ptr<Gfx::Texture> texture;
    // The texture entry shares its line with TEXTURES_END and still registers.
    ASSERT_TRUE(states->RequestTexture(7, texture));
    EXPECT_NE(texture, nullptr);

    // Entries run in file order. "Odd 5 WHAT" has an unknown kind, so nothing is recorded and
    // reading goes on with Next. "[ lead.x]" keeps its leading blank after the folder. SKN passes
    // channels 2 before tag 1, BOX passes only its last bracket as the repeat, and the font style
    // "BOLD" gives 1 while "Bold" gives 0.
    EXPECT_EQ(loaded,
              (std::vector<std::string>{
                  "MSH Models/box.x 0", "SKN Models/runner.x 2 1", "PBUFF 500 2", "BOX 4.000000 3",
                  "INST 0 30 4", "MSH Models/ lead.x 6", "FONT 5 Fonts/Big.ttf|Big Face|48 1",
                  "FONT 6 Fonts/Big.ttf|Big Face|20 0"}));

    ASSERT_EQ(cameras.size(), 1u);
    // Camera fields are read in file order: field of view, aspect, an unchecked value, far plane,
    // eye, a second vector, up, the two pitch divisors, then the two distance limits.
    const Gfx::CameraEntry& camera = cameras[0].second;
    EXPECT_EQ(cameras[0].first, 1);
    EXPECT_FLOAT_EQ(camera.fieldOfView, 0.785f);
    EXPECT_FLOAT_EQ(camera.aspect, 1.333f);
    EXPECT_EQ(camera.farPlane, 1000.0f);
    EXPECT_EQ(camera.eye.z, -20.0f);
    EXPECT_EQ(camera.up.y, 1.0f);
    EXPECT_EQ(camera.pitchDivisorA, 2.5f);
    EXPECT_EQ(camera.pitchDivisorB, 20.0f);
    EXPECT_EQ(camera.minDistance, 5.0f);
    EXPECT_EQ(camera.maxDistance, 40.0f);
}

TEST_F(AssetFiles, FontStylesAreExactWords) {
    // Only the exact upper-case words count. Other casing, other words and empty text all give 0.
    const std::pair<const char*, int> cases[] = {{"BOLD", 1}, {"ITALICS", 2}, {"BOLDITALICS", 3},
                                                 {"Bold", 0}, {"REGULAR", 0}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(Gfx::FontStyleFromText(c.first), c.second) << c.first;
}

TEST_F(AssetFiles, EmptySectionsRegisterNothing) {
    // Each header's two words are consumed, so empty sections log nothing and load nothing.
    LoadAssets(
        "MATERIALS_START MATERIALS_END EFFECTS_START a b EFFECTS_END "
        "TECHNIQUES_START TECHNIQUES_END TEXTURES_START a b TEXTURES_END "
        "MODELS_START a b MODELS_END CAMERAS_START CAMERAS_END "
        "FONTS_START a b FONTS_END");
    EXPECT_TRUE(LogRows().empty()) << DumpLog();
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(cameras.empty());
}

TEST_F(AssetFiles, AMissingSectionEndsTheFile) {
    // No TECHNIQUES section sits between effects and textures. Reading stops where it was
    // expected, so the material and effect before that point load, and the texture, model and font
    // after it do not.
    LoadAssets(
        "MATERIALS_START M 1 [1 1 1] [0 0 0] [0 0 0] [1] MATERIALS_END "
        "EFFECTS_START a Config/Graphics/Effects/ E 2 [Basic.fx] EFFECTS_END "
        "TEXTURES_START a b T 3 [crate.png] TEXTURES_END "
        "MODELS_START a b M 4 MSH [box.x] MODELS_END "
        "FONTS_START a b F 5 [f.ttf] [Face] [10] [BOLD] FONTS_END");
    EXPECT_TRUE(HasMaterial(1));
    EXPECT_EQ(CountLog("StateMan::LoadEffect: Effect 2 loaded"), 1);
    EXPECT_EQ(CountLog("StateMan::LoadTexture"), 0);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(AssetFiles, PrefixedSectionWithoutHeaderWordsLosesItsEnd) {
    // EFFECTS_START has no header words of its own, so EFFECTS_END and TECHNIQUES_START are taken
    // as them. The folder becomes TECHNIQUES_START, and the technique line is read as effect 2,
    // with a path joined from both.
    LoadAssets(
        "MATERIALS_START MATERIALS_END\nEFFECTS_START\nEFFECTS_END\nTECHNIQUES_START\n"
        "Lit 2 [Lit.fx]\nTECHNIQUES_END\n");
    EXPECT_EQ(CountLog("StateMan::LoadEffect: Effect 2 loaded from TECHNIQUES_STARTLit.fx"), 1);
    ClearLog();
    // The technique section was swallowed, so technique 2 is never registered.
    EXPECT_FALSE(HasTechnique(2));
}

TEST_F(AssetFiles, AFieldThatCannotBeReadStopsTheFile) {
    // Technique 1 stands before the fault, technique 9 after it.
    const std::string before = "MATERIALS_START MATERIALS_END EFFECTS_START a b EFFECTS_END ";
    const std::string after =
        " TECHNIQUES_END TEXTURES_START a b TEXTURES_END MODELS_START a b "
        "Q 3 PBUFF [4] MODELS_END";
    // Three kinds of failing field, each placed between technique 1 and technique 9.
    struct Case {
        const char* name;
        std::string techniques;
    } cases[] = {
        {"tag not a number", "T 1 [t] U x [u] V 9 [v]"},
        {"no end to a field", "T 1 [t] V 9 [unfinished"},
        {"text longer than 1023 characters",
         "T 1 [t] U 2 [" + std::string(1024, 'x') + "] V 9 [v]"},
    };
    for (const auto& c : cases) {
        // Calling SetUp again gives a fresh core and state manager, so nothing registered by the
        // previous case can be found.
        SetUp();
        // Without an end the field would take everything up to the next "]".
        bool open = c.techniques.back() != ']';
        // After the fault the rest of the file is not read, so technique 9 and model Q 3 never
        // register.
        LoadAssets(before + "TECHNIQUES_START " + c.techniques + (open ? "" : after));
        EXPECT_TRUE(HasTechnique(1)) << c.name;
        EXPECT_FALSE(HasTechnique(9)) << c.name;
        EXPECT_TRUE(loaded.empty()) << c.name;
    }

    SetUp();
    // A quad count that is not a number stops the file inside the models section, so Q 3 after it
    // does not load either.
    LoadAssets(before +
               "TECHNIQUES_START TECHNIQUES_END TEXTURES_START a b TEXTURES_END "
               "MODELS_START a b P 2 PBUFF [many] Q 3 PBUFF [4] MODELS_END");
    EXPECT_TRUE(loaded.empty());

    // The longest text a field takes is 1023 characters.
    SetUp();
    // At exactly 1023 characters the field is read whole, and the file goes on to V 9 and the
    // model Q 3.
    LoadAssets(before + "TECHNIQUES_START T 1 [" + std::string(1023, 'x') + "] V 9 [v]" + after);
    std::string name;
    EXPECT_TRUE(states->RequestTechnique(1, name));
    EXPECT_EQ(name.size(), 1023u);
    EXPECT_TRUE(HasTechnique(9));
    EXPECT_EQ(loaded, (std::vector<std::string>{"PBUFF 4 3"}));
}

TEST_F(AssetFiles, MaterialFieldsThatFailStayZeroAndStopTheFile) {
    // "[0.5 oops]" fails while it is read. The material is still stored, but its whole specular
    // vector stays zero, even the 0.5. Power is never read, and the technique section after it is
    // skipped.
    LoadAssets(
        "MATERIALS_START M 1 [1 1 1] [0.5 oops] MATERIALS_END "
        "TECHNIQUES_START T 1 [t] TECHNIQUES_END");
    std::shared_ptr<Gfx::Material> material;
    ASSERT_TRUE(states->RequestMaterial(1, material));
    EXPECT_EQ(material->diffuse.x, 1.0f);
    EXPECT_EQ(material->specular.x, 0.0f);
    EXPECT_EQ(material->power, 0.0f);
    EXPECT_FALSE(HasTechnique(1));
}

TEST_F(AssetFiles, StatesCombineRegisteredAssets) {
    LoadAssets(
        "MATERIALS_START MATERIALS_END "
        "EFFECTS_START a Config/Graphics/Effects/ E 1 [Basic.fx] EFFECTS_END "
        "TECHNIQUES_START T 2 [Textured] TECHNIQUES_END "
        "TEXTURES_START a Config/Graphics/Textures/ C 7 [crate.png] TEXTURES_END "
        "MODELS_START a b M 3 BOX [1 1 1] [1] MODELS_END");
    // Drops the asset rows, so the log counts below see only what the state file writes.
    ClearLog();
    // Text before STATES_START is skipped, so Wall 99 never registers. Inside the section a name
    // and a tag open a state, and the words up to the next name set its fields.
    LoadStates(R"(Before the section nothing counts: Wall 99
STATES_START
ALPHA 0.5
Wall 12
 MODEL 3 TEXTURE 7 EFFECT 1 TECHNIQUE 2 FLAGS 2
Ghost 13 ALPHA 0.25 MATERIAL 5 Wall2 12 MODEL 3
STATES_END
Late 14
)");
    Gfx::GfxState wall, ghost;
    // Ghost's material tag 5 was never loaded: the request is logged and the field left null, and
    // Ghost names no model.
    ASSERT_TRUE(states->RequestState(13, ghost));
    EXPECT_EQ(ghost.alpha, 0.25f);
    EXPECT_EQ(ghost.material, nullptr);
    EXPECT_EQ(ghost.model, nullptr);
    EXPECT_EQ(CountLog("StateMan::RequestMaterial: Material with tag 5 cannot be found"), 1);

    // The second state of tag 12 replaced the first.
    ASSERT_TRUE(states->RequestState(12, wall));
    // The replacement gave only MODEL 3, so texture, flags and alpha are back at their defaults
    // and nothing from the first Wall 12 survives.
    ASSERT_NE(wall.model, nullptr);
    EXPECT_EQ(wall.model->GetTag(), 3);
    EXPECT_EQ(wall.texture, nullptr);
    EXPECT_EQ(wall.flags, 0);
    EXPECT_EQ(wall.alpha, 1.0f);

    ClearLog();
    Gfx::GfxState none;
    // Late 14 lies after STATES_END and Wall 99 before STATES_START. The ALPHA line that comes
    // before any name stores no state at tag 0.
    EXPECT_FALSE(states->RequestState(14, none));
    EXPECT_FALSE(states->RequestState(99, none));
    EXPECT_FALSE(states->RequestState(0, none));

    // Reloading tag 12 with every field set: texture and effect resolve to their registered ids,
    // technique tag 2 to its name, and FLAGS 2 to STATE_INSTANCED.
    LoadStates("STATES_START Wall 12 MODEL 3 TEXTURE 7 EFFECT 1 TECHNIQUE 2 FLAGS 2 STATES_END");
    ASSERT_TRUE(states->RequestState(12, wall));
    EXPECT_EQ(wall.texture->GetId(), 7);
    EXPECT_EQ(wall.effect->GetId(), 1);
    EXPECT_EQ(wall.technique, "Textured");
    EXPECT_EQ(wall.flags, Gfx::STATE_INSTANCED);
}

TEST_F(AssetFiles, StateFileWithoutNamesStoresNothing) {
    // A property before any name stores no state, not even at tag 0.
    LoadStates("STATES_START ALPHA 0.5 STATES_END");
    Gfx::GfxState state;
    EXPECT_FALSE(states->RequestState(0, state));
    LoadStates("no section here");
    // The unreadable ALPHA stops the file, so Broken 4 is not stored and Next 5 is never read.
    LoadStates("STATES_START Broken 4 ALPHA x Next 5 STATES_END");
    EXPECT_FALSE(states->RequestState(4, state));
    EXPECT_FALSE(states->RequestState(5, state));
}

// The shipped files load in the order of the game's start-up without a
// warning, and every state the logic creates actors with can be drawn.
TEST_F(AssetFiles, ShippedFilesGiveEveryStateOfTheLogic) {
    // Fonts go into a TextMan here, in place of the fixture's recording callback, so they can be
    // requested afterwards.
    Gfx::TextMan texts(*core);
    targets.loadFont = [&](int id, const std::string& file, const std::string& face, int height,
                           int style) { texts.LoadFont(id, file, face, height, style); };
    // The loading screen's assets and states come first, then the game's own.
    Gfx::GfxLevelLoader("Config/Graphics/gfxLoadingAssets.ini").Load(targets);
    Gfx::GfxStateLoader("Config/Graphics/gfxObjStatesLoading.ini").Load(*states);
    Gfx::GfxLevelLoader("Config/Graphics/gfxGameAssets.ini").Load(targets);
    Gfx::GfxStateLoader("Config/Graphics/gfxObjStates.ini").Load(*states);
    // Any warning or error row from the four loads fails the test and shows its text.
    for (const auto& row : LogRows()) EXPECT_NE(row.level, Utility::LOG_WARNING) << row.text;
    for (const auto& row : LogRows()) EXPECT_NE(row.level, Utility::LOG_ERROR) << row.text;

    // Pairs of a state tag and the model tag that state must draw.
    const std::pair<int, int> modelOfState[] = {{0, 0}, {1, 1}, {2, 0},  {3, 7}, {4, 0},
                                                {5, 2}, {9, 3}, {22, 4}, {23, 4}};
    for (const auto& entry : modelOfState) {
        Gfx::GfxState state;
        ASSERT_TRUE(states->RequestState(entry.first, state)) << "state " << entry.first;
        ASSERT_NE(state.model, nullptr) << "state " << entry.first;
        EXPECT_EQ(state.model->GetTag(), entry.second) << "state " << entry.first;
        EXPECT_NE(state.effect, nullptr) << "state " << entry.first;
        // Level blocks take their material from the level's palette.
        if (entry.first != 0) {
            EXPECT_NE(state.material, nullptr) << "state " << entry.first;
        }
        // Blocks go through the instanced batch, the rest are drawn lit one by one.
        const bool block = state.model->GetTag() == 0;
        EXPECT_EQ(state.technique, block ? "Instanced" : "Textured") << "state " << entry.first;
        EXPECT_EQ(state.flags, block ? Gfx::STATE_INSTANCED : 0) << "state " << entry.first;
    }
    std::vector<int> cameraTags;
    for (const auto& camera : cameras) cameraTags.push_back(camera.first);
    // Camera tags in the order the files register them.
    EXPECT_EQ(cameraTags, (std::vector<int>{2, 0}));
    // The fonts the cues, countdowns, buttons and speech bubbles use.
    for (int id : {0, 3, 5, 6, 8, 9, 10, 40}) {
        std::shared_ptr<Gfx::Font> font;
        ASSERT_TRUE(texts.RequestFont(id, font)) << "font " << id;
        ASSERT_NE(font, nullptr) << "font " << id;
        // Every listed font uses the same face.
        EXPECT_EQ(font->GetFont()->GetDesc().faceName, "DejaVu Sans");
    }
}

}  // namespace
