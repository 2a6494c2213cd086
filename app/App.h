#pragma once
// The application: the main window, its message pump and what the window
// hears from the system (power changes, requests of later copies of the game
// to come to the front). One instance, reached through App::Get.
#include <memory>
#include <string>

#include "platform/Power.h"
#include "platform/SingleInstance.h"
#include "platform/Window.h"

namespace GameLogicView {

class App {
public:
    static constexpr int kWindowWidth = 640;
    static constexpr int kWindowHeight = 480;

    // Returns the one App, making it on the first call; null when it cannot
    // be made. `instance` is this copy's single-instance guard (may be null);
    // once the window is open, later copies reach the window through it.
    static App* Create(const std::string& className, Platform::SingleInstance* instance,
                       Platform::PowerWatch powerWatch = Platform::PowerWatch());
    static App* Get();
    // Closes the window and deletes the App.
    static void Destroy();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Opens the main window (able to take an OpenGL context) and starts
    // answering later copies. On failure logs "Windows Initialization
    // Failed??" and returns false.
    bool CreateMainWindow(const std::string& title);

    // Handles every waiting message without waiting; false once the quit
    // message (a closed window, SIGINT or SIGTERM) has been handled.
    bool PumpMessages();
    // What the window does with one message.
    void WindowProc(const SDL_Event& event);
    // Delivers a power notice to the game: a suspend and a resume at once, a
    // power-status change through the event queue.
    void OnPowerSignal(Platform::PowerSignal signal);

    Platform::Window* GetWindow() const { return window.get(); }
    // What the program returns: the code posted with the quit message that
    // ended the main loop (0 for a closed window or a signal).
    int GetExitCode() const { return exitCode; }
    const std::string& GetClassName() const { return className; }

private:
    App(const std::string& className, Platform::SingleInstance* instance,
        Platform::PowerWatch powerWatch);
    ~App();

    void HideCursor();

    std::unique_ptr<Platform::Window> window;
    Platform::SingleInstance* instance;
    std::string className;
    Platform::PowerWatch powerWatch;
    int exitCode = 0;
};

// True when this process may run; otherwise the running copy has been asked
// to show its window.
bool CheckSingleInstance(Platform::SingleInstance& instance);

}  // namespace GameLogicView
