/*
 * Implements the OpenGL graphics device, plus the buffer and texture objects it hands out.
 * GlDevice draws into an off-screen framebuffer that it owns. BuildTarget creates that
 * framebuffer, DoClear and DoDraw render into it, and DoPresent copies it onto the window,
 * resolving multisampling first through ResolvedFramebuffer. Any method that touches GL calls
 * MakeCurrent first, because GL calls act on whichever context is current. State shared across
 * calls includes the single vertex array, one sampler per texture unit, and a bitmask of enabled
 * vertex attributes that DoDraw compares against each call's needs.
 */
#include "platform/gfx/GlDevice.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/gfx/EffectFile.h"

namespace Platform {

namespace {

// A GL buffer object that serves as either a vertex or an index buffer. Creating and uploading go
// through the GL_COPY_WRITE_BUFFER binding point, so they never disturb the array and element
// bindings that DoDraw depends on.
class GlBuffer : public NativeBuffer {
public:
    GlBuffer(GlDevice& d, const BufferDesc& desc) : device(d) {
        device.MakeCurrent();
        glGenBuffers(1, &name);
        glBindBuffer(GL_COPY_WRITE_BUFFER, name);
        // The usage hint is stored so that a discarding Upload can re-specify the storage with the
        // same hint.
        usage = (desc.usage & USAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
        glBufferData(GL_COPY_WRITE_BUFFER, desc.size, nullptr, usage);
    }
    ~GlBuffer() override {
        device.MakeCurrent();
        glDeleteBuffers(1, &name);
    }
    // Here data points at the start of the buffer's whole contents, not at the range being
    // written. For offset 64 and size 32, bytes data[64..95] go to buffer bytes 64..95. When
    // discard is set, the storage is first re-specified at totalSize with no contents, and then
    // the range is written.
    void Upload(const uint8_t* data, unsigned totalSize, unsigned offset, unsigned size,
                bool discard) override {
        device.MakeCurrent();
        glBindBuffer(GL_COPY_WRITE_BUFFER, name);
        if (discard) glBufferData(GL_COPY_WRITE_BUFFER, totalSize, nullptr, usage);
        glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data + offset);
    }
    // The GL buffer name. DoDraw reads it to bind the buffer for drawing.
    GLuint name = 0;

private:
    GlDevice& device;
    GLenum usage;
};

class GlTexture : public NativeTexture {
public:
    // Uploads level 0 from tightly packed RGBA bytes and then builds the mip chain. The mip chain
    // is what gives the LINEAR_MIPMAP_LINEAR minification filter set in GlDevice::BindTexture
    // levels to sample from.
    GlTexture(GlDevice& d, const TextureDesc& desc, const uint8_t* rgba) : device(d) {
        device.MakeCurrent();
        glGenTextures(1, &name);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, desc.width, desc.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba);
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    ~GlTexture() override {
        device.MakeCurrent();
        glDeleteTextures(1, &name);
    }
    // The GL texture name. GlTextureName hands it to effects.
    GLuint name = 0;

private:
    GlDevice& device;
};

// Translates a blend factor constant into its GL equivalent. Any value it does not recognise
// becomes GL_ONE.
GLenum GlBlend(unsigned blend) {
    switch (blend) {
        case BLEND_ZERO:
            return GL_ZERO;
        case BLEND_ONE:
            return GL_ONE;
        case BLEND_SRCCOLOR:
            return GL_SRC_COLOR;
        case BLEND_INVSRCCOLOR:
            return GL_ONE_MINUS_SRC_COLOR;
        case BLEND_SRCALPHA:
            return GL_SRC_ALPHA;
        case BLEND_INVSRCALPHA:
            return GL_ONE_MINUS_SRC_ALPHA;
        case BLEND_DESTALPHA:
            return GL_DST_ALPHA;
        case BLEND_INVDESTALPHA:
            return GL_ONE_MINUS_DST_ALPHA;
        case BLEND_DESTCOLOR:
            return GL_DST_COLOR;
        case BLEND_INVDESTCOLOR:
            return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

// Any primitive type not listed here is drawn as triangles.
GLenum GlPrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::PointList:
            return GL_POINTS;
        case PrimitiveType::LineList:
            return GL_LINES;
        case PrimitiveType::LineStrip:
            return GL_LINE_STRIP;
        case PrimitiveType::TriangleList:
            return GL_TRIANGLES;
        case PrimitiveType::TriangleStrip:
            return GL_TRIANGLE_STRIP;
        case PrimitiveType::TriangleFan:
            return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

// Mirror and clamp each map to a GL wrap mode. Every other address mode repeats.
GLint GlAddress(unsigned mode) {
    switch (mode) {
        case TADDRESS_MIRROR:
            return GL_MIRRORED_REPEAT;
        case TADDRESS_CLAMP:
            return GL_CLAMP_TO_EDGE;
        default:
            return GL_REPEAT;
    }
}

}  // namespace

// Takes ownership of an already-created context. The destructor deletes it. A single vertex array
// stays bound for the device's whole life, and each texture unit gets its own sampler object. The
// depth function and front-face winding are set only here, because DoSetRenderState never changes
// them.
GlDevice::GlDevice(WindowHandle w, void* c, const PresentParameters& p)
    : GraphicsDevice(p), window(w), context(c) {
    MakeCurrent();
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glGenSamplers(kMaxSamplers, samplers);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    ApplyAllStates();
}

GlDevice::~GlDevice() {
    MakeCurrent();
    DestroyTarget();
    glDeleteSamplers(kMaxSamplers, samplers);
    glDeleteVertexArrays(1, &vertexArray);
    // The context is released from the window before it is deleted.
    SDL_GL_MakeCurrent(window, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
}

// Skips the switch when this context is already current, so the calls at the top of every method
// cost little.
void GlDevice::MakeCurrent() {
    if (SDL_GL_GetCurrentContext() != context) SDL_GL_MakeCurrent(window, context);
}

// Applies the display mode first and builds the back buffer only if that succeeds.
Result GlDevice::Start() {
    Result r = ApplyDisplay(params);
    if (Succeeded(r)) r = BuildTarget(params);
    return r;
}

// A lost device comes from a minimised full-screen window. Not-reset means a failed BuildTarget
// has left no usable target, so only a Reset can recover.
Result GlDevice::TestCooperativeLevel() {
    // A minimised full-screen game has lost its screen until it comes back.
    Uint32 flags = SDL_GetWindowFlags(window);
    if (!params.windowed && (flags & SDL_WINDOW_MINIMIZED)) return Result::DeviceLost;
    if (!targetValid) return Result::DeviceNotReset;
    return Result::Ok;
}

// Full screen needs a display mode whose width and height match the back buffer exactly. The
// refresh rate may differ from the requested one. Windowed mode only leaves full screen if the
// window is currently in it.
Result GlDevice::ApplyDisplay(const PresentParameters& p) {
    if (p.windowed) {
        if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)
            if (SDL_SetWindowFullscreen(window, 0) != 0) return Result::Fail;
    } else {
        int display = SDL_GetWindowDisplayIndex(window);
        SDL_DisplayMode wanted{0, p.backBufferWidth, p.backBufferHeight,
                               p.fullScreenRefreshRateInHz, nullptr};
        SDL_DisplayMode closest;
        if (display < 0 || SDL_GetClosestDisplayMode(display, &wanted, &closest) == nullptr ||
            closest.w != p.backBufferWidth || closest.h != p.backBufferHeight)
            return Result::NotAvailable;
        if (SDL_SetWindowDisplayMode(window, &closest) != 0 ||
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0)
            return Result::Fail;
    }
    // An immediate presentation interval turns vsync off. Every other interval waits for one
    // vertical blank.
    SDL_GL_SetSwapInterval(p.presentationInterval == PRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
    return Result::Ok;
}

// GL silently ignores the name 0, so this is safe to call when nothing has been built. Zeroing the
// names and clearing targetValid makes drawing, clearing and presenting into no-ops until
// BuildTarget succeeds.
void GlDevice::DestroyTarget() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colourBuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteFramebuffers(1, &resolveFramebuffer);
    glDeleteRenderbuffers(1, &resolveBuffer);
    framebuffer = colourBuffer = depthBuffer = resolveFramebuffer = resolveBuffer = 0;
    targetValid = false;
}

// Rebuilds the off-screen target from scratch. It consists of an RGBA8 colour renderbuffer, an
// optional depth-stencil renderbuffer, and, when multisampled, a second single-sample framebuffer
// to resolve into. On any GL error or incomplete framebuffer, everything is destroyed again and
// NotAvailable is returned.
Result GlDevice::BuildTarget(const PresentParameters& p) {
    MakeCurrent();
    DestroyTarget();
    int width = p.backBufferWidth, height = p.backBufferHeight;
    if (width <= 0 || height <= 0) return Result::InvalidCall;
    // Multisample types at or below NONMASKABLE produce a single-sample target. Larger values are
    // used directly as the sample count.
    int samples = p.multiSampleType > MULTISAMPLE_NONMASKABLE ? p.multiSampleType : 0;
    // Drains earlier errors so that the glGetError checks below report only the calls made here.
    while (glGetError() != GL_NO_ERROR) {
    }
    // Captures samples, width and height by reference. That way the colour and depth buffers get
    // identical storage, which a complete multisampled framebuffer requires.
    auto storage = [&](GLenum format) {
        if (samples > 0)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    };
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
    storage(GL_RGBA8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colourBuffer);
    if (p.enableAutoDepthStencil) {
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        storage(GL_DEPTH24_STENCIL8);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer);
    }
    bool complete = glGetError() == GL_NO_ERROR &&
                    glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && samples > 0) {
        glGenFramebuffers(1, &resolveFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer);
        glGenRenderbuffers(1, &resolveBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  resolveBuffer);
        complete = glGetError() == GL_NO_ERROR &&
                   glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    if (!complete) {
        DestroyTarget();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return Result::NotAvailable;
    }
    // Leaves the main framebuffer bound, with a viewport covering it, so drawing can start right
    // away.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    targetWidth = width;
    targetHeight = height;
    targetSamples = samples;
    targetValid = true;
    return Result::Ok;
}

Result GlDevice::DoReset(const PresentParameters& p) {
    MakeCurrent();
    Result r = ApplyDisplay(p);
    if (Failed(r)) return r;
    return BuildTarget(p);
}

// The colour is packed as alpha, red, green, blue from the high byte down. For example, 0xFF336699
// clears to r 0.2, g 0.4, b 0.6, a 1.0. Each requested buffer's write mask is opened first,
// because glClear honours write masks.
void GlDevice::DoClear(unsigned flags, uint32_t color, float z, uint32_t stencil) {
    if (!targetValid) return;
    MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLbitfield bits = 0;
    if (flags & CLEAR_TARGET) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                     (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_ZBUFFER) {
        glDepthMask(GL_TRUE);
        glClearDepth(z);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & CLEAR_STENCIL) {
        glStencilMask(0xFF);
        glClearStencil(static_cast<GLint>(stencil));
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(bits);
    // Puts the depth write mask back to the ZWriteEnable state that was overridden above.
    glDepthMask(GetRenderState(RenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
}

// Returns a single-sample framebuffer that holds the current image. With multisampling, it first
// blits into the resolve framebuffer. This changes the read and draw bindings, so callers must
// rebind afterwards.
GLuint GlDevice::ResolvedFramebuffer() {
    if (targetSamples == 0) return framebuffer;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer);
    glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, targetWidth, targetHeight,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return resolveFramebuffer;
}

// Copies the image onto the window's default framebuffer. When the drawable size differs from the
// target, the blit stretches with linear filtering, for example a 1280x720 target onto a 1920x1080
// window. Afterwards the main framebuffer is rebound, so later draws land off-screen again.
void GlDevice::DoPresent() {
    if (!targetValid) return;
    MakeCurrent();
    GLuint source = ResolvedFramebuffer();
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(window, &width, &height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    bool sameSize = width == targetWidth && height == targetHeight;
    glBlitFramebuffer(0, 0, targetWidth, targetHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      sameSize ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(window);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

// GL returns rows bottom-up, so the loop flips them into top-down order. With height 4, output row
// 0 comes from row 3. Packing alignment 1 means the rows are contiguous at width times 4 bytes.
Result GlDevice::ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!targetValid) return Result::DeviceNotReset;
    MakeCurrent();
    GLuint source = ResolvedFramebuffer();
    width = targetWidth;
    height = targetHeight;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    rgba.resize(rows.size());
    size_t pitch = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[y * pitch], &rows[(height - 1 - y) * pitch], pitch);
    return Result::Ok;
}

void GlDevice::DoSetRenderState(RenderState state, unsigned value) {
    MakeCurrent();
    // GL calls are made only for the state that changed.
    auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    switch (state) {
        case RenderState::ZEnable:
            toggle(GL_DEPTH_TEST, value != 0);
            break;
        case RenderState::ZWriteEnable:
            glDepthMask(value ? GL_TRUE : GL_FALSE);
            break;
        case RenderState::CullMode:
            // Culling is on only for CULL_FRONT or CULL_BACK. Any other value turns it off.
            toggle(GL_CULL_FACE, value == CULL_FRONT || value == CULL_BACK);
            glCullFace(value == CULL_FRONT ? GL_FRONT : GL_BACK);
            break;
        case RenderState::AlphaBlendEnable:
            toggle(GL_BLEND, value != 0);
            break;
        case RenderState::SrcBlend:
        case RenderState::DestBlend:
            // Reads both factors back through GetRenderState, so changing either one re-sends the
            // pair.
            glBlendFunc(GlBlend(GetRenderState(RenderState::SrcBlend)),
                        GlBlend(GetRenderState(RenderState::DestBlend)));
            break;
        case RenderState::StencilEnable:
            toggle(GL_STENCIL_TEST, value != 0);
            break;
        case RenderState::MultisampleAntialias:
            toggle(GL_MULTISAMPLE, value != 0);
            break;
        case RenderState::Count:
            break;
    }
}

// Points each attribute the declaration uses at the vertex stream, and then draws with or without
// indices. Elements whose usage has no attribute location are skipped.
void GlDevice::DoDraw(const DrawCall& call) {
    if (!targetValid) return;
    MakeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindVertexArray(vertexArray);
    auto* vb = static_cast<GlBuffer*>(call.stream->Native());
    glBindBuffer(GL_ARRAY_BUFFER, vb ? vb->name : 0);
    GLuint wanted = 0;
    for (const auto& e : call.declaration->Elements()) {
        int location = AttributeLocation(e.usage, e.usageIndex);
        if (location < 0) continue;
        const void* offset =
            reinterpret_cast<const void*>(static_cast<uintptr_t>(call.streamOffset + e.offset));
        switch (e.type) {
            case DeclType::Float1:
            case DeclType::Float2:
            case DeclType::Float3:
            case DeclType::Float4:
                // The component count is the type's size divided by 4, one per 4-byte float. So
                // Float3 gives 3.
                glVertexAttribPointer(location, DeclTypeSize(e.type) / 4, GL_FLOAT, GL_FALSE,
                                      call.streamStride, offset);
                break;
            case DeclType::Color:
                // GL_BGRA as the size reads the four packed bytes in BGRA order and normalises
                // them to the range 0 to 1.
                glVertexAttribPointer(location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE,
                                      call.streamStride, offset);
                break;
            case DeclType::UByte4:
                glVertexAttribPointer(location, 4, GL_UNSIGNED_BYTE, GL_FALSE, call.streamStride,
                                      offset);
                break;
            case DeclType::Unused:
                continue;
        }
        wanted |= 1u << location;
    }
    // Enables or disables only the locations whose bit changed. If the enabled set was 0b0111 and
    // 0b0101 is wanted, only location 1 gets disabled.
    for (int location = 0; location < 16; ++location) {
        GLuint bit = 1u << location;
        if ((wanted & bit) && !(enabledAttributes & bit)) glEnableVertexAttribArray(location);
        if (!(wanted & bit) && (enabledAttributes & bit)) glDisableVertexAttribArray(location);
    }
    enabledAttributes = wanted;
    GLenum mode = GlPrimitive(call.type);
    if (call.indexed) {
        auto* ib = static_cast<GlBuffer*>(call.indices->Native());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ib ? ib->name : 0);
        BufferDesc desc;
        call.indices->GetDesc(desc);
        bool wide = desc.format == Format::Index32;
        const void* start =
            reinterpret_cast<const void*>(static_cast<uintptr_t>(call.startIndex) * (wide ? 4 : 2));
        glDrawElementsBaseVertex(mode, call.elementCount,
                                 wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, start,
                                 call.baseVertex);
    } else {
        glDrawArrays(mode, call.startVertex, call.elementCount);
    }
}

// Index and vertex buffers become the same kind of GL buffer, so the flag is unused.
std::unique_ptr<NativeBuffer> GlDevice::MakeNativeBuffer(bool, const BufferDesc& desc) {
    return std::make_unique<GlBuffer>(*this, desc);
}

std::unique_ptr<NativeTexture> GlDevice::MakeNativeTexture(const TextureDesc& desc,
                                                           const uint8_t* rgba) {
    return std::make_unique<GlTexture>(*this, desc, rgba);
}

// Units outside 0 to kMaxSamplers-1 are ignored. The unit's sampler object overrides the texture's
// own parameters. Linear filtering adds trilinear mip sampling for minification. Any other filter
// value is nearest with no mipmaps.
void GlDevice::BindTexture(int unit, GLuint texture, unsigned addressU, unsigned addressV,
                           unsigned filter) {
    if (unit < 0 || unit >= kMaxSamplers) return;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLuint sampler = samplers[unit];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GlAddress(addressU));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GlAddress(addressV));
    bool linear = filter == TFILTER_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                        linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glBindSampler(unit, sampler);
}

// Assumes the texture was made by a GlDevice. A null texture gives 0, which unbinds the unit.
GLuint GlTextureName(const NativeTexture* texture) {
    return texture ? static_cast<const GlTexture*>(texture)->name : 0;
}

}  // namespace Platform
