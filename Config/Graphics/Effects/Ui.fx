// Screen-space quads of the menus and the HUD. A quad's world position is in
// fractions of the window (0, 0 top left to 1, 1 bottom right); the camera
// plays no part. Later objects draw over earlier ones.
//
// ScreenModel draws a lit model in the same space (the HUD's pouch blocks):
// its size is in fractions of the window height, so it keeps its shape in a
// wide window, and it is drawn in front of the whole scene with its own
// faces depth-sorted.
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

vertex ScreenModelVS <<<
in vec3 inPosition;
in vec3 inNormal;
in vec2 inTexCoord0;
out vec2 texCoord;
out vec3 normal;

void main() {
    vec4 p = World * vec4(inPosition, 1.0);
    vec3 centre = World[3].xyz;
    // Projection[0][0] / Projection[1][1] is the window's height over its width.
    float squeeze = Projection[1][1] != 0.0 ? Projection[0][0] / Projection[1][1] : 1.0;
    float x = centre.x + (p.x - centre.x) * squeeze;
    float depth = -0.99 + 0.001 * clamp(centre.z, -1.0, 1.0)
                  - 0.005 * clamp(p.z - centre.z, -1.0, 1.0);
    gl_Position = vec4(x * 2.0 - 1.0, 1.0 - p.y * 2.0, depth, 1.0);
    texCoord = inTexCoord0;
    normal = mat3(World) * inNormal;
}
>>>

fragment ScreenModelPS <<<
in vec2 texCoord;
in vec3 normal;

vec3 ScreenLight() {
    vec3 toLight = normalize(vec3(-0.4, -0.7, -0.6));
    float facing = max(dot(normalize(normal), toLight), 0.0);
    return mEmissive + mDiffuse * (0.45 + 0.55 * facing);
}

void main() {
    vec4 texel = texture(Tex, texCoord);
    FragColor = vec4(texel.rgb * ScreenLight(), texel.a * mAlpha);
}
>>>

fragment ScreenModelNoTexturePS <<<
in vec2 texCoord;
in vec3 normal;

void main() {
    vec3 toLight = normalize(vec3(-0.4, -0.7, -0.6));
    float facing = max(dot(normalize(normal), toLight), 0.0);
    FragColor = vec4(mEmissive + mDiffuse * (0.45 + 0.55 * facing), mAlpha);
}
>>>

technique ScreenModel {
    pass P0 {
        Vertex = ScreenModelVS;
        Fragment = ScreenModelPS;
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = None;
    }
}

technique ScreenModel_NoTexture {
    pass P0 {
        Vertex = ScreenModelVS;
        Fragment = ScreenModelNoTexturePS;
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = None;
    }
}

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
