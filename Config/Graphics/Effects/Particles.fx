// Particle quads. Each vertex carries its corner offset (position), colour,
// texture coordinate, cos and sin of the particle's turn (texture coordinate
// 1), the particle centre relative to its system (2) and its size (3). The
// vertex shader turns the corner by the particle's rotation, scales it by the
// size and lays it in the camera's plane, so every quad faces the eye.
//
// Techniques: <name>_BlendAdd adds the particle's light to the picture,
// <name>_BlendModulate blends it over the picture by its alpha; each has a
// _NoTexture form (a soft round spot). "Particle" places the quads in the
// world; "ScreenParticle" reads the centre as screen fractions ((0, 0) top
// left) for the interface layer.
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

vertex WorldVS <<<
in vec3 inPosition;
in vec4 inColor;
in vec2 inTexCoord0;
in vec2 inTexCoord1;
in vec3 inTexCoord2;
in vec2 inTexCoord3;
out vec4 colour;
out vec2 texCoord;

void main() {
    vec2 corner = inPosition.xy * inTexCoord3;
    vec2 turned = vec2(corner.x * inTexCoord1.x - corner.y * inTexCoord1.y,
                       corner.x * inTexCoord1.y + corner.y * inTexCoord1.x);
    vec3 centre = (World * vec4(inTexCoord2, 1.0)).xyz;
    vec3 world = centre + CameraSide * turned.x + CameraUp * turned.y;
    gl_Position = ViewProjection * vec4(world, 1.0);
    colour = inColor;
    texCoord = inTexCoord0;
}
>>>

vertex ScreenVS <<<
in vec3 inPosition;
in vec4 inColor;
in vec2 inTexCoord0;
in vec2 inTexCoord1;
in vec3 inTexCoord2;
in vec2 inTexCoord3;
out vec4 colour;
out vec2 texCoord;

void main() {
    vec2 corner = inPosition.xy * inTexCoord3;
    vec2 turned = vec2(corner.x * inTexCoord1.x - corner.y * inTexCoord1.y,
                       corner.x * inTexCoord1.y + corner.y * inTexCoord1.x);
    vec3 centre = (World * vec4(inTexCoord2, 1.0)).xyz;
    // Sizes are fractions of the screen height: x shrinks by the aspect.
    float aspect = Projection[0][0] != 0.0 ? Projection[1][1] / Projection[0][0] : 1.0;
    vec2 ndc = vec2(centre.x * 2.0 - 1.0 + turned.x * 2.0 / aspect,
                    1.0 - centre.y * 2.0 + turned.y * 2.0);
    gl_Position = vec4(ndc, clamp(centre.z, 0.0, 1.0) * 2.0 - 1.0, 1.0);
    colour = inColor;
    texCoord = inTexCoord0;
}
>>>

fragment TexturedPS <<<
in vec4 colour;
in vec2 texCoord;

void main() {
    vec4 texel = texture(Tex, texCoord);
    FragColor = vec4(texel.rgb * colour.rgb, texel.a * colour.a * mAlpha);
}
>>>

fragment SpotPS <<<
in vec4 colour;
in vec2 texCoord;

void main() {
    vec2 d = texCoord * 2.0 - 1.0;
    float spot = clamp(1.0 - dot(d, d), 0.0, 1.0);
    FragColor = vec4(colour.rgb, spot * spot * colour.a * mAlpha);
}
>>>

technique Particle_BlendAdd {
    pass P0 {
        Vertex = WorldVS; Fragment = TexturedPS;
        ZEnable = true; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One;
    }
}

technique Particle_BlendAdd_NoTexture {
    pass P0 {
        Vertex = WorldVS; Fragment = SpotPS;
        ZEnable = true; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One;
    }
}

technique Particle_BlendModulate {
    pass P0 {
        Vertex = WorldVS; Fragment = TexturedPS;
        ZEnable = true; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
    }
}

technique Particle_BlendModulate_NoTexture {
    pass P0 {
        Vertex = WorldVS; Fragment = SpotPS;
        ZEnable = true; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
    }
}

technique ScreenParticle_BlendAdd {
    pass P0 {
        Vertex = ScreenVS; Fragment = TexturedPS;
        ZEnable = false; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One;
    }
}

technique ScreenParticle_BlendAdd_NoTexture {
    pass P0 {
        Vertex = ScreenVS; Fragment = SpotPS;
        ZEnable = false; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = One;
    }
}

technique ScreenParticle_BlendModulate {
    pass P0 {
        Vertex = ScreenVS; Fragment = TexturedPS;
        ZEnable = false; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
    }
}

technique ScreenParticle_BlendModulate_NoTexture {
    pass P0 {
        Vertex = ScreenVS; Fragment = SpotPS;
        ZEnable = false; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
    }
}
