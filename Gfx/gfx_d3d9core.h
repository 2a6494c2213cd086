#pragma once
// The one graphics device of the program: created with a chain of fall-backs,
// switched between windowed and full screen by resets, recovered after a loss,
// and driven once a frame by Render. It also makes every device resource.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_coretypes.h"
#include "Gfx/gfx_effect.h"
#include "Gfx/gfx_vertexdecls.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/GraphicsDevice.h"

namespace Gfx {

using DevicePtr = std::shared_ptr<Platform::GraphicsDevice>;

// Width, height, samples wanted (0 none) and windowed or full screen.
struct DisplaySettings {
    int width = 1024;
    int height = 768;
    int antialiasing = 0;
    bool windowed = true;
};

// Hears that the device was lost and that it is back. The asset states and
// the draw screen's text manager listen.
class IDeviceListener {
public:
    virtual ~IDeviceListener() = default;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
};

// Draws the frame between BeginScene and EndScene (the render queue).
class ISceneRenderer {
public:
    virtual ~ISceneRenderer() = default;
    virtual void Render(const DevicePtr& device) = 0;
};

// What the core needs of the machine beyond the device itself.
struct CoreServices {
    std::function<std::shared_ptr<Platform::GraphicsSystem>()> createSystem;
    std::function<void(unsigned milliseconds)> sleep;
    std::function<void(int exitCode)> postQuit;
};
// The OpenGL system, a real sleep and SDL's quit event.
CoreServices DefaultCoreServices();

class D3D9Core {
public:
    explicit D3D9Core(CoreServices services = DefaultCoreServices());
    ~D3D9Core();
    D3D9Core(const D3D9Core&) = delete;
    D3D9Core& operator=(const D3D9Core&) = delete;

    bool Initialize(Platform::WindowHandle window, int width, int height, bool windowed,
                    int antialiasing);
    bool Initialize(Platform::WindowHandle window, const DisplaySettings& settings);
    bool CreateD3DParams(int width, int height, int multisample, bool windowed);
    bool Validate();
    bool Render();
    bool ToWindowed(int width, int height, int multisample, bool initial);
    bool ToFullScreen(int width, int height, int multisample, bool initial);
    bool Release();

    std::shared_ptr<Texture> CreateTexture(const std::string& file, int id);
    std::shared_ptr<Effect> CreateEffect(const std::string& file, int id);
    std::shared_ptr<Mesh> CreateMesh(const std::string& file);
    std::shared_ptr<VertexBuffer> CreateVertexBuffer(unsigned count, VertexDeclPtr declaration,
                                                     unsigned stride,
                                                     Platform::PrimitiveType primitiveType,
                                                     bool dynamic);
    std::shared_ptr<IndexBuffer> CreateIndexBuffer(unsigned count,
                                                   std::shared_ptr<VertexBuffer> vertexBuffer,
                                                   bool dynamic);
    std::shared_ptr<Sprite> CreateSprite(int id);
    // style: 0 regular, 1 bold, 2 italic, 3 bold italic.
    std::shared_ptr<Font> CreateFont(const std::string& fontFile, int height, int style,
                                     const std::string& faceName, int id);
    VertexDeclPtr CreateVertexDecl(const Platform::VertexElement* elements);

    const DevicePtr& GetDevice() const { return device; }
    const std::shared_ptr<Platform::EffectPool>& GetEffectPool() const { return effectPool; }
    const Platform::PresentParameters& GetParams() const { return params; }
    bool IsDeviceLost() const { return deviceLost; }
    bool HasPixelShader2() const { return pixelShader2; }
    // The adapter's display modes in its own order, read when the device is made.
    const std::vector<Platform::DisplayMode>& GetDisplayModes() const { return displayModes; }

    // The asset states hear first, then the text manager; either may be null.
    void SetDeviceListeners(IDeviceListener* assets, IDeviceListener* texts);
    // The text manager alone (the draw screen's), leaving the asset states in place.
    void SetTextListener(IDeviceListener* textListener) { texts = textListener; }
    void SetSceneRenderer(ISceneRenderer* renderer) { scene = renderer; }

private:
    bool SwitchMode(int width, int height, int multisample, bool initial, bool windowed);
    void ReleaseDeviceObjects();
    void LostFanOut(bool withTexts);
    void ResetFanOut(bool withTexts);

    std::shared_ptr<Platform::GraphicsSystem> d3d;
    DevicePtr device;
    std::shared_ptr<Platform::EffectPool> effectPool;
    Platform::PresentParameters params;
    std::vector<Platform::DisplayMode> displayModes;
    Platform::WindowHandle window = nullptr;
    bool deviceLost = false;
    bool pixelShader2 = false;

    CoreServices services;
    IDeviceListener* assets = nullptr;
    IDeviceListener* texts = nullptr;
    ISceneRenderer* scene = nullptr;
};

}  // namespace Gfx
