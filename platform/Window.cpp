#include "platform/Window.h"

#include <dlfcn.h>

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

void Window::Raise() {
    SDL_ShowWindow(handle);
    SDL_RestoreWindow(handle);
    SDL_RaiseWindow(handle);
}

void Window::HideCursor() {
    SDL_ShowCursor(SDL_DISABLE);
}

}  // namespace Platform
