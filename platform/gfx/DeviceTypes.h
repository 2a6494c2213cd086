#pragma once
// Plain values shared by every part of the graphics device layer: results,
// formats, presentation parameters, capabilities, vertex elements and the
// render states that the game's drawing code sets.
#include <cstdint>

struct SDL_Window;

namespace Platform {

using WindowHandle = SDL_Window*;

// Outcome of a device call. Only Ok is success.
enum class Result {
    Ok,
    Fail,
    InvalidCall,
    NotAvailable,
    DeviceLost,      // the device is gone for now; nothing can be drawn
    DeviceNotReset,  // the device can come back through Reset
};
inline bool Succeeded(Result r) {
    return r == Result::Ok;
}
inline bool Failed(Result r) {
    return r != Result::Ok;
}

enum class Format { Unknown, X8R8G8B8, A8R8G8B8, D24S8, Index16, Index32 };

enum class Pool { Default, Managed, SystemMem };

// Buffer usage bits.
enum : unsigned { USAGE_WRITEONLY = 0x8, USAGE_DYNAMIC = 0x200 };

// Lock bits.
enum : unsigned { LOCK_READONLY = 0x10, LOCK_DISCARD = 0x2000, LOCK_NOOVERWRITE = 0x1000 };

// Clear bits.
enum : unsigned { CLEAR_TARGET = 0x1, CLEAR_ZBUFFER = 0x2, CLEAR_STENCIL = 0x4 };

enum class PrimitiveType {
    PointList,
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
    TriangleFan
};

enum class SwapEffect { Discard, Flip, Copy };

// Presentation intervals.
enum : unsigned { PRESENT_INTERVAL_DEFAULT = 0, PRESENT_INTERVAL_IMMEDIATE = 0x80000000u };

// Behaviour bits for device creation.
enum : unsigned {
    CREATE_SOFTWARE_VERTEXPROCESSING = 0x20,
    CREATE_HARDWARE_VERTEXPROCESSING = 0x40,
};

// Sample counts; 1 is "non-maskable", which the device treats as none.
enum : int { MULTISAMPLE_NONE = 0, MULTISAMPLE_NONMASKABLE = 1 };

struct PresentParameters {
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    int backBufferCount = 0;
    int multiSampleType = MULTISAMPLE_NONE;
    int multiSampleQuality = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    WindowHandle deviceWindow = nullptr;
    bool windowed = false;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    unsigned flags = 0;
    int fullScreenRefreshRateInHz = 0;
    unsigned presentationInterval = PRESENT_INTERVAL_DEFAULT;
};

enum : unsigned { DEVCAPS_HWTRANSFORMANDLIGHT = 0x10000 };

struct DeviceCaps {
    unsigned devCaps = 0;
    int pixelShaderMajor = 0;
    int pixelShaderMinor = 0;
    int vertexShaderMajor = 0;
    int vertexShaderMinor = 0;
};

struct DisplayMode {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    Format format = Format::Unknown;
};

// Vertex declarations: arrays of elements closed by VertexElementEnd().
enum class DeclType { Float1, Float2, Float3, Float4, Color, UByte4, Unused };
enum class DeclUsage { Position, BlendWeight, BlendIndices, Normal, TexCoord, Color };
enum class DeclMethod { Default };

struct VertexElement {
    uint16_t stream;
    uint16_t offset;
    DeclType type;
    DeclMethod method;
    DeclUsage usage;
    uint8_t usageIndex;
};
constexpr VertexElement VertexElementEnd() {
    return VertexElement{0xFF, 0, DeclType::Unused, DeclMethod::Default, DeclUsage::Position, 0};
}
inline bool IsVertexElementEnd(const VertexElement& e) {
    return e.stream == 0xFF;
}
int DeclTypeSize(DeclType type);

// Render states the drawing code and the effect passes set.
enum class RenderState {
    ZEnable,
    ZWriteEnable,
    CullMode,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    StencilEnable,
    MultisampleAntialias,
    Count
};
enum : unsigned {
    CULL_NONE = 1,
    CULL_FRONT = 2,
    CULL_BACK = 3
};  // front faces wind counter-clockwise
enum : unsigned {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
};

enum class SamplerState { AddressU, AddressV, Filter, Count };
enum : unsigned { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3 };
enum : unsigned { TFILTER_POINT = 1, TFILTER_LINEAR = 2 };
constexpr int kMaxSamplers = 8;

// A matrix as shaders take it: row vectors, translation in elements 12..14.
struct DeviceMatrix {
    float m[16];
};
struct DeviceVector4 {
    float x, y, z, w;
};

}  // namespace Platform
