// Copies of one mesh drawn in one call: the instance model holds up to 45
// copies, each vertex marked with its copy's index (texture coordinate 1),
// and the render queue's batch sends each copy's position, scale, turn
// (w, x, y, z) and colour (rgb and alpha) in four arrays.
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

vertex InstancedVS <<<
in vec3 inPosition;
in vec3 inNormal;
in vec2 inTexCoord0;
in float inTexCoord1;
out vec3 worldNormal;
out vec2 texCoord;
out vec4 colour;

vec3 Turn(vec4 q, vec3 v) {
    vec3 u = q.yzw;
    return v + 2.0 * cross(u, cross(u, v) + q.x * v);
}

void main() {
    int copy = int(inTexCoord1 + 0.5);
    vec4 q = OrientationArray[copy];
    vec3 p = Turn(q, inPosition * ScaleArray[copy].xyz) + PositionArray[copy].xyz;
    gl_Position = ViewProjection * vec4(p, 1.0);
    worldNormal = Turn(q, inNormal);
    texCoord = inTexCoord0;
    colour = ColorArray[copy];
}
>>>

fragment InstancedPS <<<
in vec3 worldNormal;
in vec2 texCoord;
in vec4 colour;

void main() {
    vec3 n = normalize(worldNormal);
    vec3 light = mEmissive + colour.rgb * max(dot(n, -LightDir), 0.0);
    vec4 texel = texture(Tex, texCoord);
    FragColor = vec4(texel.rgb * light, texel.a * colour.a);
}
>>>

fragment InstancedNoTexturePS <<<
in vec3 worldNormal;
in vec2 texCoord;
in vec4 colour;

void main() {
    vec3 n = normalize(worldNormal);
    vec3 light = mEmissive + colour.rgb * max(dot(n, -LightDir), 0.0);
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
