// Copies of one mesh drawn in one call: the instance model holds up to 45
// copies, each vertex marked with its copy's index (texture coordinate 1),
// and the render queue's batch sends each copy's position, scale, turn
// (w, x, y, z), colour (diffuse rgb and alpha), emissive colour and specular
// colour with its power (w) in six arrays. The light is Basic.fx's, so a
// block looks the same drawn in a batch or on its own.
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
float4 PositionArray[45];
float4 ScaleArray[45];
float4 OrientationArray[45];
float4 ColorArray[45];
float4 EmissiveArray[45];
float4 SpecularArray[45];

vertex InstancedVS <<<
in vec3 inPosition;
in vec3 inNormal;
in vec2 inTexCoord0;
in float inTexCoord1;
out vec3 worldNormal;
out vec3 worldPosition;
out vec2 texCoord;
flat out vec4 colour;
flat out vec3 emissive;
flat out vec4 specular;

vec3 Turn(vec4 q, vec3 v) {
    vec3 u = q.yzw;
    return v + 2.0 * cross(u, cross(u, v) + q.x * v);
}

void main() {
    int copy = int(inTexCoord1 + 0.5);
    vec4 q = OrientationArray[copy];
    vec3 scale = ScaleArray[copy].xyz;
    vec3 p = Turn(q, inPosition * scale) + PositionArray[copy].xyz;
    gl_Position = ViewProjection * vec4(p, 1.0);
    // As a world matrix turns a normal: scaled, then turned.
    worldNormal = Turn(q, inNormal * scale);
    worldPosition = p;
    texCoord = inTexCoord0;
    colour = ColorArray[copy];
    emissive = EmissiveArray[copy].rgb;
    specular = SpecularArray[copy];
}
>>>

fragment InstancedPS <<<
in vec3 worldNormal;
in vec3 worldPosition;
in vec2 texCoord;
flat in vec4 colour;
flat in vec3 emissive;
flat in vec4 specular;

vec3 Lighting() {
    vec3 n = normalize(worldNormal);
    vec3 toLight = -LightDir;
    vec3 light = emissive + colour.rgb * max(dot(n, toLight), 0.0);
    if (specular.w > 0.0) {
        vec3 toEye = normalize(CameraEye - worldPosition);
        vec3 halfway = normalize(toLight + toEye);
        light += specular.rgb * pow(max(dot(n, halfway), 0.0), specular.w);
    }
    return light;
}

void main() {
    vec4 texel = texture(Tex, texCoord);
    FragColor = vec4(texel.rgb * Lighting(), texel.a * colour.a);
}
>>>

fragment InstancedNoTexturePS <<<
in vec3 worldNormal;
in vec3 worldPosition;
in vec2 texCoord;
flat in vec4 colour;
flat in vec3 emissive;
flat in vec4 specular;

void main() {
    vec3 n = normalize(worldNormal);
    vec3 light = emissive + colour.rgb * max(dot(n, -LightDir), 0.0);
    FragColor = vec4(light, colour.a);
}
>>>

technique Instanced {
    pass P0 {
        Vertex = InstancedVS; Fragment = InstancedPS;
        ZEnable = true; ZWriteEnable = true; CullMode = Back;
    }
}

technique Instanced_NoTexture {
    pass P0 {
        Vertex = InstancedVS; Fragment = InstancedNoTexturePS;
        ZEnable = true; ZWriteEnable = true; CullMode = Back;
    }
}
