// Screen-space quads: buttons, menu backgrounds, markers and the cursor.
// A quad's world matrix places it in window fractions (x across, y down, 0 to
// 1) with its depth in z; the picture is drawn unlit, faded by the alpha.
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

vertex ScreenVS <<<
in vec3 inPosition;
in vec2 inTexCoord0;
out vec2 texCoord;

void main() {
    vec4 p = World * vec4(inPosition, 1.0);
    gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
    texCoord = inTexCoord0;
}
>>>

fragment ScreenPS <<<
in vec2 texCoord;

void main() {
    vec4 texel = texture(Tex, texCoord);
    FragColor = vec4(texel.rgb, texel.a * mAlpha);
}
>>>

// A quad whose picture is not set yet shows nothing.
fragment ScreenNoTexturePS <<<
in vec2 texCoord;

void main() {
    FragColor = vec4(0.0, 0.0, 0.0, 0.0);
}
>>>

technique UI {
    pass P0 {
        Vertex = ScreenVS;
        Fragment = ScreenPS;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}

technique UI_NoTexture {
    pass P0 {
        Vertex = ScreenVS;
        Fragment = ScreenNoTexturePS;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
        AlphaBlendEnable = true;
        SrcBlend = SrcAlpha;
        DestBlend = InvSrcAlpha;
    }
}
