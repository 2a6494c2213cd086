/*
 * Holds the process's one App in a file-local pointer, opens the SDL window and runs the message
 * pump. Each PumpMessages call first raises the window when another copy has asked for it. It then
 * delivers the power signals polled at the current tick and finally hands each SDL event to
 * WindowProc. WindowProc records the posted exit code on SDL_QUIT and forwards every event to the
 * current Input. Suspend and resume notices are triggered at once, while power-status changes are
 * queued.
 */
#include "app/App.h"

#include <new>

#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "input/Input.h"
#include "platform/gfx/OpenGLGraphics.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {
App* theApp = nullptr;
}  // namespace

App* App::Create(const std::string& className, Platform::SingleInstance* instance,
                 Platform::PowerWatch powerWatch) {
    if (theApp == nullptr) {
        // With nothrow new an allocation failure leaves theApp null, so Create returns null and a
        // later call tries again.
        theApp = new (std::nothrow) App(className, instance, std::move(powerWatch));
    }
    return theApp;
}

App* App::Get() {
    return theApp;
}

void App::Destroy() {
    // Deleting a null pointer does nothing, so Destroy may run more than once.
    delete theApp;
    theApp = nullptr;
}

App::App(const std::string& name, Platform::SingleInstance* guard, Platform::PowerWatch watch)
    : instance(guard), className(name), powerWatch(std::move(watch)) {
    // A code left over from an earlier window of this process is not ours.
    Platform::TakePostedExitCode();
}

App::~App() = default;

bool App::CreateMainWindow(const std::string& title) {
    std::string error;
    window = Platform::Window::Create(title, kWindowWidth, kWindowHeight, SDL_WINDOW_OPENGL, error);
    if (window == nullptr) {
        Utility::GfxLog().Write(Utility::LOG_ERROR, "Windows Initialization Failed??");
        Utility::GfxLog().Write(Utility::LOG_ERROR, "App::CreateMainWindow: %s", error.c_str());
        return false;
    }
    HideCursor();
    // Only the copy that holds the lock starts listening. A failed Listen only logs a warning, and
    // the window still counts as created.
    if (instance != nullptr && instance->HoldsLock() && !instance->Listen()) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "App::CreateMainWindow: Later copies cannot reach this one: %s",
                                instance->GetError().c_str());
    }
    return true;
}

bool App::PumpMessages() {
    if (instance != nullptr && instance->TakeRaiseRequests() && window != nullptr) {
        window->Raise();
    }
    for (Platform::PowerSignal signal : powerWatch.Poll(static_cast<int64_t>(SDL_GetTicks64()))) {
        OnPowerSignal(signal);
    }
    return Platform::PumpMessages([this](const SDL_Event& event) { WindowProc(event); });
}

void App::WindowProc(const SDL_Event& event) {
    // The exit code is taken only on SDL_QUIT, so GetExitCode reflects the quit that ended the
    // loop.
    if (event.type == SDL_QUIT) exitCode = Platform::TakePostedExitCode();
    if (Input::Input* input = Input::Input::Current()) input->OnSystemEvent(event);
    // The game draws its own cursor; the system's stays hidden over the window.
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_ENTER) {
        HideCursor();
    }
}

void App::OnPowerSignal(Platform::PowerSignal signal) {
    using namespace EventTypes;
    EventSystem::EventManager& events = EventSystem::EventManager::Get();
    switch (signal) {
        case Platform::PowerSignal::Suspend:
            events.TriggerEvent(EventPowerSuspend());
            break;
        case Platform::PowerSignal::ResumeCritical:
            events.TriggerEvent(EventPowerSuspendResume(1));
            break;
        case Platform::PowerSignal::ResumeSuspend:
            events.TriggerEvent(EventPowerSuspendResume(0));
            break;
        case Platform::PowerSignal::StatusChange:
            EventSystem::SafeQueueEvent(new EventPowerUpdate());
            break;
    }
    HideCursor();
}

void App::HideCursor() {
    if (window != nullptr) window->HideCursor();
}

bool CheckSingleInstance(Platform::SingleInstance& instance) {
    // An error text is logged even when the process may run, and mayRun is returned either way.
    const bool mayRun = instance.Check();
    if (!instance.GetError().empty()) {
        Utility::GfxLog().Write(Utility::LOG_WARNING, "CheckSingleInstance: %s",
                                instance.GetError().c_str());
    }
    return mayRun;
}

}  // namespace GameLogicView
