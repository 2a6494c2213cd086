// The shipped art on the OpenGL device (SDL's offscreen driver): every tag an
// asset, state, screen, level or particle file names resolves to an asset that
// loads, and the players' animation sets pose them as the committed picture
// shows. Set VUMBA_WRITE_REFERENCE=1 to write a new reference picture.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_levelloader.h"
#include "Gfx/gfx_meshskinned.h"
#include "Gfx/gfx_model.h"
#include "Gfx/gfx_modelbuilder.h"
#include "Gfx/gfx_stateloader.h"
#include "Gfx/gfx_stateman.h"
#include "Gfx/gfx_textman.h"
#include "INI/IniFile.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/ReferenceImage.h"
#include "tests/Gfx/TestCamera.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

// Mesa's llvmpipe keeps blocks the leak checker cannot tie to any library;
// this executable runs without leak checking (see GlTexturedCubeTest.cxx).

namespace {

// The tags that a line of the log names after a prefix, e.g. "Texture 3 loaded".
std::set<int> TagsLogged(const std::string& prefix) {
    std::set<int> tags;
    for (const auto& row : LogRows()) {
        auto at = row.text.find(prefix);
        if (at == std::string::npos) continue;
        tags.insert(std::atoi(row.text.c_str() + at + prefix.size()));
    }
    return tags;
}

// One asset that a data file names by tag.
struct Named {
    std::string where;
    char kind;  // 'S' state, 'T' texture, 'M' model, 'E' effect, 'Q' technique
    int tag;
};

// The tags of the screen files (buttons, groups, backgrounds), the level
// list's screenshots and the particle systems.
std::vector<Named> TagsOfTheDataFiles() {
    std::vector<Named> named;
    std::vector<std::string> screens = {"Config/defaultScreen.ini", "Config/hud.ini"};
    if (std::filesystem::is_directory("Config/menus"))
        for (const auto& entry : std::filesystem::directory_iterator("Config/menus"))
            if (entry.path().extension() == ".ini") screens.push_back(entry.path().string());
    for (const std::string& path : screens) {
        Utility::IniFile file(path);
        if (!file.IsLoaded()) continue;
        for (const std::string& section : file.GetSectionNames()) {
            const std::string where = path + " [" + section + "]";
            int value = 0;
            if (file.GetValue(section, "state", value) && value != 0)
                named.push_back({where + " state", 'S', value});
            if (section == "CONFIG" && file.GetValue(section, "bgImage", value))
                named.push_back({where + " bgImage", 'S', value});
            for (const char* key : {"up", "over", "image"})
                if (file.GetValue(section, key, value) && value >= 0)
                    named.push_back({where + " " + key, 'T', value});
        }
    }
    Utility::IniFile levels("Levels/levels.ini");
    for (const std::string& section : levels.GetSectionNames()) {
        int value = 0;
        if (levels.GetValue(section, "screenshot", value))
            named.push_back({"Levels/levels.ini [" + section + "] screenshot", 'T', value});
    }
    std::ifstream particles("Config/Graphics/ParticleSystems.ini");
    const std::map<std::string, char> keys = {
        {"Texture", 'T'}, {"Model", 'M'}, {"Effect", 'E'}, {"Technique", 'Q'}};
    std::string word;
    while (particles >> word) {
        auto key = keys.find(word);
        int value = 0;
        if (key != keys.end() && particles >> value)
            named.push_back({"ParticleSystems.ini " + word, key->second, value});
    }
    return named;
}

bool Resolves(Gfx::StateMan& states, const Named& n) {
    Gfx::GfxState state;
    std::shared_ptr<Gfx::Texture> texture;
    std::shared_ptr<Gfx::IModel> model;
    std::shared_ptr<Gfx::Effect> effect;
    std::string technique;
    switch (n.kind) {
        case 'S':
            return states.RequestState(n.tag, state);
        case 'T':
            return states.RequestTexture(n.tag, texture) && texture && texture->GetTexture();
        case 'M':
            return states.RequestModel(n.tag, model) && model;
        case 'E':
            return states.RequestEffect(n.tag, effect) && effect;
        default:
            return states.RequestTechnique(n.tag, technique);
    }
}

class ShippedArt : public ::testing::Test {
protected:
    static constexpr int kWidth = 360;
    static constexpr int kHeight = 120;

    void SetUp() override {
        ClearLog();
        window = Platform::CreateGraphicsWindow("test", kWidth, kHeight, true);
        ASSERT_NE(window, nullptr);
        Gfx::GfxEngine::Create();
        engine = Gfx::GfxEngine::Instance();
        ASSERT_TRUE(engine->Initialize(window, Gfx::DisplaySettings{kWidth, kHeight, 0, true}));
        ClearLog();
    }
    void TearDown() override {
        Gfx::GfxEngine::Destroy();
        Platform::DestroyGraphicsWindow(window);
    }

    Platform::WindowHandle window = nullptr;
    Gfx::GfxEngine* engine = nullptr;
};

// The four asset files load in the order of the game's start-up without a
// warning, every picture and mesh they name is made on the device, and every
// tag the other data files name is registered.
TEST_F(ShippedArt, EveryTagTheDataFilesNameLoads) {
    Gfx::StateMan& states = *engine->GetStateMan();
    Gfx::TextMan texts(*engine->GetCore());
    Gfx::ModelBuilder builder(*engine->GetCore(), states);
    Gfx::AssetTargets targets;
    targets.states = &states;
    builder.ConnectTo(targets);
    targets.loadFont = [&](int id, const std::string& file, const std::string& face, int height,
                           int style) { texts.LoadFont(id, file, face, height, style); };
    Gfx::GfxLevelLoader("Config/Graphics/gfxLoadingAssets.ini").Load(targets);
    Gfx::GfxStateLoader("Config/Graphics/gfxObjStatesLoading.ini").Load(states);
    Gfx::GfxLevelLoader("Config/Graphics/gfxGameAssets.ini").Load(targets);
    Gfx::GfxStateLoader("Config/Graphics/gfxObjStates.ini").Load(states);
    for (const auto& row : LogRows()) {
        EXPECT_NE(row.level, Utility::LOG_WARNING) << row.text;
        EXPECT_NE(row.level, Utility::LOG_ERROR) << row.text;
    }

    const std::set<int> textures = TagsLogged("Texture ");
    EXPECT_GT(textures.size(), 60u);
    for (int tag : textures) EXPECT_TRUE(Resolves(states, {"texture", 'T', tag})) << tag;
    for (int tag : {0, 1, 2, 3, 4, 6, 7, 8, 20, 30})
        EXPECT_TRUE(Resolves(states, {"model", 'M', tag})) << "model " << tag;
    for (int tag : {1, 7}) {
        std::shared_ptr<Gfx::IModel> model;
        ASSERT_TRUE(states.RequestModel(tag, model));
        auto skinned = std::dynamic_pointer_cast<Gfx::ModelMeshSkinned>(model);
        ASSERT_NE(skinned, nullptr) << "model " << tag;
        EXPECT_EQ(skinned->GetMesh()->GetNumContainers(), 1) << "model " << tag;
    }

    // What the view itself asks for: the sky box, the cursor, the block looks,
    // the speech bubbles and the pictures the screens put on buttons.
    std::vector<Named> named = TagsOfTheDataFiles();
    named.push_back({"sky box", 'E', 2});
    named.push_back({"sky box", 'M', 6});
    for (int tag : {9, 10, 11, 12, 13, 14}) named.push_back({"sky box face", 'T', tag});
    for (int tag : {0, 2, 12, 20, 30}) named.push_back({"effect", 'E', tag});
    for (int tag : {17, 29, 30, 55, 72, 59, 60, 32, 69}) named.push_back({"view", 'S', tag});
    for (int tag : {94, 96, 260, 263, 264, 265, 266, 267, 269, 272, 275, 276, 277, 278})
        named.push_back({"screens", 'T', tag});
    for (const Named& n : named)
        EXPECT_TRUE(Resolves(states, n)) << n.where << " names " << n.kind << n.tag;
}

// The skinned effect poses each player by its bone palette: six poses of the
// nine animation sets, three of each team, side by side.
class PoseScene : public Gfx::ISceneRenderer {
public:
    struct Figure {
        std::shared_ptr<Gfx::MeshSkinned> mesh;
        std::shared_ptr<Gfx::Texture> texture;
        float x;
    };
    std::shared_ptr<Gfx::Effect> effect;
    std::vector<Figure> figures;

    void Render(const Gfx::DevicePtr& device) override {
        device->Clear(Platform::CLEAR_TARGET | Platform::CLEAR_ZBUFFER, 0xFF5080C0u, 1.0f, 0);
        for (Figure& figure : figures) {
            Platform::Matrix4 world = Platform::IdentityMatrix();
            world[12] = figure.x;
            figure.mesh->UpdateFrames(world);
            effect->SetTexture("Tex", figure.texture);
            const int influences = 0;
            effect->SetValue("NumInfluences", &influences, 4);
            const auto& palette = figure.mesh->BuildBonePalette(0, 0);
            std::vector<Platform::DeviceMatrix> matrices(palette.size());
            for (size_t i = 0; i < palette.size(); ++i)
                std::copy(palette[i].begin(), palette[i].end(), matrices[i].m);
            effect->SetMatrixArray("BonePalette", matrices.data(),
                                   static_cast<unsigned>(matrices.size()));
            effect->SetTechnique("Textured");
            unsigned passes = 0;
            effect->GetEffect()->Begin(passes, 0);
            for (unsigned p = 0; p < passes; ++p) {
                effect->GetEffect()->BeginPass(p);
                figure.mesh->GetContainer(0).blendedMesh->DrawSubset(0);
                effect->GetEffect()->EndPass();
            }
            effect->GetEffect()->End();
        }
    }
};

TEST_F(ShippedArt, PlayersPoseAsTheReferenceShows) {
    Gfx::D3D9Core& core = *engine->GetCore();
    PoseScene scene;
    scene.effect = core.CreateEffect("Config/Graphics/Effects/Skinned.fx", 12);
    ASSERT_NE(scene.effect, nullptr) << DumpLog();
    // team, animation set, seconds into it
    const struct {
        int team;
        int set;
        double seconds;
    } poses[] = {{0, 5, 0.5}, {0, 7, 0.12}, {0, 0, 0.15}, {1, 8, 0.5}, {1, 4, 0.25}, {1, 2, 0.3}};
    float x = -3.0f;
    for (const auto& pose : poses) {
        const std::string file = pose.team == 0 ? "Config/Graphics/Models/player_angel.x"
                                                : "Config/Graphics/Models/player_demon.x";
        auto mesh = Gfx::CreateMeshSkinned(core, file, 2);
        ASSERT_NE(mesh, nullptr) << DumpLog();
        ASSERT_EQ(mesh->GetNumContainers(), 1);
        Gfx::AnimationController& animation = *mesh->GetController();
        // Every set the view plays exists; a set out of range is refused.
        for (int set = 0; set <= 8; ++set)
            EXPECT_TRUE(animation.SetAnimationSet(0, 0, set, 1.0f, 1.0f, false, false)) << set;
        EXPECT_FALSE(animation.SetAnimationSet(0, 0, 9, 1.0f, 1.0f, true, true));
        mesh = Gfx::CreateMeshSkinned(core, file, 2);
        ASSERT_TRUE(mesh->GetController()->SetAnimationSet(0, 0, pose.set, 1.0f, 1.0f, true, true));
        mesh->GetController()->Update(0, pose.seconds);
        auto texture =
            core.CreateTexture(pose.team == 0 ? "Config/Graphics/Textures/player_angel.png"
                                              : "Config/Graphics/Textures/player_demon.png",
                               8 + pose.team);
        ASSERT_NE(texture, nullptr);
        scene.figures.push_back({mesh, texture, x});
        x += 1.2f;
    }
    Geometry::Matrix4x4 view;
    Gfx::CameraFrame camera =
        LookAt({0.0f, 1.2f, 7.0f}, {0.0f, 0.15f, 0.0f}, float(kWidth) / kHeight, view, 0.36f);
    Gfx::Effect::SetPerFrame(scene.effect, camera);
    const float diffuse[3] = {0.72f, 0.72f, 0.72f}, emissive[3] = {0.4f, 0.4f, 0.4f};
    const float alpha = 1.0f, power = 0.0f;
    scene.effect->SetValue("mDiffuse", diffuse, 12);
    scene.effect->SetValue("mEmissive", emissive, 12);
    scene.effect->SetValue("mAlpha", &alpha, 4);
    scene.effect->SetValue("mPower", &power, 4);

    core.SetSceneRenderer(&scene);
    ASSERT_TRUE(core.Render());
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(Platform::Succeeded(core.GetDevice()->ReadBackBuffer(pixels, width, height)));
    core.SetSceneRenderer(nullptr);
    EXPECT_TRUE(LogRows().empty()) << DumpLog();
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);

    // Each figure covers its own sixth of the picture.
    const uint8_t* background = pixels.data();
    for (int figure = 0; figure < 6; ++figure) {
        int covered = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int xx = figure * kWidth / 6; xx < (figure + 1) * kWidth / 6; ++xx) {
                const uint8_t* p = &pixels[(y * kWidth + xx) * 4];
                covered +=
                    (p[0] != background[0] || p[1] != background[1] || p[2] != background[2]);
            }
        EXPECT_GT(covered, 400) << "figure " << figure;
    }
    ExpectMatchesReference(pixels, width, height, "tests/Gfx/data/player_poses.png", 24,
                           "player_poses.png");
}

}  // namespace
