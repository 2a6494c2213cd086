// Screen-space quads of the menus and the HUD. A quad's world position is in
// fractions of the window (0, 0 top left to 1, 1 bottom right); the camera
// plays no part. Later objects draw over earlier ones.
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

vertex ScreenVS <<<
in vec3 inPosition;
in vec3 inNormal;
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

fragment ScreenNoTexturePS <<<
in vec2 texCoord;

void main() {
    FragColor = vec4(mDiffuse, mAlpha);
}
>>>

technique Screen {
    pass P0 {
        Vertex = ScreenVS;
        Fragment = ScreenPS;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
    }
}

technique Screen_NoTexture {
    pass P0 {
        Vertex = ScreenVS;
        Fragment = ScreenNoTexturePS;
        ZEnable = false;
        ZWriteEnable = false;
        CullMode = None;
    }
}
