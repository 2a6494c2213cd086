// The sky box: six pictures on a box kept round the eye, drawn unlit behind
// everything. The box's own texture is set per face by the draw object, so a
// state naming no technique (which asks for "_NoTexture") gets the first one.
//
// Parameters 0 to 7 are set per frame and per state; the per-object ones,
// found by their semantics, must come from index 8 on.

shared float4x4 ViewProjection;
shared float4x4 Projection;
shared float4x4 Billboard;
shared float3 CameraEye;
shared float3 CameraUp;
shared float3 CameraSide;
shared float3 LightDir;
texture Tex { AddressU = Clamp; AddressV = Clamp; Filter = Linear; };

float3 mDiffuse;
float3 mEmissive;
float3 mSpecular;
float mPower;
float mAlpha;
float4x4 World : WORLD;
float4x4 WorldViewProj : WORLDVIEWPROJ;

vertex SkyVS <<<
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 texCoord;

void main() {
    vec4 p = WorldViewProj * vec4(inPosition, 1.0);
    // on the far plane, so nothing of the scene is ever hidden by the sky
    gl_Position = p.xyww;
    texCoord = inTexCoord0;
}
>>>

fragment SkyPS <<<
in vec2 texCoord;

void main() {
    FragColor = vec4(texture(Tex, texCoord).rgb, 1.0);
}
>>>

technique Sky {
    pass P0 {
        Vertex = SkyVS;
        Fragment = SkyPS;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
    }
}

technique _NoTexture {
    pass P0 {
        Vertex = SkyVS;
        Fragment = SkyPS;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = false;
    }
}
