/*
 * Batches textured 2D quads between Begin and End. Draw maps a quad's four corners through the
 * transform in force at that moment and queues it. End optionally groups the queue by texture,
 * writes six clip-space vertices per quad into a dynamic vertex buffer, and issues one
 * triangle-list draw per run of equal textures using the embedded effect. The effect, the
 * declaration and the buffer are created on the first End that has quads and are kept afterwards.
 * Calls must go Begin, then SetTransform and Draw, then End; Begin resets the transform to
 * identity.
 */
#include "platform/gfx/Sprite.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gfx/DeviceHelpers.h"
#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

namespace {

// SPRITE_ALPHABLEND picks the AlphaBlend technique, and otherwise Opaque is used; each has a
// single pass with depth testing and culling off.
const char* const kSpriteEffect = R"(
texture SpriteTexture { AddressU = Clamp; AddressV = Clamp; Filter = Linear; };

vertex SpriteVS <<<
in vec3 inPosition;
in vec4 inColor;
in vec2 inTexCoord0;
out vec4 colour;
out vec2 texCoord;
void main() {
    gl_Position = vec4(inPosition, 1.0);
    colour = inColor;
    texCoord = inTexCoord0;
}
>>>

fragment SpritePS <<<
in vec4 colour;
in vec2 texCoord;
void main() {
    FragColor = texture(SpriteTexture, texCoord) * colour;
}
>>>

technique AlphaBlend {
    pass P0 {
        Vertex = SpriteVS; Fragment = SpritePS;
        ZEnable = false; ZWriteEnable = false; CullMode = None;
        AlphaBlendEnable = true; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha;
    }
}
technique Opaque {
    pass P0 {
        Vertex = SpriteVS; Fragment = SpritePS;
        ZEnable = false; ZWriteEnable = false; CullMode = None; AlphaBlendEnable = false;
    }
}
)";

// 24 bytes with no padding, laid out as kSpriteVertex describes: position at 0, packed colour at
// 12, texture coordinate at 16.
struct SpriteVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

const VertexElement kSpriteVertex[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Color, DeclMethod::Default, DeclUsage::Color, 0},
    {0, 16, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
    VertexElementEnd(),
};

// The diagonal is set to 1; Draw reads m[12] and m[13] as the translation.
DeviceMatrix Identity() {
    DeviceMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

}  // namespace

DeviceSprite::DeviceSprite(DevicePtr d) : device(std::move(d)), transform(Identity()) {}

DeviceSprite::~DeviceSprite() = default;

// Begin fails if a batch is already open; otherwise it drops anything queued and restores the
// identity transform.
Result DeviceSprite::Begin(unsigned beginFlags) {
    if (begun) return Result::InvalidCall;
    begun = true;
    flags = beginFlags;
    transform = Identity();
    queued.clear();
    return Result::Ok;
}

// The new transform affects only quads drawn after this call, because corners are transformed
// inside Draw.
Result DeviceSprite::SetTransform(const DeviceMatrix& m) {
    transform = m;
    return Result::Ok;
}

// An empty or inverted source rectangle draws nothing but still succeeds. With the identity
// transform, x=10, y=20 and a 32x16 source, the corners are (10,20), (42,20), (10,36) and (42,36),
// in the order top-left, top-right, bottom-left, bottom-right.
Result DeviceSprite::Draw(const std::shared_ptr<DeviceTexture>& texture, const Rect& source,
                          float x, float y, uint32_t colour) {
    if (!begun || !texture) return Result::InvalidCall;
    if (source.right <= source.left || source.bottom <= source.top) return Result::Ok;
    SpriteQuad quad;
    quad.texture = texture;
    quad.source = source;
    quad.colour = colour;
    const float w = static_cast<float>(source.right - source.left);
    const float h = static_cast<float>(source.bottom - source.top);
    const float cornersX[4] = {x, x + w, x, x + w};
    const float cornersY[4] = {y, y, y + h, y + h};
    const float* m = transform.m;
    for (int i = 0; i < 4; ++i) {
        // Only the 2D part of the matrix is applied: x' = x*m0 + y*m4 + m12, and z and perspective
        // are ignored.
        quad.x[i] = cornersX[i] * m[0] + cornersY[i] * m[4] + m[12];
        quad.y[i] = cornersX[i] * m[1] + cornersY[i] * m[5] + m[13];
    }
    queued.push_back(std::move(quad));
    return Result::Ok;
}

Result DeviceSprite::MakeDrawingObjects(size_t vertexCount) {
    if (!effect) {
        std::string errors;
        if (Failed(CreateEffectFromText(device, kSpriteEffect, "Sprite", nullptr, effect, &errors)))
            return Result::Fail;
    }
    if (!declaration && Failed(device->CreateVertexDeclaration(kSpriteVertex, declaration)))
        return Result::Fail;
    if (vertexCapacity < vertexCount) {
        // The buffer holds at least 384 vertices (64 quads) and is replaced only when a batch
        // outgrows it. Capacity is zeroed before creation, so a failed creation is retried on the
        // next End.
        size_t capacity = std::max<size_t>(vertexCount, 6 * 64);
        vertices.reset();
        vertexCapacity = 0;
        if (Failed(device->CreateVertexBuffer(
                static_cast<unsigned>(capacity * sizeof(SpriteVertex)),
                USAGE_DYNAMIC | USAGE_WRITEONLY, 0, Pool::Default, vertices)))
            return Result::Fail;
        vertexCapacity = capacity;
    }
    return Result::Ok;
}

Result DeviceSprite::End() {
    // The batch is closed before any failure can occur, so even a failed End leaves the sprite
    // ready for Begin.
    if (!begun) return Result::InvalidCall;
    begun = false;
    drawn.clear();
    if (queued.empty()) return Result::Ok;

    // Grouped by texture, the groups in the order their textures first came.
    if (flags & SPRITE_SORT_TEXTURE) {
        // Maps each texture to the order of its first use, with repeats ignored by emplace. For
        // textures A,B,A,C this gives A→0, B→1, C→2, and the stable sort yields A,A,B,C, keeping
        // draw order within each texture.
        std::map<const DeviceTexture*, size_t> firstUse;
        for (const auto& quad : queued) firstUse.emplace(quad.texture.get(), firstUse.size());
        std::stable_sort(queued.begin(), queued.end(),
                         [&](const SpriteQuad& a, const SpriteQuad& b) {
                             return firstUse[a.texture.get()] < firstUse[b.texture.get()];
                         });
    }
    // Because drawn was cleared above, the swap leaves queued empty.
    drawn.swap(queued);

    const size_t vertexCount = drawn.size() * 6;
    if (Failed(MakeDrawingObjects(vertexCount))) return Result::Fail;

    const PresentParameters& params = device->GetPresentParameters();
    // A zero back buffer size is treated as 1 so the conversion to clip space never divides by
    // zero.
    const float width = static_cast<float>(params.backBufferWidth > 0 ? params.backBufferWidth : 1);
    const float height =
        static_cast<float>(params.backBufferHeight > 0 ? params.backBufferHeight : 1);
    void* data = nullptr;
    if (Failed(vertices->Lock(0, static_cast<unsigned>(vertexCount * sizeof(SpriteVertex)), &data,
                              LOCK_DISCARD)))
        return Result::Fail;
    auto* out = static_cast<SpriteVertex*>(data);
    // Two triangles per quad, (0,1,2) and (2,1,3); bit 0 of the corner index selects left or right
    // and bit 1 selects top or bottom.
    static const int kCorners[6] = {0, 1, 2, 2, 1, 3};
    for (const auto& quad : drawn) {
        const TextureDesc& desc = quad.texture->GetDesc();
        // Texture coordinates are the source rectangle divided by the texture size: left 32 and
        // right 64 on a 128-wide texture give u from 0.25 to 0.5.
        const float u[2] = {static_cast<float>(quad.source.left) / desc.width,
                            static_cast<float>(quad.source.right) / desc.width};
        const float v[2] = {static_cast<float>(quad.source.top) / desc.height,
                            static_cast<float>(quad.source.bottom) / desc.height};
        for (int corner : kCorners) {
            SpriteVertex& vertex = *out++;
            // Converts pixels to clip space, with y flipped. At a width of 800, x=0 maps to -1,
            // 400 to 0 and 800 to 1; y=0 maps to +1, the top.
            vertex.x = quad.x[corner] / width * 2.0f - 1.0f;
            vertex.y = 1.0f - quad.y[corner] / height * 2.0f;
            vertex.z = 0.0f;
            vertex.colour = quad.colour;
            vertex.u = u[corner & 1];
            vertex.v = v[corner >> 1];
        }
    }
    vertices->Unlock();

    const char* technique = (flags & SPRITE_ALPHABLEND) ? "AlphaBlend" : "Opaque";
    effect->SetTechnique(effect->GetTechniqueByName(technique));
    EffectHandle textureParameter = effect->GetParameterByName(EffectHandle(), "SpriteTexture");
    unsigned passes = 0;
    // Only pass 0 is drawn, which is the sole pass in both techniques.
    effect->Begin(passes, 0);
    effect->BeginPass(0);
    device->SetVertexDeclaration(declaration);
    device->SetStreamSource(0, vertices, 0, sizeof(SpriteVertex));
    size_t start = 0;
    // One draw per run of consecutive quads sharing a texture, starting at vertex start*6 with two
    // triangles per quad. Without SPRITE_SORT_TEXTURE, the sequence A,B,A costs three draws.
    while (start < drawn.size()) {
        size_t end = start + 1;
        while (end < drawn.size() && drawn[end].texture == drawn[start].texture) ++end;
        effect->SetTexture(textureParameter, drawn[start].texture);
        effect->CommitChanges();
        device->DrawPrimitive(PrimitiveType::TriangleList, static_cast<unsigned>(start * 6),
                              static_cast<unsigned>((end - start) * 2));
        start = end;
    }
    effect->EndPass();
    effect->End();
    return Result::Ok;
}

// Nothing is released here; the event is only logged when the device records.
Result DeviceSprite::OnLostDevice() {
    if (device->IsRecording()) device->Record("Sprite::OnLostDevice");
    return Result::Ok;
}

Result DeviceSprite::OnResetDevice() {
    if (device->IsRecording()) device->Record("Sprite::OnResetDevice");
    return Result::Ok;
}

// A null device gives InvalidCall and leaves `out` empty.
Result CreateSprite(const DevicePtr& device, std::shared_ptr<DeviceSprite>& out) {
    out.reset();
    if (!device) return Result::InvalidCall;
    out = std::make_shared<DeviceSprite>(device);
    return Result::Ok;
}

}  // namespace Platform
