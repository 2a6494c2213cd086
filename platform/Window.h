#pragma once
// The game's main window on SDL. The graphics layer draws into it through
// GetHandle(); a window made with SDL_WINDOW_OPENGL can take an OpenGL
// context.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

class Window {
public:
    // Starts SDL's video and event handling and opens a window in the middle
    // of the screen. Null on failure, with SDL's reason in `error`.
    static std::unique_ptr<Window> Create(const std::string& title, int width, int height,
                                          uint32_t flags, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* GetHandle() const { return handle; }
    uint32_t GetId() const;
    // Shows the window if hidden or minimised and puts it in front.
    void Raise();
    // The game draws its own cursor.
    void HideCursor();

private:
    explicit Window(SDL_Window* window);

    SDL_Window* handle = nullptr;
};

// Handles every waiting event without waiting for more. Returns false as soon
// as the quit event has been handled (a closed window or SIGINT/SIGTERM);
// events behind it stay queued. True when the queue is empty.
template <class Handler>
bool PumpMessages(Handler&& handle) {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        handle(event);
        if (event.type == SDL_QUIT) return false;
    }
    return true;
}

}  // namespace Platform
