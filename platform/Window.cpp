#include "platform/Window.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Keeps the OpenGL loader that SDL opened for the window mapped until the
// process ends. Drivers leave allocations behind that only the loader still
// reaches; unloading it at shutdown frees nothing and turns them into leaks.
void PinOpenGlLoader() {
    for (const char* library : {"libEGL.so.1", "libGL.so.1"}) {
        if (void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
            dlclose(handle);
        }
    }
}

}  // namespace

SDL_Rect PlaceWindow(int width, int height, const SDL_Rect& area, const WindowFrame& frame) {
    SDL_Rect place{0, 0, std::max(width, 1), std::max(height, 1)};
    const int roomWidth = area.w - frame.left - frame.right;
    const int roomHeight = area.h - frame.top - frame.bottom;
    if (roomWidth > 0 && roomHeight > 0) {
        const double scale = std::min({1.0, static_cast<double>(roomWidth) / place.w,
                                       static_cast<double>(roomHeight) / place.h});
        // The side that sets the scale must come out at its room exactly.
        place.w = std::clamp(static_cast<int>(std::floor(place.w * scale + 1e-6)), 1, roomWidth);
        place.h = std::clamp(static_cast<int>(std::floor(place.h * scale + 1e-6)), 1, roomHeight);
    }
    const int outerWidth = place.w + frame.left + frame.right;
    const int outerHeight = place.h + frame.top + frame.bottom;
    place.x = area.x + (area.w - outerWidth) / 2 + frame.left;
    place.y = area.y + (area.h - outerHeight) / 2 + frame.top;
    return place;
}

void FitWindowOnDisplay(SDL_Window* window, int width, int height) {
    if (window == nullptr) return;
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 &&
        SDL_GetDisplayBounds(display, &area) != 0) {
        SDL_SetWindowSize(window, width, height);
        return;
    }
    WindowFrame frame;
    // Without a window manager, or before it has framed the window, there is
    // no frame to allow for.
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0) {
        frame = WindowFrame();
    }
    const SDL_Rect place = PlaceWindow(width, height, area, frame);
    SDL_SetWindowSize(window, place.w, place.h);
    SDL_SetWindowPosition(window, place.x, place.y);
}

std::unique_ptr<Window> Window::Create(const std::string& title, int width, int height,
                                       uint32_t flags, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    if (flags & SDL_WINDOW_OPENGL) PinOpenGlLoader();
    FitWindowOnDisplay(window, width, height);
    return std::unique_ptr<Window>(new Window(window));
}

Window::Window(SDL_Window* window) : handle(window) {}

Window::~Window() {
    SDL_DestroyWindow(handle);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

uint32_t Window::GetId() const {
    return SDL_GetWindowID(handle);
}

SDL_Point Window::GetSize() const {
    SDL_Point size{0, 0};
    SDL_GetWindowSize(handle, &size.x, &size.y);
    return size;
}

void Window::Raise() {
    SDL_ShowWindow(handle);
    SDL_RestoreWindow(handle);
    SDL_RaiseWindow(handle);
}

void Window::HideCursor() {
    SDL_ShowCursor(SDL_DISABLE);
}

}  // namespace Platform
