// Skinned characters: every vertex is moved by up to four bones of the bone
// palette, whose matrices take the bind pose straight to world space.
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
texture Tex { AddressU = Wrap; AddressV = Wrap; Filter = Linear; };

float3 mDiffuse;
float3 mEmissive;
float3 mSpecular;
float mPower;
float mAlpha;
float4x4 World : WORLD;
float4x4 WorldViewProj : WORLDVIEWPROJ;
int NumInfluences;
float4x4 BonePalette[64];

vertex SkinnedVS <<<
in vec3 inPosition;
in vec3 inBlendWeight;
in vec4 inBlendIndices;
in vec3 inNormal;
in vec2 inTexCoord0;
out vec3 worldNormal;
out vec3 worldPosition;
out vec2 texCoord;

void main() {
    // The fourth weight is what the first three leave.
    float weights[4] = float[4](inBlendWeight.x, inBlendWeight.y, inBlendWeight.z,
                                1.0 - inBlendWeight.x - inBlendWeight.y - inBlendWeight.z);
    vec4 position = vec4(0.0);
    vec3 normal = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        mat4 bone = BonePalette[int(inBlendIndices[i])];
        position += weights[i] * (bone * vec4(inPosition, 1.0));
        normal += weights[i] * (mat3(bone) * inNormal);
    }
    position.w = 1.0;
    gl_Position = ViewProjection * position;
    worldNormal = normal;
    worldPosition = position.xyz;
    texCoord = inTexCoord0;
}
>>>

fragment LitPS <<<
in vec3 worldNormal;
in vec3 worldPosition;
in vec2 texCoord;

vec3 Lighting() {
    vec3 n = normalize(worldNormal);
    vec3 toLight = -LightDir;
    vec3 light = mEmissive + mDiffuse * max(dot(n, toLight), 0.0);
    if (mPower > 0.0) {
        vec3 toEye = normalize(CameraEye - worldPosition);
        vec3 halfway = normalize(toLight + toEye);
        light += mSpecular * pow(max(dot(n, halfway), 0.0), mPower);
    }
    return light;
}

void main() {
    vec4 texel = texture(Tex, texCoord);
    FragColor = vec4(texel.rgb * Lighting(), texel.a * mAlpha);
}
>>>

fragment LitNoTexturePS <<<
in vec3 worldNormal;
in vec3 worldPosition;
in vec2 texCoord;

void main() {
    vec3 n = normalize(worldNormal);
    vec3 light = mEmissive + mDiffuse * max(dot(n, -LightDir), 0.0);
    FragColor = vec4(light, mAlpha);
}
>>>

technique Textured {
    pass P0 {
        Vertex = SkinnedVS;
        Fragment = LitPS;
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = Back;
    }
}

technique Textured_NoTexture {
    pass P0 {
        Vertex = SkinnedVS;
        Fragment = LitNoTexturePS;
        ZEnable = true;
        ZWriteEnable = true;
        CullMode = Back;
    }
}
