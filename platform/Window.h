#pragma once
// The game's main window on SDL. The graphics layer draws into it through
// GetHandle(); a window made with SDL_WINDOW_OPENGL can take an OpenGL
// context.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

// The window manager's frame around a window's drawing area, in pixels.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where a window whose drawing area is asked for at `width` x `height` goes in
// a display's usable `area`: shrunk, keeping its shape, until the drawing
// area and its `frame` fit, then centred there with its frame. The result is
// the drawing area's place and size. An area with no room leaves the size as
// asked and centres it.
SDL_Rect PlaceWindow(int width, int height, const SDL_Rect& area, const WindowFrame& frame);

// Gives the window a drawing area of `width` x `height` (less when that does
// not fit) and centres it in the usable area of the display it is on.
void FitWindowOnDisplay(SDL_Window* window, int width, int height);

class Window {
public:
    // Starts SDL's video and event handling and opens a window of that size
    // in the middle of the display, shrunk to fit when the display is
    // smaller. Null on failure, with SDL's reason in `error`.
    static std::unique_ptr<Window> Create(const std::string& title, int width, int height,
                                          uint32_t flags, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* GetHandle() const { return handle; }
    uint32_t GetId() const;
    // The drawing area's size as it is now: it follows every display mode
    // the game switches to and a window manager that shrinks the window.
    SDL_Point GetSize() const;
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
