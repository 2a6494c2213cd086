// The OpenGL graphics system: what the driver offers, read once from a probe
// context, and device creation on the game's window.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <atomic>

#include "platform/Window.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/OpenGLGraphics.h"

namespace Platform {

namespace {

// These attributes only affect contexts created after they are set. That is why they are requested
// before every window and context creation in this file.
void RequestCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// A two-step query: first the number of supported sample counts for the format, then the counts
// themselves.
std::vector<int> SampleCounts(GLenum format) {
    GLint count = 0;
    glGetInternalformativ(GL_RENDERBUFFER, format, GL_NUM_SAMPLE_COUNTS, 1, &count);
    std::vector<int> samples(count > 0 ? count : 0);
    if (count > 0)
        glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, count, samples.data());
    return samples;
}

class GlSystem : public GraphicsSystem {
public:
    // Probing only happens if the video subsystem started. Otherwise probed stays false, and
    // GetDeviceCaps reports NotAvailable.
    GlSystem() {
        videoStarted = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (videoStarted) Probe();
    }
    ~GlSystem() override {
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Started() const { return videoStarted; }

    Result GetDeviceCaps(DeviceCaps& caps) override {
        if (!probed) return Result::NotAvailable;
        caps = DeviceCaps();
        caps.devCaps = DEVCAPS_HWTRANSFORMANDLIGHT;
        // Shader model 2.0 is what the game asks of a card; OpenGL 3.3 core covers it.
        caps.pixelShaderMajor = coreProfile ? 2 : 1;
        caps.pixelShaderMinor = coreProfile ? 0 : 4;
        caps.vertexShaderMajor = caps.pixelShaderMajor;
        caps.vertexShaderMinor = caps.pixelShaderMinor;
        return Result::Ok;
    }

    // Only display 0 is read. Every mode is reported as X8R8G8B8.
    Result GetAdapterDisplayMode(DisplayMode& mode) override {
        SDL_DisplayMode desktop;
        if (!videoStarted || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return Result::Fail;
        mode.width = desktop.w;
        mode.height = desktop.h;
        mode.refreshRate = desktop.refresh_rate;
        mode.format = Format::X8R8G8B8;
        return Result::Ok;
    }

    Result EnumAdapterModes(std::vector<DisplayMode>& modes) override {
        modes.clear();
        if (!videoStarted) return Result::Fail;
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode sdl;
            if (SDL_GetDisplayMode(0, i, &sdl) != 0) continue;
            modes.push_back({sdl.w, sdl.h, sdl.refresh_rate, Format::X8R8G8B8});
        }
        // A driver without a list (offscreen, dummy) still has its desktop.
        if (modes.empty()) {
            DisplayMode desktop;
            if (Succeeded(GetAdapterDisplayMode(desktop))) modes.push_back(desktop);
        }
        return modes.empty() ? Result::Fail : Result::Ok;
    }

    Result CheckDeviceMultiSampleType(Format format, bool, int samples) override {
        // No multisampling and the non-maskable type are always accepted. D24S8 is checked against
        // the depth list, and every other format against the colour list.
        if (samples == MULTISAMPLE_NONE || samples == MULTISAMPLE_NONMASKABLE) return Result::Ok;
        const auto& list = format == Format::D24S8 ? depthSamples : colourSamples;
        return std::find(list.begin(), list.end(), samples) != list.end() ? Result::Ok
                                                                          : Result::NotAvailable;
    }

    // The window must have been created with OpenGL support, for example by CreateGraphicsWindow.
    // Both the colour and depth buffers must support the requested sample count. The new context
    // passes to GlDevice. If Start fails, the device is released and its destructor deletes the
    // context.
    Result CreateDevice(WindowHandle window, unsigned, PresentParameters& params,
                        DevicePtr& device) override {
        device.reset();
        if (window == nullptr || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
            return Result::InvalidCall;
        if (!coreProfile) return Result::NotAvailable;
        if (Failed(CheckDeviceMultiSampleType(params.backBufferFormat, params.windowed,
                                              params.multiSampleType)) ||
            Failed(
                CheckDeviceMultiSampleType(Format::D24S8, params.windowed, params.multiSampleType)))
            return Result::InvalidCall;
        RequestCoreContext();
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) return Result::NotAvailable;
        auto gl = std::make_shared<GlDevice>(window, context, params);
        Result r = gl->Start();
        if (Failed(r)) return r;
        device = gl;
        return Result::Ok;
    }

private:
    // A hidden window and context tell whether 3.3 core is there and which
    // sample counts it offers.
    void Probe() {
        SDL_Window* window =
            SDL_CreateWindow("probe", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window == nullptr) return;
        // Set as soon as the window exists, even if creating the context then fails.
        probed = true;
        SDL_GLContext previous = SDL_GL_GetCurrentContext();
        SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
        RequestCoreContext();
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context != nullptr) {
            coreProfile = epoxy_is_desktop_gl() && epoxy_gl_version() >= 33;
            if (coreProfile) {
                colourSamples = SampleCounts(GL_RGBA8);
                depthSamples = SampleCounts(GL_DEPTH24_STENCIL8);
            }
            SDL_GL_MakeCurrent(window, nullptr);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(window);
        // Restores whichever context was current before the probe.
        if (previous != nullptr) SDL_GL_MakeCurrent(previousWindow, previous);
    }

    bool videoStarted = false;
    bool probed = false;
    bool coreProfile = false;
    std::vector<int> colourSamples;
    std::vector<int> depthSamples;
};

}  // namespace

std::shared_ptr<GraphicsSystem> CreateOpenGLGraphicsSystem() {
    auto system = std::make_shared<GlSystem>();
    if (!system->Started()) return nullptr;
    return system;
}

// Each successful call holds one reference on the SDL video subsystem, which DestroyGraphicsWindow
// releases. A failed call gives its reference back immediately.
WindowHandle CreateGraphicsWindow(const char* title, int width, int height, bool hidden) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    RequestCoreContext();
    Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, flags);
    if (window == nullptr) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return window;
}

void DestroyGraphicsWindow(WindowHandle window) {
    if (window == nullptr) return;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace Platform

namespace Platform {

namespace {
// Atomic, so an exit code can be posted from a thread other than the one that reads it.
std::atomic<int> postedExitCode{0};
}  // namespace

// Stores the code before pushing SDL_QUIT, so whoever handles the event finds it already set.
void PostQuitMessage(int exitCode) {
    postedExitCode = exitCode;
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

int TakePostedExitCode() {
    // The exchange resets the code to 0, so a second take returns 0.
    return postedExitCode.exchange(0);
}

void SetWindowSize(WindowHandle window, int width, int height) {
    FitWindowOnDisplay(window, width, height);
}

}  // namespace Platform
