#pragma once
// The game's effect files: an ordered list of parameters, named GLSL code
// blocks and techniques whose passes pick a vertex and a fragment block and
// set render states. Example:
//
//   // Parameters in order; the order is the parameter index.
//   shared float4x4 ViewProjection;
//   texture Tex { AddressU = Wrap; AddressV = Wrap; };
//   texture Decal : EXTTEXTURE < int TextureID = 3; >;
//   float4x4 WorldViewProj : WORLDVIEWPROJ;
//
//   vertex BoxVS <<<
//   ...GLSL...
//   >>>
//   fragment BoxPS <<<
//   ...GLSL...
//   >>>
//
//   technique Textured {
//       pass P0 { Vertex = BoxVS; Fragment = BoxPS; ZEnable = true; CullMode = Back; }
//   }
//
// Types: float float2 float3 float4 float4x4 int bool texture, with an
// optional array count ("float4 PositionArray[45];"). "shared" parameters
// keep their value in the effect pool, shared by every effect of the pool.
// Render states: ZEnable ZWriteEnable AlphaBlendEnable StencilEnable
// (true/false), CullMode (None/Front/Back; front faces wind counter-clockwise),
// SrcBlend DestBlend (Zero One SrcColor InvSrcColor SrcAlpha InvSrcAlpha
// DestAlpha InvDestAlpha DestColor InvDestColor).
// Sampler states of a texture: AddressU AddressV (Wrap Mirror Clamp), Filter
// (Point Linear).
// Code blocks see every parameter as a uniform of the same name; vertex inputs
// are named inPosition, inNormal, inColor, inTexCoord0..3, inBlendWeight and
// inBlendIndices.
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/DeviceTypes.h"

namespace Platform {

enum class ParamType { Float, Float2, Float3, Float4, Float4x4, Int, Bool, Texture };

// Bytes of one element of the type (0 for textures).
int ParamTypeSize(ParamType type);
const char* ParamTypeName(ParamType type);

enum class AnnotationType { Int, Float, String };

struct EffectAnnotation {
    AnnotationType type = AnnotationType::Int;
    std::string name;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct EffectParameterDecl {
    std::string name;
    std::string semantic;  // empty when none
    ParamType type = ParamType::Float;
    int elements = 0;  // 0: not an array
    bool shared = false;
    std::vector<EffectAnnotation> annotations;
    std::vector<std::pair<SamplerState, unsigned>> samplerStates;  // textures only
    int line = 0;

    // Bytes of the whole value.
    int Size() const { return ParamTypeSize(type) * (elements > 0 ? elements : 1); }
};

struct EffectCode {
    std::string name;
    bool vertex = true;  // false: fragment
    std::string text;
    int firstLine = 0;  // line of the file where the text starts
};

struct EffectPassDecl {
    std::string name;
    int vertexCode = -1;    // index into EffectDescription::code
    int fragmentCode = -1;  // index into EffectDescription::code
    std::vector<std::pair<RenderState, unsigned>> states;
};

struct EffectTechniqueDecl {
    std::string name;
    std::vector<EffectPassDecl> passes;
};

struct EffectDescription {
    std::string file;
    std::vector<EffectParameterDecl> parameters;
    std::vector<EffectCode> code;
    std::vector<EffectTechniqueDecl> techniques;
};

// Parses effect text; on failure returns false and fills errors with
// "<file>(<line>): error: <message>".
bool ParseEffect(const std::string& text, const std::string& file, EffectDescription& out,
                 std::string& errors);

// Reads and parses an effect file.
bool ParseEffectFile(const std::string& file, EffectDescription& out, std::string& errors);

// The full GLSL source of one code block: version line, one uniform per
// parameter, then the block's text with line numbers of the effect file.
std::string BuildGlslSource(const EffectDescription& effect, const EffectCode& code);

// Vertex input names and the attribute location each is bound to.
struct VertexInputName {
    const char* name;
    DeclUsage usage;
    int usageIndex;
    int location;
};
const std::vector<VertexInputName>& VertexInputNames();
// Attribute location of a declaration element, -1 when shaders cannot read it.
int AttributeLocation(DeclUsage usage, int usageIndex);

}  // namespace Platform
