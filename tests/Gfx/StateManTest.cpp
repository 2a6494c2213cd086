// The asset states on the null backend: loads and requests by tag with their
// log lines, applying states with the fewest effect calls, and the device
// loss fan-out to effects and models.
#include <gtest/gtest.h>

#include <fstream>

#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "tests/TempPath.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

// Lit has two passes so pass switching can be tested. Each technique has a _NoTexture variant,
// chosen for untextured states. Tests read the material, alpha and Tex parameters back by these
// names.
const char* kTestEffect = R"(
shared float4x4 ViewProjection;
texture Tex;
float3 mDiffuse;
float3 mEmissive;
float3 mSpecular;
float mPower;
float mAlpha;
vertex VS <<<
void main() { gl_Position = vec4(0.0); }
>>>
fragment PS <<<
void main() { FragColor = vec4(1.0); }
>>>
technique Lit { pass P0 { Vertex = VS; Fragment = PS; } pass P1 { Vertex = VS; Fragment = PS; } }
technique Lit_NoTexture { pass P0 { Vertex = VS; Fragment = PS; } }
technique Flat { pass P0 { Vertex = VS; Fragment = PS; } }
technique Flat_NoTexture { pass P0 { Vertex = VS; Fragment = PS; } }
)";

// A model that notes what the asset states do with it.
class NotingModel : public Gfx::IModel {
public:
    // Every call is recorded as the action plus the model's tag, for example "Bind 3", in the
    // shared notes vector.
    NotingModel(int tag, std::vector<std::string>& n) : IModel(tag, Gfx::BoundingBox()), notes(n) {}
    void Bind(Platform::DevicePtr) override { Note("Bind"); }
    void Draw(Platform::DevicePtr) override {}
    void Unbind(Platform::DevicePtr) override { Note("Unbind"); }
    void OnLostDevice() override { Note("Lost"); }
    void OnResetDevice() override { Note("Reset"); }
    int GetIndexCount() override { return 0; }

private:
    void Note(const std::string& what) { notes.push_back(what + " " + std::to_string(tag)); }
    std::vector<std::string>& notes;
};

std::string WriteTestEffect() {
    // A fresh path per call keeps test cases run side by side from sharing one effect file.
    std::string path = TestSupport::UniqueTempPath("stateman_test", ".fx");
    std::ofstream(path) << kTestEffect;
    return path;
}

class StateManTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The core is initialized before StateMan is built on it. The log is cleared last, so only
        // messages from the test itself are counted.
        core = null.Make(false);
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        states = std::make_unique<Gfx::StateMan>(*core);
        effectPath = WriteTestEffect();
        ClearLog();
    }

    // The effect calls recorded since the last look, then forgotten.
    std::vector<std::string> EffectCalls() {
        // Only calls starting with "Effect::" are returned, but the whole call log is cleared,
        // including device calls.
        std::vector<std::string> calls;
        for (const auto& call : null.adapter->calls)
            if (call.compare(0, 8, "Effect::") == 0) calls.push_back(call);
        null.adapter->calls.clear();
        return calls;
    }

    std::string Pass(const std::string& technique, int pass) {
        return "Effect::BeginPass " + effectPath + " " + technique + " " + std::to_string(pass);
    }

    std::string Commit() { return "Effect::CommitChanges " + effectPath; }

    // Reads the Tex parameter from the device effect itself, so tests see what was actually sent
    // rather than what the state holds.
    std::shared_ptr<Platform::DeviceTexture> TextureParameter(const Gfx::Effect& effect) {
        auto& fx = *effect.GetEffect();
        return fx.GetTexture(fx.GetParameterByName(Platform::EffectHandle(), "Tex"));
    }

    // A state of effect 1 with the technique; texture 7 when textured.
    Gfx::GfxState State(const std::string& technique, bool textured) {
        Gfx::GfxState state;
        state.effect = states->LoadEffect(1, effectPath);
        state.technique = technique;
        if (textured) state.texture = states->LoadTexture(7, "Config/Graphics/Textures/crate.png");
        return state;
    }

    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
    std::unique_ptr<Gfx::StateMan> states;
    std::string effectPath;
};

// For textures, materials, techniques and models, a second load under a used tag returns the first
// asset unchanged and writes no second log line.
TEST_F(StateManTest, RepeatedTagKeepsFirstAssetAndLogsOnce) {
    auto first = states->LoadTexture(5, "Config/Graphics/Textures/crate.png");
    auto second = states->LoadTexture(5, "Config/Graphics/Textures/other.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(CountLog("StateMan::LoadTexture: Texture 5 loaded from "
                       "Config/Graphics/Textures/crate.png"),
              1);
    EXPECT_EQ(CountLog("StateMan::LoadTexture"), 1);

    auto material = states->LoadMaterial(3, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 8.0f);
    Gfx::Material other;
    other.power = 2.0f;
    EXPECT_EQ(states->LoadMaterial(other, 3), material);
    EXPECT_EQ(material->tag, 3);
    EXPECT_EQ(material->power, 8.0f);
    EXPECT_EQ(CountLog("StateMan::LoadMaterial: Material 3 loaded"), 1);

    states->AddTechnique(2, "Lit");
    states->AddTechnique(2, "Flat");
    std::string technique;
    ASSERT_TRUE(states->RequestTechnique(2, technique));
    EXPECT_EQ(technique, "Lit");

    std::vector<std::string> notes;
    auto model = std::make_shared<NotingModel>(4, notes);
    EXPECT_EQ(states->AddModel(4, model), model);
    EXPECT_EQ(states->AddModel(4, std::make_shared<NotingModel>(4, notes)), model);
}

// A failed load still registers the tag, but with a null asset. Requesting it succeeds and
// overwrites the caller's pointer with null.
TEST_F(StateManTest, AssetsTheDeviceCannotMakeAreRegisteredEmpty) {
    auto texture = states->LoadTexture(6, "Config/Graphics/Textures/missing.png");
    auto effect = states->LoadEffect(6, "Config/Graphics/Effects/missing.fx");
    EXPECT_EQ(texture, nullptr);
    EXPECT_EQ(effect, nullptr);
    EXPECT_EQ(CountLog("D3D9Core::CreateTexture: Texture could not be loaded from: "
                       "Config/Graphics/Textures/missing.png"),
              1);
    EXPECT_EQ(CountLog("StateMan::LoadTexture: Texture 6 loaded from "
                       "Config/Graphics/Textures/missing.png"),
              1);
    EXPECT_EQ(CountLog("StateMan::LoadEffect: Effect 6 loaded from "
                       "Config/Graphics/Effects/missing.fx"),
              1);
    std::shared_ptr<Gfx::Texture> found = std::make_shared<Gfx::Texture>(0, nullptr);
    EXPECT_TRUE(states->RequestTexture(6, found));
    EXPECT_EQ(found, nullptr);
}

// Each unknown tag makes its request return false and log exactly one warning. The caller's value
// is left as it was, which the checks after the loop confirm.
TEST_F(StateManTest, UnknownTagsWarnAndLeaveTheCallersValue) {
    Gfx::GfxState state;
    state.alpha = 0.25f;
    state.technique = "Kept";
    auto material = std::make_shared<Gfx::Material>();
    auto texture = std::make_shared<Gfx::Texture>(1, nullptr);
    std::shared_ptr<Gfx::IModel> model;
    std::shared_ptr<Gfx::Effect> effect;
    std::string technique = "Kept";

    struct Case {
        std::function<bool()> request;
        const char* warning;
    } cases[] = {
        {[&] { return states->RequestState(42, state); },
         "StateMan::RequestState: State with tag 42 cannot be found"},
        {[&] { return states->RequestModel(43, model); },
         "StateMan::RequestModel: Model with tag 43 cannot be found"},
        {[&] { return states->RequestMaterial(44, material); },
         "StateMan::RequestMaterial: Material with tag 44 cannot be found"},
        {[&] { return states->RequestTexture(45, texture); },
         "StateMan::RequestTexture: Texture with tag 45 cannot be found"},
        {[&] { return states->RequestTechnique(46, technique); },
         "StateMan::RequestTechnique: Technique with tag 46 cannot be found"},
        {[&] { return states->RequestEffect(47, effect); },
         "StateMan::RequestEffect: Effect with tag 47 cannot be found"},
    };
    for (const auto& c : cases) {
        ClearLog();
        EXPECT_FALSE(c.request()) << c.warning;
        ASSERT_EQ(LogRows().size(), 1u) << DumpLog();
        EXPECT_EQ(LogRows()[0].text, c.warning);
        EXPECT_EQ(LogRows()[0].level, Utility::LOG_WARNING);
    }
    EXPECT_EQ(state.alpha, 0.25f);
    EXPECT_EQ(state.technique, "Kept");
    EXPECT_NE(material, nullptr);
    EXPECT_NE(texture, nullptr);
    EXPECT_EQ(technique, "Kept");
}

// States behave unlike the other assets: a later AddState under the same tag replaces the earlier
// one.
TEST_F(StateManTest, LaterStateOfATagReplacesTheEarlier) {
    Gfx::GfxState first, second;
    first.alpha = 0.5f;
    second.alpha = 0.75f;
    second.flags = Gfx::STATE_INSTANCED;
    states->AddState(12, first);
    states->AddState(12, second);
    Gfx::GfxState found;
    ASSERT_TRUE(states->RequestState(12, found));
    EXPECT_EQ(found.alpha, 0.75f);
    EXPECT_EQ(found.flags, Gfx::STATE_INSTANCED);
}

TEST_F(StateManTest, UntexturedStateUsesTheNoTextureTechniqueUntilATextureComes) {
    // Without a texture, "Lit" is begun as "Lit_NoTexture".
    states->SetState(State("Lit", false));
    states->BeginState(0);
    EXPECT_EQ(EffectCalls(), (std::vector<std::string>{Pass("Lit_NoTexture", 0)}));

    // Same effect, another technique: the effect restarts.
    states->SetState(State("Lit", true));
    states->BeginState(0);
    EXPECT_EQ(EffectCalls(), (std::vector<std::string>{Pass("Lit", 0)}));
}

// An identical state on the same pass starts no new pass; it only commits. The shutdown log counts
// only passes actually begun, so two of the four BeginState calls count.
TEST_F(StateManTest, SameStateTwiceOnlyCommitsTheSecondTime) {
    Gfx::GfxState state = State("Lit", true);
    states->SetState(state);
    states->BeginState(0);
    states->SetState(state);
    states->BeginState(0);
    EXPECT_EQ(EffectCalls(), (std::vector<std::string>{Pass("Lit", 0), Commit()}));

    // A second pass is begun, not committed; back on the same pass nothing is
    // dirty any more.
    states->BeginState(1);
    states->BeginState(1);
    EXPECT_EQ(EffectCalls(), (std::vector<std::string>{Pass("Lit", 1)}));

    states.reset();
    EXPECT_EQ(CountLog("StateMan performed 2 BeginStates and 1 CommitChanges."), 1);
}

TEST_F(StateManTest, StateWithoutEffectKeepsTheCurrentOneAndSwitchesTechnique) {
    states->SetState(State("Lit", true));
    states->BeginState(0);
    Gfx::GfxState flat;
    flat.technique = "Flat";
    // Tag 7 is already loaded, so the empty path is ignored and the state is textured. That is why
    // "Flat" is begun rather than "Flat_NoTexture".
    flat.texture = states->LoadTexture(7, "");
    states->SetState(flat);
    states->BeginState(0);
    EXPECT_EQ(EffectCalls(), (std::vector<std::string>{Pass("Lit", 0), Pass("Flat", 0)}));
}

// With no effect ever set, the texture has nowhere to go, so only the model binding happens.
TEST_F(StateManTest, WithoutAnyEffectOnlyTheModelIsBound) {
    std::vector<std::string> notes;
    Gfx::GfxState state;
    state.model = std::make_shared<NotingModel>(3, notes);
    state.texture = states->LoadTexture(7, "Config/Graphics/Textures/crate.png");
    states->SetState(state);
    states->BeginState(0);
    EXPECT_EQ(notes, (std::vector<std::string>{"Bind 3"}));
    EXPECT_TRUE(EffectCalls().empty());
}

// Binding follows the model tag, not the object. A new object with tag 3 is not bound again, while
// tag 4 first unbinds tag 3.
TEST_F(StateManTest, ModelsAreReboundOnlyWhenTheTagChanges) {
    std::vector<std::string> notes;
    Gfx::GfxState state = State("Lit", true);
    state.model = std::make_shared<NotingModel>(3, notes);
    states->SetState(state);
    state.model = std::make_shared<NotingModel>(3, notes);
    states->SetState(state);
    state.model = std::make_shared<NotingModel>(4, notes);
    states->SetState(state);
    EXPECT_EQ(notes, (std::vector<std::string>{"Bind 3", "Unbind 3", "Bind 4"}));
}

TEST_F(StateManTest, MaterialTextureAndAlphaReachTheEffect) {
    Gfx::GfxState state = State("Lit", true);
    // The second colour argument reaches mSpecular and the third reaches mEmissive, as the checks
    // below show. SetState alone, without BeginState, writes all these parameters.
    state.material =
        states->LoadMaterial(2, {0.1f, 0.2f, 0.3f}, {0.4f, 0.5f, 0.6f}, {0.7f, 0.8f, 0.9f}, 16.0f);
    state.alpha = 0.5f;
    states->SetState(state);
    auto& fx = *state.effect->GetEffect();
    auto read = [&](const char* name, int count) {
        std::vector<float> values(count);
        fx.GetValue(fx.GetParameterByName(Platform::EffectHandle(), name), values.data(),
                    count * 4);
        return values;
    };
    EXPECT_EQ(read("mDiffuse", 3), (std::vector<float>{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(read("mSpecular", 3), (std::vector<float>{0.4f, 0.5f, 0.6f}));
    EXPECT_EQ(read("mEmissive", 3), (std::vector<float>{0.7f, 0.8f, 0.9f}));
    EXPECT_EQ(read("mPower", 1), (std::vector<float>{16.0f}));
    EXPECT_EQ(read("mAlpha", 1), (std::vector<float>{0.5f}));
    EXPECT_EQ(TextureParameter(*state.effect), state.texture->GetTexture());
}

// Each effect keeps its own texture and material values: after a switch to
// another effect the new one must be sent them even though they did not change.
TEST_F(StateManTest, AnotherEffectIsSentTheUnchangedTextureAndMaterial) {
    Gfx::GfxState state = State("Lit", true);
    state.material = states->LoadMaterial(2, {0.5f, 0.5f, 0.5f}, {}, {}, 0.0f);
    states->SetState(state);
    states->BeginState(0);

    Gfx::GfxState other = state;
    other.effect = states->LoadEffect(2, effectPath);
    states->SetState(other);
    EXPECT_EQ(TextureParameter(*other.effect), state.texture->GetTexture());
    float diffuse[3] = {};
    auto& fx = *other.effect->GetEffect();
    fx.GetValue(fx.GetParameterByName(Platform::EffectHandle(), "mDiffuse"), diffuse, 12);
    EXPECT_EQ(diffuse[0], 0.5f);

    // After EndEffect the same effect still holds them: nothing is resent.
    states->EndEffect();
    // Clearing Tex by hand shows that nothing is resent: the parameter stays null after SetState.
    fx.SetTexture(fx.GetParameterByName(Platform::EffectHandle(), "Tex"), nullptr);
    states->SetState(other);
    EXPECT_EQ(TextureParameter(*other.effect), nullptr);
}

// The frame source is asked once for the first SetState after a start or an EndEffect. Switching
// effects without EndEffect does not ask again, so the count goes 1 and then 2.
TEST_F(StateManTest, PerFrameValuesGoOnlyToTheFirstEffectAfterEndEffect) {
    int frames = 0;
    states->SetFrameSource([&](Gfx::CameraFrame& frame) {
        ++frames;
        frame.viewProjection = Geometry::Matrix4x4::MakeTranslation(Geometry::Vector3{1, 2, 3});
        return true;
    });
    Gfx::GfxState state = State("Lit", true);
    states->SetState(state);
    Gfx::GfxState other = state;
    other.effect = states->LoadEffect(2, effectPath);
    states->SetState(other);
    states->SetState(state);
    EXPECT_EQ(frames, 1);
    states->EndEffect();
    states->SetState(other);
    EXPECT_EQ(frames, 2);
}

TEST_F(StateManTest, EndEffectEndsThePassAndTheNextStateBeginsAgain) {
    Gfx::GfxState state = State("Lit", true);
    states->SetState(state);
    states->BeginState(0);
    states->EndEffect();
    // A second EndEffect with no pass open has no effect on the calls checked below.
    states->EndEffect();
    states->SetState(state);
    states->BeginState(0);
    EXPECT_EQ(EffectCalls(), (std::vector<std::string>{Pass("Lit", 0), Pass("Lit", 0)}));
    states.reset();
    EXPECT_EQ(CountLog("StateMan performed 2 BeginStates and 0 CommitChanges."), 1);
}

// Both loaded effects hear the loss and reset, but the missing effect under tag 3 is null and gets
// no calls. Models hear it after the effects. The first render sees DeviceLost and fails; the
// second sees DeviceNotReset, resets and succeeds.
TEST_F(StateManTest, DeviceLossReachesEveryEffectThenEveryModel) {
    std::vector<std::string> notes;
    states->LoadEffect(1, effectPath);
    states->LoadEffect(2, effectPath);
    states->LoadEffect(3, "Config/Graphics/Effects/missing.fx");
    states->AddModel(8, std::make_shared<NotingModel>(8, notes));
    core->SetDeviceListeners(states.get(), nullptr);
    null.adapter->cooperativeLevels = {Platform::Result::DeviceLost,
                                       Platform::Result::DeviceNotReset};
    null.adapter->calls.clear();
    EXPECT_FALSE(core->Render());
    EXPECT_EQ(EffectCalls(), (std::vector<std::string>{"Effect::OnLostDevice " + effectPath,
                                                       "Effect::OnLostDevice " + effectPath}));
    EXPECT_EQ(notes, (std::vector<std::string>{"Lost 8"}));
    EXPECT_TRUE(core->Render());
    EXPECT_EQ(EffectCalls(), (std::vector<std::string>{"Effect::OnResetDevice " + effectPath,
                                                       "Effect::OnResetDevice " + effectPath}));
    EXPECT_EQ(notes, (std::vector<std::string>{"Lost 8", "Reset 8"}));
}

class GfxEngineStates : public ::testing::Test {
protected:
    void SetUp() override { ClearLog(); }
    // Destroying in TearDown cleans up the engine even when a test stops early through an ASSERT.
    void TearDown() override { Gfx::GfxEngine::Destroy(); }
    NullCore null;
};

// StateMan exists only between Initialize and Destroy, and it is created after the core. On
// Destroy, its counter line directly follows the destroyed line. StateMan goes before the core is
// released, and every device is freed.
TEST_F(GfxEngineStates, AssetStatesLiveBetweenInitializeAndDestroy) {
    Gfx::GfxEngine::Create(null.Services());
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    EXPECT_EQ(engine->GetStateMan(), nullptr);
    ASSERT_TRUE(engine->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
    Gfx::StateMan* states = engine->GetStateMan();
    ASSERT_NE(states, nullptr);
    EXPECT_TRUE(engine->HasPixelShader20());
    EXPECT_LT(FindLog("D3D9Core class created."), FindLog("StateMan class created."));

    // The engine's asset states hear the device loss.
    std::vector<std::string> notes;
    states->AddModel(1, std::make_shared<NotingModel>(1, notes));
    null.adapter->cooperativeLevels = {Platform::Result::DeviceLost};
    EXPECT_FALSE(engine->Render());
    EXPECT_EQ(notes, (std::vector<std::string>{"Lost 1"}));

    Gfx::GfxState state;
    EXPECT_FALSE(engine->RequestState(3, state));
    EXPECT_EQ(CountLog("StateMan::RequestState: State with tag 3 cannot be found"), 1);

    Gfx::GfxEngine::Destroy();
    int destroyed = FindLog("StateMan class destroyed.");
    ASSERT_GE(destroyed, 0);
    EXPECT_EQ(LogRows()[destroyed + 1].text,
              "StateMan performed 0 BeginStates and 0 CommitChanges.");
    EXPECT_LT(destroyed, FindLog("D3D9Core class released."));
    EXPECT_LT(FindLog("D3D9Core class released."), FindLog("Graphics Engine Destroyed"));
    EXPECT_EQ(null.adapter->liveDevices, 0);
}

// Without an engine, a GfxState request fails and logs. Once the engine is initialized, requests
// are answered from its StateMan. Effect 5 was never loaded, so that request fails and leaves the
// effect null.
TEST_F(GfxEngineStates, StateRequestsAskTheEnginesAssetStates) {
    Gfx::GfxState state;
    EXPECT_FALSE(state.RequestTexture(1));
    EXPECT_EQ(CountLog("GfxState::RequestTexture: The graphics engine has no asset states"), 1);

    Gfx::GfxEngine::Create(null.Services());
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    ASSERT_TRUE(engine->Initialize(nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
    Gfx::StateMan& states = *engine->GetStateMan();
    auto texture = states.LoadTexture(1, "Config/Graphics/Textures/crate.png");
    auto material = states.LoadMaterial(2, {}, {}, {}, 1.0f);
    states.AddTechnique(3, "Lit");
    std::vector<std::string> notes;
    auto model = states.AddModel(4, std::make_shared<NotingModel>(4, notes));

    EXPECT_TRUE(state.RequestTexture(1));
    EXPECT_TRUE(state.RequestMaterial(2));
    EXPECT_TRUE(state.RequestTechnique(3));
    EXPECT_TRUE(state.RequestModel(4));
    EXPECT_FALSE(state.RequestEffect(5));
    EXPECT_EQ(state.texture, texture);
    EXPECT_EQ(state.material, material);
    EXPECT_EQ(state.technique, "Lit");
    EXPECT_EQ(state.model, model);
    EXPECT_EQ(state.effect, nullptr);
}

}  // namespace
