#pragma once
// The graphics device: back buffer, frame calls, render and sampler states,
// stream bindings, draws and resource creation. The state bookkeeping lives
// here; a backend (OpenGL or null) supplies the hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/DeviceResources.h"
#include "platform/gfx/DeviceTypes.h"

namespace Platform {

struct EffectDescription;
class NativeEffect;

// One draw as the backend receives it, with every binding resolved.
struct DrawCall {
    PrimitiveType type = PrimitiveType::TriangleList;
    bool indexed = false;
    int baseVertex = 0;
    unsigned startIndex = 0;    // indexed draws
    unsigned startVertex = 0;   // plain draws
    unsigned elementCount = 0;  // indices or vertices to read
    const VertexDeclaration* declaration = nullptr;
    const DeviceVertexBuffer* stream = nullptr;
    unsigned streamOffset = 0;
    unsigned streamStride = 0;
    const DeviceIndexBuffer* indices = nullptr;
};

// Number of indices or vertices a draw of primitiveCount primitives reads.
unsigned ElementCount(PrimitiveType type, unsigned primitiveCount);

class GraphicsDevice : public std::enable_shared_from_this<GraphicsDevice> {
public:
    virtual ~GraphicsDevice();
    GraphicsDevice(const GraphicsDevice&) = delete;
    GraphicsDevice& operator=(const GraphicsDevice&) = delete;

    // Ok while the device can draw; DeviceLost while it cannot; DeviceNotReset
    // once Reset can bring it back.
    virtual Result TestCooperativeLevel() = 0;
    // Rebuilds the back buffer from params (size, samples, full screen) and
    // returns every render and sampler state to its default.
    Result Reset(PresentParameters& params);
    Result Clear(unsigned flags, uint32_t color, float z, uint32_t stencil);
    Result BeginScene();
    Result EndScene();
    Result Present();

    Result SetRenderState(RenderState state, unsigned value);
    unsigned GetRenderState(RenderState state) const;
    Result SetSamplerState(int sampler, SamplerState state, unsigned value);
    unsigned GetSamplerState(int sampler, SamplerState state) const;

    Result SetVertexDeclaration(const std::shared_ptr<VertexDeclaration>& declaration);
    Result SetStreamSource(int stream, const std::shared_ptr<DeviceVertexBuffer>& buffer,
                           unsigned offset, unsigned stride);
    Result SetIndices(const std::shared_ptr<DeviceIndexBuffer>& buffer);
    Result DrawIndexedPrimitive(PrimitiveType type, int baseVertexIndex, unsigned minIndex,
                                unsigned numVertices, unsigned startIndex, unsigned primitiveCount);
    Result DrawPrimitive(PrimitiveType type, unsigned startVertex, unsigned primitiveCount);

    Result CreateVertexBuffer(unsigned length, unsigned usage, unsigned fvf, Pool pool,
                              std::shared_ptr<DeviceVertexBuffer>& out);
    Result CreateIndexBuffer(unsigned length, unsigned usage, Format format, Pool pool,
                             std::shared_ptr<DeviceIndexBuffer>& out);
    // elements end with VertexElementEnd().
    Result CreateVertexDeclaration(const VertexElement* elements,
                                   std::shared_ptr<VertexDeclaration>& out);
    // A texture with a full mipmap chain made from rgba (width * height * 4 bytes).
    Result CreateTexture(int width, int height, const uint8_t* rgba,
                         std::shared_ptr<DeviceTexture>& out);

    const PresentParameters& GetPresentParameters() const { return params; }
    // Draw calls that reached the backend between the last two presents.
    unsigned GetDrawsLastFrame() const { return drawsLastFrame; }

    // The last frame drawn, top row first, 4 bytes a pixel.
    virtual Result ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height);

    // Effects: the backend's compiled form of an effect; null with the
    // compiler's text in errors on failure.
    virtual std::unique_ptr<NativeEffect> CompileEffect(const EffectDescription& effect,
                                                        std::string& errors) = 0;

    // Call recording (the null backend keeps a list for tests).
    virtual bool IsRecording() const { return false; }
    virtual void Record(const std::string&) {}

protected:
    explicit GraphicsDevice(const PresentParameters& params);

    virtual Result DoReset(const PresentParameters& params) = 0;
    virtual void DoClear(unsigned flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual void DoPresent() = 0;
    virtual void DoSetRenderState(RenderState, unsigned) {}
    virtual void DoDraw(const DrawCall& call) = 0;
    virtual std::unique_ptr<NativeBuffer> MakeNativeBuffer(bool indices,
                                                           const BufferDesc& desc) = 0;
    virtual std::unique_ptr<NativeTexture> MakeNativeTexture(const TextureDesc& desc,
                                                             const uint8_t* rgba) = 0;
    // Sets every state to its default through DoSetRenderState.
    void ResetStates();
    // Hands every current render state to DoSetRenderState again.
    void ApplyAllStates();

    PresentParameters params;

private:
    unsigned drawsThisFrame = 0;
    unsigned drawsLastFrame = 0;
    unsigned renderStates[static_cast<int>(RenderState::Count)] = {};
    unsigned samplerStates[kMaxSamplers][static_cast<int>(SamplerState::Count)] = {};
    std::weak_ptr<VertexDeclaration> declaration;
    std::weak_ptr<DeviceVertexBuffer> stream;
    unsigned streamOffset = 0;
    unsigned streamStride = 0;
    std::weak_ptr<DeviceIndexBuffer> indices;
    bool inScene = false;
};

// Adapter-level queries and device creation.
class GraphicsSystem {
public:
    virtual ~GraphicsSystem() = default;
    virtual Result GetDeviceCaps(DeviceCaps& caps) = 0;
    virtual Result GetAdapterDisplayMode(DisplayMode& mode) = 0;
    // Every mode the adapter offers, in its own order; by default the desktop
    // mode alone.
    virtual Result EnumAdapterModes(std::vector<DisplayMode>& modes) {
        DisplayMode mode;
        const Result result = GetAdapterDisplayMode(mode);
        modes.clear();
        if (Succeeded(result)) modes.push_back(mode);
        return result;
    }
    // Ok when a surface of the format can hold that many samples.
    virtual Result CheckDeviceMultiSampleType(Format format, bool windowed, int samples) = 0;
    virtual Result CreateDevice(WindowHandle window, unsigned behaviourFlags,
                                PresentParameters& params, DevicePtr& device) = 0;
};

}  // namespace Platform
