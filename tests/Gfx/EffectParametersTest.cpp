// The effect wrapper: its handle cache, the per-object scan by semantic and
// the per-frame values, on the null backend.
#include <gtest/gtest.h>

#include <cmath>

#include "Gfx/gfx_transforms.h"
#include "platform/gfx/DeviceHelpers.h"
#include "tests/Gfx/LogCapture.h"
#include "tests/Gfx/NullCore.h"
#include "util/HtmlLog.h"

using namespace TestSupport;
using Platform::EffectHandle;

namespace {

// Eight parameters before the per-object ones, one of them a WORLDVIEWPROJ
// that must never be found.
const char* kEffect = R"(
float4x4 EarlyWVP : WORLDVIEWPROJ;
float p1; float p2; float p3; float p4; float p5; float p6;
texture Shared;
float4x4 WorldViewProj : WORLDVIEWPROJ;
float4x4 World : WORLD;
float4x4 WorldView : WORLDVIEW;
float4x4 LowerWorld : world;
float Radius : RADIUS;
texture Decal : EXTTEXTURE < int TextureID = 5; >;
texture Plain : EXTTEXTURE;
float3 mDiffuse;
vertex VS <<<
void main() { gl_Position = vec4(0.0); }
>>>
fragment PS <<<
void main() { FragColor = vec4(1.0); }
>>>
technique mDiffuse { pass P { Vertex = VS; Fragment = PS; } }
technique Plain2 { pass P { Vertex = VS; Fragment = PS; } }
)";

// Translation ends up in the last column; the world and view reads below depend on that.
Geometry::Matrix4x4 Translation(float x, float y, float z) {
    return Geometry::Matrix4x4::MakeTranslation(Geometry::Vector3{x, y, z});
}

class EffectParameters : public ::testing::Test {
protected:
    // Builds the core directly, without the engine. The effect is created from the text in the
    // core's pool and wrapped under tag 9, which is the number every warning below names.
    void SetUp() override {
        core = null.Make();
        ASSERT_TRUE(core->Initialize(nullptr, 800, 600, true, 0));
        std::shared_ptr<Platform::DeviceEffect> fx;
        std::string errors;
        ASSERT_TRUE(Platform::Succeeded(Platform::CreateEffectFromText(
            core->GetDevice(), kEffect, "test.fx", core->GetEffectPool(), fx, &errors)))
            << errors;
        effect = std::make_shared<Gfx::Effect>(9, fx);
        ClearLog();
    }

    // Reads 64 bytes, 16 floats. The device form is the transpose: element c × 4 + r holds row r,
    // column c, which puts a translation in elements 12 to 14.
    Geometry::Matrix4x4 Read(const std::string& name) {
        Platform::DeviceMatrix m{};
        EXPECT_TRUE(Platform::Succeeded(effect->GetEffect()->GetValue(
            effect->GetEffect()->GetParameterByName(EffectHandle(), name), m.m, 64)));
        Geometry::Matrix4x4 out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c * 4 + r];  // back from the device form
        return out;
    }

    NullCore null;
    std::unique_ptr<Gfx::D3D9Core> core;
    std::shared_ptr<Gfx::Effect> effect;
};

// Traced: the world moves to (1, 2, 3). The view adds z -10, so WorldView z = 3 − 10 = −7.
// WorldViewProj is viewProjection times world, so the scale of 2 gives m[0][0] = 2 and y = 2 × 2 =
// 4.
TEST_F(EffectParameters, PerObjectScanStartsAtIndexEight) {
    Gfx::ObjectTransforms object;
    object.world = Translation(1, 2, 3);
    object.view = Translation(0, 0, -10);
    object.viewProjection = Geometry::Matrix4x4::MakeScale(Geometry::Vector3{2, 2, 2});
    object.radius = 4.5f;
    std::vector<int> asked;
    auto texture = std::make_shared<Gfx::Texture>(5, nullptr);
    // The callback is asked once per EXTTEXTURE parameter and hands back the texture only for tag
    // 5.
    Gfx::Effect::SetPerObject(effect, object, [&](int tag) {
        asked.push_back(tag);
        return tag == 5 ? texture : nullptr;
    });

    EXPECT_FLOAT_EQ(Read("World").m[0][3], 1.0f);
    EXPECT_FLOAT_EQ(Read("WorldView").m[2][3], -7.0f);
    Geometry::Matrix4x4 wvp = Read("WorldViewProj");
    EXPECT_FLOAT_EQ(wvp.m[0][0], 2.0f);
    EXPECT_FLOAT_EQ(wvp.m[1][3], 4.0f);
    // Index 0 carries the same semantic but lies before the scan.
    EXPECT_FLOAT_EQ(Read("EarlyWVP").m[0][0], 0.0f);
    // Semantics are matched exactly: "world" is not "WORLD".
    EXPECT_FLOAT_EQ(Read("LowerWorld").m[0][0], 0.0f);
    float radius = 0;
    effect->GetEffect()->GetValue(effect->GetParameterHandle("Radius"), &radius, 4);
    EXPECT_FLOAT_EQ(radius, 4.5f);
    // The annotated texture asks for its tag, the bare one for tag 0.
    EXPECT_EQ(asked, (std::vector<int>{5, 0}));
    // The bare texture got no texture back, yet no warning is logged.
    EXPECT_TRUE(LogRows().empty()) << DumpLog();
}

TEST_F(EffectParameters, HandleCacheIsSharedByParametersAndTechniques) {
    // "mDiffuse" names both a parameter and a technique: the first lookup wins.
    EffectHandle parameter = effect->GetParameterHandle("mDiffuse");
    EXPECT_EQ(parameter.kind, EffectHandle::Kind::Parameter);
    EXPECT_EQ(effect->GetTechniqueHandle("mDiffuse"), parameter);
    effect->SetTechnique("Plain2");
    // That cached handle is no technique, so the current technique stays Plain2.
    effect->SetTechnique("mDiffuse");  // the cached parameter handle names no technique
    EXPECT_EQ(effect->GetEffect()->GetCurrentTechnique(),
              effect->GetEffect()->GetTechniqueByName("Plain2"));

    EXPECT_EQ(effect->GetTechniqueHandle("Plain2").kind, EffectHandle::Kind::Technique);
    float value = 1.0f;
    // The reverse case: Plain2 is cached as a technique, and setting a value through it fails with
    // a warning.
    effect->SetValue("Plain2", &value, 4);
    EXPECT_EQ(CountLog("Effect::SetValue: Value Plain2 could not be set in effect 9"), 1);
}

TEST_F(EffectParameters, MissingNameFailsOnEveryUse) {
    Geometry::Vector3 v{1, 2, 3};
    // A failed name lookup is not cached as a success, so each use warns again: two calls give two
    // rows.
    effect->SetValue("Missing", &v, 12);
    effect->SetValue("Missing", &v, 12);
    EXPECT_EQ(CountLog("Effect::SetValue: Value Missing could not be set in effect 9"), 2);
    effect->SetTexture("Missing", nullptr);
    EXPECT_EQ(CountLog("Effect::SetTexture: Texture Missing could not be set in effect 9"), 1);
    // Through a handle the message has no name to print, hence two spaces between Matrix and
    // could.
    effect->SetMatrix(effect->GetParameterHandle("Missing"), Geometry::Matrix4x4());
    EXPECT_EQ(CountLog("Effect::SetMatrix: Matrix  could not be set in effect 9"), 1);
}

TEST_F(EffectParameters, PerFrameWarnsForEveryAbsentName) {
    Gfx::CameraFrame camera;
    camera.eye = {1, 2, 3};
    // The test effect has none of the per-frame names. That makes three matrix warnings and one
    // each for CameraEye and LightDir, all at warning level.
    Gfx::Effect::SetPerFrame(effect, camera);
    EXPECT_EQ(CountLog("Effect::SetMatrix: Matrix  could not be set in effect 9"), 3);
    EXPECT_EQ(CountLog("Effect::SetValue: Value CameraEye could not be set in effect 9"), 1);
    EXPECT_EQ(CountLog("Effect::SetValue: Value LightDir could not be set in effect 9"), 1);
    for (const auto& row : LogRows()) EXPECT_EQ(row.level, Utility::LOG_WARNING);
}

TEST_F(EffectParameters, PerFrameFillsTheSharedCameraValues) {
    // Two effects from the same file share the core's pool. Per-frame values set on the first can
    // then be read from the second.
    auto basic = core->CreateEffect("Config/Graphics/Effects/Basic.fx", 1);
    ASSERT_TRUE(basic);
    auto second = core->CreateEffect("Config/Graphics/Effects/Basic.fx", 2);
    ASSERT_TRUE(second);
    Gfx::CameraFrame camera;
    camera.eye = {1, 2, 3};
    camera.projection = Gfx::Transforms::PerspectiveRH(1.0f, 1.5f, 0.5f, 100.0f);
    Gfx::Effect::SetPerFrame(basic, camera);
    EXPECT_TRUE(LogRows().empty()) << DumpLog();

    // Shared parameters hold one value for every effect of the pool.
    float light[3];
    second->GetEffect()->GetValue(second->GetParameterHandle("LightDir"), light, 12);
    // The fixed light direction read back is of unit length: 0.4975² + 0.4975² + 0.7107² ≈ 1.
    EXPECT_NEAR(light[0], 0.4975f, 1e-4f);
    EXPECT_NEAR(light[1], -0.4975f, 1e-4f);
    EXPECT_NEAR(light[2], 0.7107f, 1e-4f);
    float eye[3];
    second->GetEffect()->GetValue(second->GetParameterHandle("CameraEye"), eye, 12);
    EXPECT_FLOAT_EQ(eye[2], 3.0f);
}

// For the right-handed projection, clip w equals −z. View depth −0.5 (near) maps to −1 and −100
// (far) to +1, and m[1][1] is 1 / tan(0.6), the cotangent of half of 1.2.
TEST(Transforms, PerspectiveMapsNearAndFarToTheClipRange) {
    Geometry::Matrix4x4 p = Gfx::Transforms::PerspectiveRH(1.2f, 4.0f / 3.0f, 0.5f, 100.0f);
    auto depth = [&](float z) {
        Geometry::Vector4 clip = p.TransformVector4(Geometry::Vector4{0, 0, z, 1});
        EXPECT_FLOAT_EQ(clip.w, -z);
        return clip.z / clip.w;
    };
    EXPECT_NEAR(depth(-0.5f), -1.0f, 1e-5f);
    EXPECT_NEAR(depth(-100.0f), 1.0f, 1e-4f);
    EXPECT_NEAR(p.m[1][1], 1.0f / std::tan(0.6f), 1e-6f);

    // The device form is the transpose: the translation (7, 8, 9) lands in elements 12 and 14, and
    // element 3 stays 0.
    Platform::DeviceMatrix d = Gfx::Transforms::ToD3DXMatrix(Translation(7, 8, 9));
    EXPECT_FLOAT_EQ(d.m[12], 7.0f);
    EXPECT_FLOAT_EQ(d.m[14], 9.0f);
    EXPECT_FLOAT_EQ(d.m[3], 0.0f);
}

TEST(Transforms, ViewMovesTheEyeToTheOrigin) {
    Geometry::Vector3 eye{3, 4, 5};
    // With the world axes as basis, the view only subtracts the eye, so the eye itself maps to the
    // origin.
    Geometry::Matrix4x4 v = Gfx::Transforms::ViewFromBasis({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, eye);
    Geometry::Vector4 p = v.TransformVector4(Geometry::Vector4{3, 4, 5, 1});
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

}  // namespace
