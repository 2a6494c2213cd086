// The effect file parser: order, semantics, annotations, shared flags, sampler
// and render states, and the messages of malformed files.
#include <gtest/gtest.h>

#include "platform/gfx/EffectFile.h"

using namespace Platform;

namespace {

const char* kGood = R"(// comment
shared float4x4 ViewProjection;
texture Tex : EXTTEXTURE < int TextureID = 3; float Scale = 0.5; > { AddressU = Clamp; Filter = Linear; };
float4 PositionArray[45] : POSITIONS;
vertex VS <<<
void main() { gl_Position = ViewProjection * vec4(0.0); }
>>>
fragment PS <<<
void main() { FragColor = texture(Tex, vec2(0.0)); }
>>>
technique T {
    pass P0 { Vertex = VS; Fragment = PS; ZWriteEnable = false; CullMode = None;
              AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; }
}
)";

// Parses the effect and expects three parameters in declaration order; the two code blocks and the
// technique are kept apart from the parameters.
TEST(EffectFile, ReadsParametersInOrderWithTheirDetails) {
    EffectDescription fx;
    std::string errors;
    ASSERT_TRUE(ParseEffect(kGood, "good.fx", fx, errors)) << errors;
    ASSERT_EQ(fx.parameters.size(), 3u);
    EXPECT_EQ(fx.parameters[0].name, "ViewProjection");
    EXPECT_TRUE(fx.parameters[0].shared);
    EXPECT_EQ(fx.parameters[1].semantic, "EXTTEXTURE");
    ASSERT_EQ(fx.parameters[1].annotations.size(), 2u);
    EXPECT_EQ(fx.parameters[1].annotations[0].intValue, 3);
    EXPECT_FLOAT_EQ(fx.parameters[1].annotations[1].floatValue, 0.5f);
    EXPECT_EQ(fx.parameters[1].samplerStates.size(), 2u);
    EXPECT_EQ(fx.parameters[2].elements, 45);
    // Each float4 element counts 16 bytes, so 45 elements give 720.
    EXPECT_EQ(fx.parameters[2].Size(), 45 * 16);
    ASSERT_EQ(fx.techniques.size(), 1u);
    const EffectPassDecl& pass = fx.techniques[0].passes[0];
    // The pass refers to its code blocks by index into fx.code.
    EXPECT_EQ(fx.code[pass.vertexCode].name, "VS");
    EXPECT_EQ(fx.code[pass.fragmentCode].name, "PS");
    EXPECT_EQ(pass.states.size(), 5u);
    EXPECT_EQ(fx.code[0].firstLine, 6);
    // The GLSL keeps the file's line numbers for the compiler's messages.
    std::string glsl = BuildGlslSource(fx, fx.code[0]);
    // The float4 array comes out as a vec4 uniform array of the same length.
    EXPECT_NE(glsl.find("uniform vec4 PositionArray[45];"), std::string::npos);
    EXPECT_NE(glsl.find("#line 6\n"), std::string::npos);
}

// The malformed source and a piece of text that the error output must contain.
struct BadCase {
    const char* text;
    const char* message;
};

class EffectFileErrors : public ::testing::TestWithParam<BadCase> {};

// A failed parse must leave the parameter list empty, even when a valid parameter came before the
// fault, as in the duplicate-declaration case.
TEST_P(EffectFileErrors, NameTheLineAndTheFault) {
    EffectDescription fx;
    std::string errors;
    EXPECT_FALSE(ParseEffect(GetParam().text, "bad.fx", fx, errors));
    EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
    EXPECT_TRUE(fx.parameters.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectFileErrors,
    ::testing::Values(
        BadCase{"float a\nfloat b;", "bad.fx(2): error: expected ';' but found 'float'"},
        BadCase{"float3x3 m;", "bad.fx(1): error: unknown type 'float3x3'"},
        BadCase{"float a;\nfloat a;", "bad.fx(2): error: parameter 'a' is declared twice"},
        BadCase{"vertex VS <<<\nvoid main() {}\n", "code block is not closed by '>>>'"},
        BadCase{"technique T { pass P { Vertex = Nope; Fragment = Nope; } }",
                "unknown code block 'Nope'"},
        BadCase{"vertex V <<<\n>>>\ntechnique T { pass P { Vertex = V; } }",
                "needs both Vertex and Fragment code"},
        BadCase{"technique T { pass P { Wobble = true; } }", "unknown pass state 'Wobble'"},
        BadCase{"float f { AddressU = Wrap; };", "only textures take sampler states"},
        BadCase{"technique T { }", "technique 'T' has no pass"}));

}  // namespace
