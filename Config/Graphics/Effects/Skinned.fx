// Animated characters: palette skinning of up to four bone influences per
// vertex. Every palette matrix already holds the pose and the object's world
// placement, so positions only need the camera's view-projection after it.
// The techniques carry the names of the lit effect's, so a character's state
// names them with the same technique tag.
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
int NumInfluences;
float4x4 BonePalette[48];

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
    vec4 weights = vec4(inBlendWeight,
                        1.0 - inBlendWeight.x - inBlendWeight.y - inBlendWeight.z);
    vec4 position = vec4(0.0);
    vec3 normal = vec3(0.0);
    for (int i = 0; i < 4; ++i) {
        if (weights[i] <= 0.0) continue;
        mat4 bone = BonePalette[int(inBlendIndices[i] + 0.5)];
        position += weights[i] * (bone * vec4(inPosition, 1.0));
        normal += weights[i] * (mat3(bone) * inNormal);
    }
    position.w = 1.0;
    gl_Position = ViewProjection * position;
    worldPosition = position.xyz;
    worldNormal = normal;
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
    // a soft wrap of the light keeps the shaded side of a character readable
    vec3 light = mEmissive + mDiffuse * (0.25 + 0.75 * max(dot(n, toLight), 0.0));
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
    vec3 light = mEmissive + mDiffuse * (0.25 + 0.75 * max(dot(n, -LightDir), 0.0));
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
