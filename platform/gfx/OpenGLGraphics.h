#pragma once
// The OpenGL 3.3 core backend on SDL2 windows, and the window helper.
#include <memory>

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

// The graphics system of the machine's OpenGL driver; empty when SDL's video
// cannot start. A driver without OpenGL 3.3 core still answers, reporting
// pixel shader 1.x capabilities.
std::shared_ptr<GraphicsSystem> CreateOpenGLGraphicsSystem();

// A window that can carry the OpenGL device; empty when SDL cannot make one.
// Call DestroyGraphicsWindow to close it.
WindowHandle CreateGraphicsWindow(const char* title, int width, int height, bool hidden);
void DestroyGraphicsWindow(WindowHandle window);

}  // namespace Platform

namespace Platform {

// Posts SDL's quit event with the exit code the program ends with; the main
// loop ends when it takes it.
void PostQuitMessage(int exitCode = 0);
// The exit code of the last quit message posted, reset to 0. The window's
// message handler takes it with the quit event; a quit that nobody posted (a
// closed window, SIGINT, SIGTERM) finds 0.
int TakePostedExitCode();

// Resizes a window's client area (shrunk to fit when the display is smaller)
// and centres it on its display; nothing for a null window.
void SetWindowSize(WindowHandle window, int width, int height);

}  // namespace Platform
