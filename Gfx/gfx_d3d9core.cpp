/*
 * Creates and runs the program's graphics device through injected services that make the system,
 * sleep and request a quit. Initialize builds the system and device with fall-backs, sets the
 * starting mode, then makes the effect pool and four vertex declarations. SwitchMode resets the
 * device into a new mode, and Render calls Validate each frame to detect and recover a lost
 * device. Loss and reset reach two listeners: the asset listener always, the text listener only
 * when asked. The Create methods wrap new device resources in the core types.
 */
#include "Gfx/gfx_d3d9core.h"

#include <chrono>
#include <thread>

#include "platform/gfx/DeviceHelpers.h"
#include "platform/gfx/Fonts.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "util/HtmlLog.h"

namespace Gfx {

using namespace Platform;
using Utility::GfxLog;

namespace {

// The wait between checks of a lost device, so Validate does not spin each frame while the device
// is unavailable.
constexpr unsigned kLostDeviceSleepMs = 500;
// The last resolution tried; failing at it with no samples ends the fall-backs.
constexpr int kFallbackWidth = 1024;
constexpr int kFallbackHeight = 768;

}  // namespace

CoreServices DefaultCoreServices() {
    CoreServices services;
    services.createSystem = CreateOpenGLGraphicsSystem;
    services.sleep = [](unsigned ms) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
    services.postQuit = Platform::PostQuitMessage;
    return services;
}

D3D9Core::D3D9Core(CoreServices s) : services(std::move(s)) {
    GfxLog().Write(Utility::LOG_ALLOC, "D3D9Core class created.");
}

D3D9Core::~D3D9Core() {
    // Destruction goes through Release, so any device references still held elsewhere are logged.
    Release();
    GfxLog().Write(Utility::LOG_RELEASE, "D3D9Core class released.");
}

void D3D9Core::SetDeviceListeners(IDeviceListener* assetListener, IDeviceListener* textListener) {
    assets = assetListener;
    texts = textListener;
}

// The asset listener hears first; with withTexts false the text listener is not told.
void D3D9Core::LostFanOut(bool withTexts) {
    if (assets) assets->OnLostDevice();
    if (withTexts && texts) texts->OnLostDevice();
}

void D3D9Core::ResetFanOut(bool withTexts) {
    if (assets) assets->OnResetDevice();
    if (withTexts && texts) texts->OnResetDevice();
}

// A retried or repeated initialisation lets go of everything the previous
// attempt made before it makes anything new.
void D3D9Core::ReleaseDeviceObjects() {
    VertexDeclBox.reset();
    VertexDeclPosNormTex.reset();
    VertexDeclParticle.reset();
    VertexDeclInstanced.reset();
    effectPool.reset();
    device.reset();
    d3d.reset();
}

bool D3D9Core::Initialize(WindowHandle win, const DisplaySettings& settings) {
    return Initialize(win, settings.width, settings.height, settings.windowed,
                      settings.antialiasing);
}

bool D3D9Core::Initialize(WindowHandle win, int width, int height, bool windowed,
                          int antialiasing) {
    ReleaseDeviceObjects();
    // Parameters start from defaults so nothing from an earlier mode carries over.
    params = PresentParameters();
    window = win;

    d3d = services.createSystem ? services.createSystem() : nullptr;
    if (!d3d) {
        GfxLog().Write(Utility::LOG_ERROR,
                       "D3D9Core::Initialize: Could not create Direct3D object");
        return false;
    }
    DeviceCaps caps;
    if (Failed(d3d->GetDeviceCaps(caps))) {
        GfxLog().Write(Utility::LOG_ERROR,
                       "D3D9Core::Initialize: Failed to get device capabilities");
        return false;
    }
    // Hardware vertex processing when the caps report hardware transform and lighting, software
    // otherwise.
    unsigned behaviour = (caps.devCaps & DEVCAPS_HWTRANSFORMANDLIGHT)
                             ? CREATE_HARDWARE_VERTEXPROCESSING
                             : CREATE_SOFTWARE_VERTEXPROCESSING;
    pixelShader2 = caps.pixelShaderMajor >= 2;
    // Modes are read before the shader check, so GetDisplayModes is filled even when Initialize
    // then fails.
    d3d->EnumAdapterModes(displayModes);
    if (!pixelShader2) {
        GfxLog().Write(Utility::LOG_ERROR, "D3D9Core::Initialize: Pixel Shader 2.0 unsupported!");
        return false;
    }

    CreateD3DParams(width, height, antialiasing, windowed);
    if (Failed(d3d->CreateDevice(params.deviceWindow, behaviour, params, device))) {
        // The fall-backs recurse. 1920x1080 with 4 samples tries 1920x1080 with 4, then with 0,
        // then 1024x768 with 0, then gives up. Each retry releases everything and makes a new
        // system.
        if (antialiasing != 0) return Initialize(win, width, height, windowed, 0);
        if (width == kFallbackWidth && height == kFallbackHeight) {
            GfxLog().Write(Utility::LOG_ERROR,
                           "D3D9Core::Initialize: Could not create D3D9 device");
            return false;
        }
        return Initialize(win, kFallbackWidth, kFallbackHeight, windowed, 0);
    }

    // Texture stage 0 clamps in both directions.
    device->SetSamplerState(0, SamplerState::AddressU, TADDRESS_CLAMP);
    device->SetSamplerState(0, SamplerState::AddressV, TADDRESS_CLAMP);
    if (antialiasing != 0) device->SetRenderState(RenderState::MultisampleAntialias, 1);

    // With initial true the mode is reset even when it matches, and the text listener is not told.
    if (windowed)
        ToWindowed(width, height, antialiasing, true);
    else
        ToFullScreen(width, height, antialiasing, true);

    // A missing effect pool is logged but does not fail Initialize; effectPool stays null and
    // CreateEffect then passes a null pool.
    if (Failed(CreateEffectPool(effectPool))) {
        effectPool.reset();
        GfxLog().Write(Utility::LOG_ERROR, "D3D9Core::Initialize: Could not create effect pool");
    }

    // A declaration that cannot be made stays null without failing Initialize.
    VertexDeclBox = CreateVertexDecl(VertexElementsBox);
    VertexDeclPosNormTex = CreateVertexDecl(VertexElementsPosNormTex);
    VertexDeclParticle = CreateVertexDecl(VertexElementsParticle);
    VertexDeclInstanced = CreateVertexDecl(VertexElementsInstanced);

    // A completed Initialize clears the lost flag left by any earlier device.
    deviceLost = false;
    return true;
}

bool D3D9Core::CreateD3DParams(int width, int height, int multisample, bool windowed) {
    DisplayMode mode;
    // Without a system, or without the desktop mode, params are left as they were.
    if (!d3d || Failed(d3d->GetAdapterDisplayMode(mode))) {
        GfxLog().Write(Utility::LOG_ERROR,
                       "D3D9Core::CreateD3DParams: Call to GetAdapterDisplayMode failed");
        return false;
    }
    params.backBufferWidth = width;
    params.backBufferHeight = height;
    // Windowed mode uses the desktop's current format; full screen uses a fixed 32-bit format.
    params.backBufferFormat = windowed ? mode.format : Format::X8R8G8B8;
    params.backBufferCount = 1;
    params.multiSampleQuality = 0;
    params.swapEffect = SwapEffect::Discard;
    params.deviceWindow = window;
    params.windowed = windowed;
    params.enableAutoDepthStencil = true;
    params.autoDepthStencilFormat = Format::D24S8;
    params.flags = 0;
    params.fullScreenRefreshRateInHz = 0;
    // Windowed mode presents at the default interval; full screen presents immediately.
    params.presentationInterval = windowed ? PRESENT_INTERVAL_DEFAULT : PRESENT_INTERVAL_IMMEDIATE;

    // Fewer samples until both the colour and the depth format take them:
    // 8 tries 8, 6, 4, 2 and none; an odd count ends at 1 before none.
    int samples = multisample;
    while (samples != 0) {
        if (Succeeded(
                d3d->CheckDeviceMultiSampleType(params.backBufferFormat, windowed, samples)) &&
            Succeeded(d3d->CheckDeviceMultiSampleType(Format::D24S8, windowed, samples)))
            break;
        samples = samples <= 2 ? 0 : samples - 2;
    }
    // This may be lower than asked, so params.multiSampleType can differ from the request.
    params.multiSampleType = samples;
    return true;
}

bool D3D9Core::ToWindowed(int width, int height, int multisample, bool initial) {
    return SwitchMode(width, height, multisample, initial, true);
}

bool D3D9Core::ToFullScreen(int width, int height, int multisample, bool initial) {
    return SwitchMode(width, height, multisample, initial, false);
}

bool D3D9Core::SwitchMode(int width, int height, int multisample, bool initial, bool windowed) {
    if (!device) return false;
    // Only the request is compared with the current mode: a failed reset below
    // rewrites params, and comparing against those would end the fall-backs
    // without ever trying them.
    if (!initial && params.windowed == windowed && params.backBufferWidth == width &&
        params.backBufferHeight == height && params.multiSampleType == multisample)
        return false;
    // Each failed Reset lowers the request one step: samples to none, then 1024x768, then give up.
    // Every pass sends a fresh loss notice before its Reset, so listeners can hear several losses
    // before one reset.
    while (true) {
        LostFanOut(!initial);
        CreateD3DParams(width, height, multisample, windowed);
        if (Succeeded(device->Reset(params))) {
            // Only windowed mode resizes the window.
            if (windowed) SetWindowSize(window, width, height);
            ResetFanOut(!initial);
            GfxLog().Write(Utility::LOG_INFO,
                           windowed ? "Adapter Change: Windowed %i x %i"
                                    : "Adapter Change: Fullscreen %i x %i",
                           width, height);
            // True is also returned after a fall-back, so GetParams holds the size actually in
            // use.
            return true;
        }
        if (multisample != 0) {
            multisample = 0;
        } else if (width != kFallbackWidth || height != kFallbackHeight) {
            width = kFallbackWidth;
            height = kFallbackHeight;
        } else {
            GfxLog().Write(Utility::LOG_ERROR,
                           windowed ? "D3D9Core::ToWindowed: Could not reset device"
                                    : "D3D9Core::ToFullScreen: Could not reset device");
            return false;
        }
    }
}

bool D3D9Core::Validate() {
    if (!device) return false;
    Result level = device->TestCooperativeLevel();
    // A usable device needs no further work this frame.
    if (level == Result::Ok) return true;
    if (level == Result::DeviceLost) {
        // This sleep runs on every call while lost, which slows the frame loop to about two checks
        // a second.
        services.sleep(kLostDeviceSleepMs);
        // The flag sends the loss notice once per loss rather than once per frame.
        if (!deviceLost) {
            LostFanOut(true);
            deviceLost = true;
        }
        return false;
    }
    if (level == Result::DeviceNotReset) {
        // DeviceNotReset means a reset can be tried now; success tells the listeners and clears
        // the flag.
        if (Succeeded(device->Reset(params))) {
            ResetFanOut(true);
            deviceLost = false;
            return true;
        }
        // The first failed reset is treated as a loss. A second failure while still flagged gives
        // up and asks the program to quit with code 0.
        if (!deviceLost) {
            services.sleep(kLostDeviceSleepMs);
            LostFanOut(true);
            deviceLost = true;
            return false;
        }
        GfxLog().Write(Utility::LOG_ERROR, "D3D9Core::Validate: Could not reset D3D9 device");
        if (services.postQuit) services.postQuit(0);
        return false;
    }
    // Any other result counts as usable.
    return true;
}

bool D3D9Core::Render() {
    if (!device) {
        GfxLog().Write(Utility::LOG_ERROR, "D3D9Core::Render: Device was not valid");
        return false;
    }
    if (!Validate()) return false;
    // Only depth and stencil are cleared, to 1.0 and 0; colour is left for the scene to cover.
    device->Clear(CLEAR_ZBUFFER | CLEAR_STENCIL, 0, 1.0f, 0);
    device->BeginScene();
    // With no renderer set, an empty scene is still presented.
    if (scene) scene->Render(device);
    device->EndScene();
    device->Present();
    return true;
}

bool D3D9Core::Release() {
    VertexDeclBox.reset();
    VertexDeclPosNormTex.reset();
    VertexDeclParticle.reset();
    VertexDeclInstanced.reset();
    effectPool.reset();
    long remaining = 0;
    if (device) {
        // Counts the references held outside the core before dropping its own; a nonzero count is
        // logged below.
        remaining = device.use_count() - 1;
        device.reset();
    }
    // The system goes after the device it made.
    d3d.reset();
    if (remaining != 0)
        GfxLog().Write(Utility::LOG_INFO, "Upon to destruction, %i D3D device references remain",
                       static_cast<int>(remaining));
    return true;
}

std::shared_ptr<Texture> D3D9Core::CreateTexture(const std::string& file, int id) {
    std::shared_ptr<DeviceTexture> texture;
    // A failing result and a null output both count as failure and return null.
    if (Failed(CreateTextureFromFile(device, file, texture)) || !texture) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "D3D9Core::CreateTexture: Texture could not be loaded from: %s",
                       file.c_str());
        return nullptr;
    }
    return std::make_shared<Texture>(id, texture);
}

std::shared_ptr<Effect> D3D9Core::CreateEffect(const std::string& file, int id) {
    std::shared_ptr<DeviceEffect> effect;
    std::string errors;
    // Compiler errors, when present, are logged as errors ahead of the warning.
    if (Failed(CreateEffectFromFile(device, file, effectPool, effect, &errors)) || !effect) {
        if (!errors.empty()) GfxLog().Write(Utility::LOG_ERROR, "%s", errors.c_str());
        GfxLog().Write(Utility::LOG_WARNING,
                       "D3D9Core::CreateEffect: Effect could not be loaded from: %s", file.c_str());
        return nullptr;
    }
    return std::make_shared<Effect>(id, effect);
}

std::shared_ptr<Mesh> D3D9Core::CreateMesh(const std::string& file) {
    std::shared_ptr<DeviceMesh> loaded;
    std::vector<uint32_t> adjacency;
    if (Failed(LoadMeshFromX(file, MESH_MANAGED, device, &adjacency, loaded)) || !loaded) {
        GfxLog().Write(Utility::LOG_WARNING, "D3D9Core::CreateMesh: Mesh could not be created??");
        return nullptr;
    }
    // The loader's adjacency is not used; Mesh::Optimize builds its own.
    adjacency.clear();
    DevicePtr hold = device;
    auto mesh = std::make_shared<Mesh>(loaded);
    // Failures inside Prepare are only logged, so the mesh is returned anyway.
    mesh->Prepare();
    return mesh;
}

std::shared_ptr<VertexBuffer> D3D9Core::CreateVertexBuffer(unsigned count,
                                                           VertexDeclPtr declaration,
                                                           unsigned stride,
                                                           PrimitiveType primitiveType,
                                                           bool dynamic) {
    // Dynamic buffers go in the default pool with dynamic usage, static ones in the managed pool;
    // both are write-only.
    Pool pool = dynamic ? Pool::Default : Pool::Managed;
    unsigned usage = USAGE_WRITEONLY | (dynamic ? USAGE_DYNAMIC : 0u);
    std::shared_ptr<DeviceVertexBuffer> buffer;
    // The size is in bytes: 100 vertices of 32 bytes ask for 3200.
    if (!device || Failed(device->CreateVertexBuffer(count * stride, usage, 0, pool, buffer))) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "D3D9Core::CreateVertexBuffer: Vertex Buffer could not be created??");
        GfxLog().Write(Utility::LOG_WARNING, dynamic
                                                 ? "D3D9Core::CreateVertexBuffer: DEFAULT POOL"
                                                 : "D3D9Core::CreateVertexBuffer: MANAGED POOL");
        return nullptr;
    }
    auto wrapper = std::make_shared<VertexBuffer>();
    // Create reads the capacity back from the buffer's own description.
    wrapper->Create(buffer, std::move(declaration), primitiveType, pool, dynamic, stride);
    return wrapper;
}

std::shared_ptr<IndexBuffer> D3D9Core::CreateIndexBuffer(unsigned count,
                                                         std::shared_ptr<VertexBuffer> vertexBuffer,
                                                         bool dynamic) {
    Pool pool = dynamic ? Pool::Default : Pool::Managed;
    unsigned usage = USAGE_WRITEONLY | (dynamic ? USAGE_DYNAMIC : 0u);
    std::shared_ptr<DeviceIndexBuffer> buffer;
    if (!device ||
        Failed(device->CreateIndexBuffer(count * 2, usage, Format::Index16, pool, buffer))) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "D3D9Core::CreateIndexBuffer: Index Buffer could not be created??");
        return nullptr;
    }
    auto wrapper = std::make_shared<IndexBuffer>();
    // The index buffer wrapper holds the vertex buffer and keeps it alive.
    wrapper->Create(buffer, std::move(vertexBuffer), pool, dynamic);
    return wrapper;
}

std::shared_ptr<Sprite> D3D9Core::CreateSprite(int id) {
    std::shared_ptr<DeviceSprite> sprite;
    if (Failed(Platform::CreateSprite(device, sprite)) || !sprite) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "D3D9Core::CreateSprite: Sprite could not be created??");
        return nullptr;
    }
    return std::make_shared<Sprite>(id, sprite);
}

std::shared_ptr<Font> D3D9Core::CreateFont(const std::string& fontFile, int height, int style,
                                           const std::string& faceName, int id) {
    // A zero return means the file was not registered.
    if (AddFontResource(fontFile) == 0) {
        GfxLog().Write(Utility::LOG_WARNING, "D3D9Core::CreateFont: AddFontResource failed: %s",
                       fontFile.c_str());
        return nullptr;
    }
    // Style 1 and 3 are bold, 2 and 3 are italic, and any other value is regular.
    int weight = (style == 1 || style == 3) ? FW_BOLD : FW_NORMAL;
    bool italic = style == 2 || style == 3;
    std::shared_ptr<DeviceFont> font;
    if (Failed(Platform::CreateFont(device, height, 0, weight, 0, italic, faceName, font)) ||
        !font) {
        // The file stays registered only as long as a font uses it.
        RemoveFontResource(fontFile);
        GfxLog().Write(Utility::LOG_WARNING, "D3D9Core::CreateFont: Font could not be created??");
        return nullptr;
    }
    // The Font now owns the file's registration, and its destructor removes it.
    return std::make_shared<Font>(id, font, fontFile);
}

VertexDeclPtr D3D9Core::CreateVertexDecl(const VertexElement* elements) {
    VertexDeclPtr declaration;
    // With no device, a warning is logged and null is returned.
    if (!device || Failed(device->CreateVertexDeclaration(elements, declaration))) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "D3D9Core::CreateVertexDecl: Vertex Declaration cannot be created??");
        return nullptr;
    }
    return declaration;
}

}  // namespace Gfx
