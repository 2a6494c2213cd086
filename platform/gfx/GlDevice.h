#pragma once
// OpenGL device: one 3.3 core context on an SDL window. Frames are drawn into
// an off-screen framebuffer (multisampled when asked) that Present resolves
// onto the window, so Reset only has to rebuild that framebuffer.
#include <epoxy/gl.h>

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

class GlDevice : public GraphicsDevice {
public:
    GlDevice(WindowHandle window, void* context, const PresentParameters& params);
    ~GlDevice() override;

    // Builds the back buffer and the display mode for the first time.
    Result Start();

    Result TestCooperativeLevel() override;
    Result ReadBackBuffer(std::vector<uint8_t>& rgba, int& width, int& height) override;
    std::unique_ptr<NativeEffect> CompileEffect(const EffectDescription& effect,
                                                std::string& errors) override;

    void MakeCurrent();
    // Binds a texture with the sampler states for that unit.
    void BindTexture(int unit, GLuint texture, unsigned addressU, unsigned addressV,
                     unsigned filter);

protected:
    Result DoReset(const PresentParameters& params) override;
    void DoClear(unsigned flags, uint32_t color, float z, uint32_t stencil) override;
    void DoPresent() override;
    void DoSetRenderState(RenderState state, unsigned value) override;
    void DoDraw(const DrawCall& call) override;
    std::unique_ptr<NativeBuffer> MakeNativeBuffer(bool indices, const BufferDesc& desc) override;
    std::unique_ptr<NativeTexture> MakeNativeTexture(const TextureDesc& desc,
                                                     const uint8_t* rgba) override;

private:
    Result ApplyDisplay(const PresentParameters& params);
    Result BuildTarget(const PresentParameters& params);
    void DestroyTarget();
    GLuint ResolvedFramebuffer();

    WindowHandle window;
    void* context;
    bool targetValid = false;
    int targetWidth = 0;
    int targetHeight = 0;
    int targetSamples = 0;
    GLuint vertexArray = 0;
    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
    GLuint depthBuffer = 0;
    GLuint resolveFramebuffer = 0;
    GLuint resolveBuffer = 0;
    GLuint samplers[kMaxSamplers] = {};
    GLuint enabledAttributes = 0;  // bit per attribute location
};

// The texture name of a texture made by a GlDevice (0 for none).
GLuint GlTextureName(const NativeTexture* texture);

}  // namespace Platform
