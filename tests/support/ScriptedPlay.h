#pragma once
// Scripted play: the game as a player starts it (the real App window,
// GameRunner, VumbaGameLogic and HumanGameView with the shipped Config/) on
// SDL's offscreen driver, driven frame by frame from a test. Input goes in as
// SDL events through the App's message pump; the frame comes back with
// glReadPixels; the logic's state is read directly.
//
// Run from the repository root (every vumba_gtest is). An executable that
// uses it links vumba_app and turns leak checking off (Mesa's llvmpipe keeps
// two blocks the checker cannot place): see tests/gameviews/CMakeLists.txt.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "app/App.h"
#include "app/GameRunner.h"
#include "app/core/GlobalGameState.h"
#include "events/EventManager.h"
#include "gamelogic/Actor.h"
#include "gamelogic/VumbaGameLogic.h"
#include "gameviews/HumanGameView.h"
#include "platform/gfx/ImageFile.h"

namespace TestSupport {

class ScriptedPlay {
public:
    struct Options {
        // [MISC] opscreen: false starts a single-player game at once.
        bool behindMenu = false;
        int width = 320;
        int height = 240;
        // The start menu's level choice (0 to 4) and the option that spares
        // a new player the tutorial.
        std::uint8_t level = 0;
        bool skipTutorial = false;
        // Extra "key = value" lines for sections of the shipped Config.ini,
        // as {section, line}; they go in front of the section's own keys, so
        // they win.
        std::vector<std::pair<std::string, std::string>> configLines;
    };

    ScriptedPlay() : ScriptedPlay(Options()) {}
    explicit ScriptedPlay(const Options& options) {
        using namespace GameLogicView;
        GlobalGameState::Destroy();
        UserSettings& user = GlobalGameState::Instance()->GetUserSettings();
        user.width = static_cast<unsigned>(options.width);
        user.height = static_cast<unsigned>(options.height);
        user.antialiasing = 0;
        user.skiptutorial = options.skipTutorial;
        GlobalGameState::Instance()->ApplyOptionFlags();
        GlobalGameState::Instance()->SetFlag(FLAG_LEVEL, options.level);
        configPath = WriteConfig(options);

        app = App::Create("vumba-scripted", nullptr);
        if (app == nullptr || !app->CreateMainWindow("Vumba")) return;
        runner = std::make_unique<GameRunner>(GameRunner::ReadPerfSetting(configPath));
        HumanViewOptions viewOptions;
        viewOptions.configPath = configPath;
        runner->CreateGame(*app, viewOptions);
        view = std::dynamic_pointer_cast<HumanGameView>(runner->GetView());
    }

    ~ScriptedPlay() {
        view.reset();
        runner.reset();  // the human view goes with the runner
        GameLogicView::App::Destroy();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
        GameLogicView::GlobalGameState::Destroy();
        std::remove(configPath.c_str());
    }

    ScriptedPlay(const ScriptedPlay&) = delete;
    ScriptedPlay& operator=(const ScriptedPlay&) = delete;

    bool IsUp() const { return view != nullptr; }

    // One pass of the main loop with a fixed frame time: the window's
    // messages, then the frame. False once the quit message was seen.
    bool Frame(int ms = 16) {
        const bool running = app->PumpMessages();
        runner->Frame(ms);
        return running;
    }
    void Frames(int count, int ms = 16) {
        for (int i = 0; i < count; ++i) Frame(ms);
    }
    // Runs frames until `done` holds or `limit` frames have passed.
    template <class Condition>
    bool FramesUntil(Condition done, int limit, int ms = 16) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(ms);
        }
        return done();
    }
    // A frame of `ms` that also takes `ms` or more of real time, so the game
    // keeps time with another copy of it and with their silence limits.
    bool PacedFrame(int ms = 16) {
        const auto start = std::chrono::steady_clock::now();
        const bool running = Frame(ms);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
        return running;
    }
    // Paced frames until `done` holds or the patience (real time) ran out.
    template <class Condition>
    bool PacedUntil(Condition done, std::chrono::seconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (done()) return true;
            PacedFrame();
        }
        return done();
    }

    // ---- input, as the window would deliver it ----
    void Key(SDL_Scancode scancode, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
        event.key.windowID = WindowId();
        SDL_PushEvent(&event);
    }
    void MouseMove(int dx, int dy) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.xrel = dx;
        event.motion.yrel = dy;
        event.motion.windowID = WindowId();
        SDL_PushEvent(&event);
    }
    void MouseButton(uint8_t button, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.windowID = WindowId();
        SDL_PushEvent(&event);
    }
    // Down for one frame, then up for one frame.
    void Tap(SDL_Scancode scancode) {
        Key(scancode, true);
        Frame();
        Key(scancode, false);
        Frame();
    }

    // ---- what can be seen ----
    // The last presented frame, RGBA rows from the top; empty on failure.
    std::vector<uint8_t> ReadFrame(int& width, int& height) const {
        std::vector<uint8_t> pixels;
        width = height = 0;
        Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
        if (engine == nullptr || engine->GetCore() == nullptr || !engine->GetCore()->GetDevice()) {
            return pixels;
        }
        if (!Platform::Succeeded(
                engine->GetCore()->GetDevice()->ReadBackBuffer(pixels, width, height))) {
            pixels.clear();
        }
        return pixels;
    }
    bool SaveFrame(const std::string& path) const {
        int width = 0, height = 0;
        const std::vector<uint8_t> pixels = ReadFrame(width, height);
        return !pixels.empty() && Platform::WritePngFile(path, pixels, width, height);
    }

    GameLogicView::HumanGameView& View() const { return *view; }
    GameLogicView::GameRunner& Runner() const { return *runner; }
    GameLogicView::VumbaGameLogic* Logic() const {
        return dynamic_cast<GameLogicView::VumbaGameLogic*>(runner->GetLogic().get());
    }
    std::shared_ptr<Gfx::Camera> Camera() const {
        Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
        return screen != nullptr ? screen->GetActiveCamera() : nullptr;
    }
    // The local player's actor in the logic; empty before the game has one.
    GameLogicView::ActorPtr LocalActor() const {
        const uint16_t id = view->GetLocalPlayerId();
        GameLogicView::VumbaGameLogic* logic = Logic();
        if (id == GameLogicView::HumanGameView::kNoPlayer || logic == nullptr) return nullptr;
        return logic->GetActor(id);
    }
    // Frames until the game runs and the local player exists.
    bool WaitForLocalPlayer(int limit = 200) {
        return FramesUntil([this] { return view->IsGameRunning() && LocalActor() != nullptr; },
                           limit);
    }

private:
    uint32_t WindowId() const { return app && app->GetWindow() ? app->GetWindow()->GetId() : 0; }

    static std::string WriteConfig(const Options& options) {
        std::ifstream in("Config/Config.ini");
        std::stringstream text;
        std::string line;
        std::vector<std::pair<std::string, std::string>> lines = options.configLines;
        lines.emplace_back("MISC", std::string("opscreen = ") + (options.behindMenu ? "1" : "0"));
        std::vector<bool> written(lines.size(), false);
        while (std::getline(in, line)) {
            text << line << "\n";
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (line == "[" + lines[i].first + "]") {
                    text << lines[i].second << "\n";
                    written[i] = true;
                }
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!written[i]) text << "[" << lines[i].first << "]\n" << lines[i].second << "\n";
        }
        const std::string path = ::testing::TempDir() + "scripted-config-" +
                                 std::to_string(reinterpret_cast<std::uintptr_t>(&options)) +
                                 ".ini";
        std::ofstream(path) << text.str();
        return path;
    }

    std::string configPath;
    GameLogicView::App* app = nullptr;
    std::unique_ptr<GameLogicView::GameRunner> runner;
    std::shared_ptr<GameLogicView::HumanGameView> view;
};

}  // namespace TestSupport
