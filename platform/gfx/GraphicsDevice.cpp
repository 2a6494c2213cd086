/*
 * Keeps the device's own copy of render states, sampler states, stream bindings and scene state,
 * checks each call against it, and passes resolved work to the Do hooks a backend supplies.
 * BeginScene and EndScene must bracket draws, while Reset and Present are refused inside a scene.
 * Bindings are held weakly and locked at each draw. Each draw is turned into a DrawCall after its
 * byte range is checked against the bound buffer, and Present rolls the draw counter over for
 * GetDrawsLastFrame. Recording backends get one text line per call, written before validation, so
 * rejected calls are logged too.
 */
#include "platform/gfx/GraphicsDevice.h"

#include <cstdio>

#include "platform/gfx/Effect.h"

namespace Platform {

unsigned ElementCount(PrimitiveType type, unsigned primitiveCount) {
    // Zero primitives give zero elements, so the draw methods return Ok without reaching the
    // backend.
    if (primitiveCount == 0) return 0;
    // Lists need a full set of elements per primitive, while strips and fans share them: 4
    // triangles read 12 indices as a list but 6 as a strip or fan, and 3 line-strip segments read
    // 4.
    switch (type) {
        case PrimitiveType::PointList:
            return primitiveCount;
        case PrimitiveType::LineList:
            return primitiveCount * 2;
        case PrimitiveType::LineStrip:
            return primitiveCount + 1;
        case PrimitiveType::TriangleList:
            return primitiveCount * 3;
        case PrimitiveType::TriangleStrip:
        case PrimitiveType::TriangleFan:
            return primitiveCount + 2;
    }
    // An enum value outside the cases gives 0 and so draws nothing.
    return 0;
}

GraphicsDevice::GraphicsDevice(const PresentParameters& p) : params(p) {
    // During construction, virtual calls resolve to this class's own empty DoSetRenderState, so
    // the defaults are only stored here; ApplyAllStates hands the stored values to the backend
    // again.
    ResetStates();
}

GraphicsDevice::~GraphicsDevice() = default;

void GraphicsDevice::ResetStates() {
    // The entries must follow the RenderState enum order, and the static_assert below keeps the
    // table the same length as the enum. Depth testing starts on only when the back buffer has an
    // automatic depth-stencil surface.
    const unsigned defaults[] = {
        params.enableAutoDepthStencil ? 1u : 0u,  // ZEnable
        1,                                        // ZWriteEnable
        CULL_BACK,                                // CullMode
        0,                                        // AlphaBlendEnable
        BLEND_ONE,                                // SrcBlend
        BLEND_ZERO,                               // DestBlend
        0,                                        // StencilEnable
        1,                                        // MultisampleAntialias
    };
    static_assert(sizeof(defaults) / sizeof(defaults[0]) == static_cast<int>(RenderState::Count));
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
        renderStates[i] = defaults[i];
        DoSetRenderState(static_cast<RenderState>(i), defaults[i]);
    }
    // Sampler states have no backend hook; they are only stored for GetSamplerState.
    for (auto& sampler : samplerStates) {
        sampler[static_cast<int>(SamplerState::AddressU)] = TADDRESS_WRAP;
        sampler[static_cast<int>(SamplerState::AddressV)] = TADDRESS_WRAP;
        sampler[static_cast<int>(SamplerState::Filter)] = TFILTER_POINT;
    }
    // Bindings are cleared, so a draw after Reset fails until the declaration, stream and indices
    // are set again.
    declaration.reset();
    stream.reset();
    indices.reset();
    streamOffset = streamStride = 0;
}

void GraphicsDevice::ApplyAllStates() {
    for (int i = 0; i < static_cast<int>(RenderState::Count); ++i)
        DoSetRenderState(static_cast<RenderState>(i), renderStates[i]);
}

// params is replaced only after DoReset succeeds, so on failure the device keeps its old
// parameters and states.
Result GraphicsDevice::Reset(PresentParameters& p) {
    if (IsRecording()) {
        char line[96];
        std::snprintf(line, sizeof(line), "Reset %dx%d samples=%d windowed=%d", p.backBufferWidth,
                      p.backBufferHeight, p.multiSampleType, p.windowed ? 1 : 0);
        Record(line);
    }
    if (inScene) return Result::InvalidCall;
    Result r = DoReset(p);
    if (Failed(r)) return r;
    params = p;
    ResetStates();
    return Result::Ok;
}

Result GraphicsDevice::Clear(unsigned flags, uint32_t color, float z, uint32_t stencil) {
    if (IsRecording()) {
        char line[64];
        std::snprintf(line, sizeof(line), "Clear %u", flags);
        Record(line);
    }
    // Clear is not checked against the scene state and always reports Ok.
    DoClear(flags, color, z, stencil);
    return Result::Ok;
}

Result GraphicsDevice::BeginScene() {
    if (IsRecording()) Record("BeginScene");
    // A nested BeginScene is refused without changing the state.
    if (inScene) return Result::InvalidCall;
    inScene = true;
    return Result::Ok;
}

Result GraphicsDevice::EndScene() {
    if (IsRecording()) Record("EndScene");
    if (!inScene) return Result::InvalidCall;
    inScene = false;
    return Result::Ok;
}

Result GraphicsDevice::Present() {
    if (IsRecording()) Record("Present");
    if (inScene) return Result::InvalidCall;
    DoPresent();
    // The count becomes the figure for the frame just shown, and counting starts again from zero.
    drawsLastFrame = drawsThisFrame;
    drawsThisFrame = 0;
    return Result::Ok;
}

Result GraphicsDevice::SetRenderState(RenderState state, unsigned value) {
    int i = static_cast<int>(state);
    // The enum value is used as an array index, so anything at or past Count is refused before the
    // store.
    if (i < 0 || i >= static_cast<int>(RenderState::Count)) return Result::InvalidCall;
    if (IsRecording()) {
        char line[64];
        std::snprintf(line, sizeof(line), "SetRenderState %d %u", i, value);
        Record(line);
    }
    renderStates[i] = value;
    DoSetRenderState(state, value);
    return Result::Ok;
}

unsigned GraphicsDevice::GetRenderState(RenderState state) const {
    int i = static_cast<int>(state);
    // An out-of-range state reads as 0 rather than failing.
    if (i < 0 || i >= static_cast<int>(RenderState::Count)) return 0;
    return renderStates[i];
}

Result GraphicsDevice::SetSamplerState(int sampler, SamplerState state, unsigned value) {
    int s = static_cast<int>(state);
    if (sampler < 0 || sampler >= kMaxSamplers || s < 0 ||
        s >= static_cast<int>(SamplerState::Count))
        return Result::InvalidCall;
    if (IsRecording()) {
        char line[64];
        std::snprintf(line, sizeof(line), "SetSamplerState %d %d %u", sampler, s, value);
        Record(line);
    }
    samplerStates[sampler][s] = value;
    return Result::Ok;
}

unsigned GraphicsDevice::GetSamplerState(int sampler, SamplerState state) const {
    int s = static_cast<int>(state);
    if (sampler < 0 || sampler >= kMaxSamplers || s < 0 ||
        s >= static_cast<int>(SamplerState::Count))
        return 0;
    return samplerStates[sampler][s];
}

Result GraphicsDevice::SetVertexDeclaration(const std::shared_ptr<VertexDeclaration>& d) {
    declaration = d;
    return Result::Ok;
}

Result GraphicsDevice::SetStreamSource(int index, const std::shared_ptr<DeviceVertexBuffer>& buffer,
                                       unsigned offset, unsigned stride) {
    // Only stream 0 exists; a stride of 0 leaves the binding set but makes every draw fail.
    if (index != 0) return Result::InvalidCall;
    stream = buffer;
    streamOffset = offset;
    streamStride = stride;
    return Result::Ok;
}

Result GraphicsDevice::SetIndices(const std::shared_ptr<DeviceIndexBuffer>& buffer) {
    indices = buffer;
    return Result::Ok;
}

Result GraphicsDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex, unsigned,
                                            unsigned numVertices, unsigned startIndex,
                                            unsigned primitiveCount) {
    if (IsRecording()) {
        char line[96];
        std::snprintf(line, sizeof(line), "DrawIndexedPrimitive %d %d %u %u %u",
                      static_cast<int>(type), baseVertexIndex, numVertices, startIndex,
                      primitiveCount);
        Record(line);
    }
    // The bindings are weak, so a buffer or declaration released since it was set is found expired
    // here and the draw is refused.
    auto decl = declaration.lock();
    auto vb = stream.lock();
    auto ib = indices.lock();
    if (!inScene || !decl || !vb || !ib || streamStride == 0) return Result::InvalidCall;
    BufferDesc desc;
    ib->GetDesc(desc);
    // Any index format other than Index32 is read as 16-bit.
    unsigned indexSize = desc.format == Format::Index32 ? 4 : 2;
    DrawCall call;
    call.type = type;
    call.indexed = true;
    call.baseVertex = baseVertexIndex;
    call.startIndex = startIndex;
    call.elementCount = ElementCount(type, primitiveCount);
    if (call.elementCount == 0) return Result::Ok;
    // The sum is widened to 64 bits so it cannot wrap. For example, startIndex 6 with 12 elements
    // of 16-bit indices needs 36 bytes in the buffer.
    if ((static_cast<uint64_t>(startIndex) + call.elementCount) * indexSize > ib->Size())
        return Result::InvalidCall;
    call.declaration = decl.get();
    call.stream = vb.get();
    call.streamOffset = streamOffset;
    call.streamStride = streamStride;
    call.indices = ib.get();
    DoDraw(call);
    // Only draws that reach the backend are counted.
    ++drawsThisFrame;
    return Result::Ok;
}

Result GraphicsDevice::DrawPrimitive(PrimitiveType type, unsigned startVertex,
                                     unsigned primitiveCount) {
    if (IsRecording()) {
        char line[80];
        std::snprintf(line, sizeof(line), "DrawPrimitive %d %u %u", static_cast<int>(type),
                      startVertex, primitiveCount);
        Record(line);
    }
    auto decl = declaration.lock();
    auto vb = stream.lock();
    if (!inScene || !decl || !vb || streamStride == 0) return Result::InvalidCall;
    DrawCall call;
    call.type = type;
    call.startVertex = startVertex;
    call.elementCount = ElementCount(type, primitiveCount);
    if (call.elementCount == 0) return Result::Ok;
    // For example, offset 0, startVertex 3 and 2 listed triangles (6 vertices) at stride 32 need
    // 288 bytes.
    uint64_t end =
        streamOffset + (static_cast<uint64_t>(startVertex) + call.elementCount) * streamStride;
    if (end > vb->Size()) return Result::InvalidCall;
    call.declaration = decl.get();
    call.stream = vb.get();
    call.streamOffset = streamOffset;
    call.streamStride = streamStride;
    DoDraw(call);
    ++drawsThisFrame;
    return Result::Ok;
}

Result GraphicsDevice::CreateVertexBuffer(unsigned length, unsigned usage, unsigned, Pool pool,
                                          std::shared_ptr<DeviceVertexBuffer>& out) {
    // out is cleared first, so any failure below leaves it null.
    out.reset();
    if (IsRecording()) {
        char line[64];
        std::snprintf(line, sizeof(line), "CreateVertexBuffer %u %u %d", length, usage,
                      static_cast<int>(pool));
        Record(line);
    }
    if (length == 0) return Result::InvalidCall;
    BufferDesc desc{Format::Unknown, usage, pool, length};
    // shared_from_this requires the device to be owned by a shared_ptr already; each resource
    // keeps that shared reference to its device.
    out = std::make_shared<DeviceVertexBuffer>(shared_from_this(), desc,
                                               MakeNativeBuffer(false, desc));
    return Result::Ok;
}

Result GraphicsDevice::CreateIndexBuffer(unsigned length, unsigned usage, Format format, Pool pool,
                                         std::shared_ptr<DeviceIndexBuffer>& out) {
    out.reset();
    if (IsRecording()) {
        char line[64];
        std::snprintf(line, sizeof(line), "CreateIndexBuffer %u %u %d", length, usage,
                      static_cast<int>(pool));
        Record(line);
    }
    if (length == 0 || (format != Format::Index16 && format != Format::Index32))
        return Result::InvalidCall;
    BufferDesc desc{format, usage, pool, length};
    out =
        std::make_shared<DeviceIndexBuffer>(shared_from_this(), desc, MakeNativeBuffer(true, desc));
    return Result::Ok;
}

Result GraphicsDevice::CreateVertexDeclaration(const VertexElement* elements,
                                               std::shared_ptr<VertexDeclaration>& out) {
    out.reset();
    if (elements == nullptr) return Result::InvalidCall;
    std::vector<VertexElement> list;
    // The walk reads until the end marker, which the caller must supply; only stream 0 is
    // accepted, and an element typed Unused is refused before the marker.
    for (const VertexElement* e = elements; !IsVertexElementEnd(*e); ++e) {
        if (e->stream != 0 || e->type == DeclType::Unused) return Result::InvalidCall;
        list.push_back(*e);
    }
    if (list.empty()) return Result::InvalidCall;
    out = std::make_shared<VertexDeclaration>(shared_from_this(), std::move(list));
    return Result::Ok;
}

Result GraphicsDevice::CreateTexture(int width, int height, const uint8_t* rgba,
                                     std::shared_ptr<DeviceTexture>& out) {
    out.reset();
    if (width <= 0 || height <= 0 || rgba == nullptr) return Result::InvalidCall;
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    // One level is added for each halving of the larger side down to 1: 512 by 64 gives 10 levels.
    int levels = 1;
    for (int size = width > height ? width : height; size > 1; size /= 2) ++levels;
    desc.levels = levels;
    out = std::make_shared<DeviceTexture>(shared_from_this(), desc, MakeNativeTexture(desc, rgba));
    return Result::Ok;
}

Result GraphicsDevice::ReadBackBuffer(std::vector<uint8_t>&, int&, int&) {
    // The base device cannot read its back buffer; a backend overrides this to supply pixels.
    return Result::NotAvailable;
}

}  // namespace Platform
