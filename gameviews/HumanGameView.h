#pragma once
// The local player's view of the game. GameRunner makes it once and attaches
// it to every logic it runs.
//
// Its constructor brings the presentation up in a fixed order: the graphics
// engine and the loading assets, a first loading frame, the game's assets,
// audio and music, input, its listeners, the game screen; then it asks the
// logic for the first game ([MISC] opscreen). Each game's view is set up by
// "LtVInitializeGameView" and torn down by ClearGame. Every frame the logic
// calls VOnUpdate (audio, input, the view's processes) and the main loop
// calls VOnRender (the screens, bottom to top, then the frame is drawn).
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_d3d9core.h"
#include "Screens/IScreen.h"
#include "app/core/BatteryInfo.h"
#include "events/EventRegistry.h"
#include "gamelogic/IGameView.h"
#include "gameviews/EffectEventHandler.h"
#include "platform/Window.h"
#include "processes/ProcessManager.h"

namespace Audio {
class AudioMan;
class MusicMan;
}  // namespace Audio

namespace Input {
class Input;
class MouseCursor;
}  // namespace Input

namespace GameLogicView {

class CueManager;
class GameScreen;
class HudScreen;
class IViewHud;
class SceneViews;
class ScreenFlow;
class SpeechBubbleMan;
class ViewFlagMan;

// What the view is built with besides its window.
struct HumanViewOptions {
    std::string configPath = "Config/Config.ini";
    // The graphics device's machine services (tests run on the null backend).
    Gfx::CoreServices graphics = Gfx::DefaultCoreServices();
};

class HumanGameView : public IGameView {
public:
    static constexpr const char* kConfigPath = "Config/Config.ini";
    static constexpr uint16_t kNoPlayer = 0xFFFF;
    static constexpr uint8_t kNoTeam = 0xFF;
    static constexpr int kRenderMs = 16;
    static constexpr uint32_t kTeamVictoryDelayMs = 10000;
    // What the program returns after the player left it through the menus.
    static constexpr int kQuitExitCode = 18;
    // The message of a graphics driver without OpenGL 3.3 core.
    static constexpr const char* kHardwareTitle = "Hardware does not meet requirements";
    static constexpr const char* kHardwareText =
        "Vumba requires a graphics chipset with support for OpenGL 3.3. Unfortunately, this "
        "system does not support OpenGL 3.3. The graphics driver or chipset must be upgraded "
        "to play Vumba. The game will now terminate.";

    // `window` is the main window the view draws into (null in tests).
    explicit HumanGameView(Platform::Window* window, HumanViewOptions options = HumanViewOptions());
    ~HumanGameView() override;
    HumanGameView(const HumanGameView&) = delete;
    HumanGameView& operator=(const HumanGameView&) = delete;

    void OnAttach() override {}
    void VOnUpdate(int ms) override;
    void VOnRender(int ms) override;

    // Tears the current game's view down; `quit` shows the closing screen and
    // ends the program, otherwise a loading screen waits for the next game.
    void ClearGame(bool quit);
    // The same without touching the screens: the menus stay while the game
    // behind them goes.
    void ClearGameView();
    bool StartAudio();

    // The screen stack, bottom first.
    void PushScreen(IScreenPtr screen);
    // Always false, so a handler can return its result.
    bool PopScreen();
    const std::vector<IScreenPtr>& GetScreens() const { return screens; }

    // Listeners that live as long as the view.
    bool OnInputEvent(const EventSystem::IEvent& event);
    bool OnMouseMove(const EventSystem::IEvent& event);
    bool OnInitializeGameView(const EventSystem::IEvent& event);
    bool OnCloseScreen(const EventSystem::IEvent& event);
    bool OnOpenScreen(const EventSystem::IEvent& event);
    bool OnSpawnInGameMenu(const EventSystem::IEvent& event);
    bool OnTeamVictory(const EventSystem::IEvent& event);
    bool OnStartGame(const EventSystem::IEvent& event);
    bool OnKeepPlaying(const EventSystem::IEvent& event);
    bool OnPowerSuspend(const EventSystem::IEvent& event);
    bool OnPowerSuspendResume(const EventSystem::IEvent& event);
    // Starts a query of the battery display's BatteryInfo, when there is one.
    bool OnPowerUpdate(const EventSystem::IEvent& event);
    // Listeners of one game.
    bool OnCreateActor(const EventSystem::IEvent& event);
    bool OnDeleteActor(const EventSystem::IEvent& event);
    bool OnJoinConfirmed(const EventSystem::IEvent& event);
    bool OnFlagEvent(const EventSystem::IEvent& event);
    bool OnCapPtCreated(const EventSystem::IEvent& event);

    uint16_t GetLocalPlayerId() const { return localPlayerId; }
    uint8_t GetLocalTeam() const { return localTeam; }
    // The same, readable without a view.
    static uint16_t LocalPlayerId();
    static uint8_t LocalTeam();

    Input::Input* GetInput() const { return input.get(); }
    Audio::AudioMan* GetAudio() const { return audio.get(); }
    Audio::MusicMan* GetMusic() const { return music.get(); }
    ProcessSystem::ProcessManager& GetProcessManager() { return processManager; }
    Platform::Window* GetWindow() const { return window; }
    // The window's drawing area in pixels, asked afresh on every call: the
    // drawn cursor moves by the mouse's motion divided by it, so after a new
    // display mode (Options, F11/F12) or a window the window manager shrank
    // it moves as in a game started at that size. Without a window to ask,
    // the user's settings stand in; never 0.
    SDL_Point GetScreenSize() const;
    int GetScreenWidth() const { return GetScreenSize().x; }
    int GetScreenHeight() const { return GetScreenSize().y; }
    bool IsGameRunning() const { return gameRunning; }
    bool IsMenuMode() const { return menuMode; }
    bool IsGameViewReady() const { return gameViewReady; }
    bool IsInGameMenuOpen() const { return inGameMenuOpen; }
    // The HUD of the game being played; null without one.
    HudScreen* GetHud() const { return hud.get(); }
    void SetInGameMenuOpen(bool open) { inGameMenuOpen = open; }

    // The managers of the current game; null (or empty) outside a game and
    // where the game has none (no cues or bubbles behind the main menu).
    SceneViews* GetScene() const { return scene.get(); }
    CueManager* GetCues() const { return cues.get(); }
    ViewFlagMan* GetFlagMan() const { return flagMan.get(); }
    SpeechBubbleMan* GetSpeechBubbles() const { return bubbles.get(); }
    EffectEventHandler& GetEffects() { return effects; }
    // The HUD screen's side that the scene talks to; null without a HUD.
    IViewHud* GetViewHud() const;
    // Hides the cues and the speech bubbles (the in-game menu opens) or shows
    // them again.
    void HideGameTexts();
    void ShowGameTexts();

    // The battery display's reading, which power changes refresh.
    void SetBatteryInfo(std::shared_ptr<Utility::BatteryInfo> info) { battery = std::move(info); }

private:
    void StartGraphics();
    void RegisterListeners();
    void RegisterActorListeners();
    void SetLocalPlayer(uint16_t id, uint8_t team);
    // The per-game managers of the view, made by OnInitializeGameView and
    // deleted by ClearGame.
    void CreateGameManagers();
    void DeleteGameManagers();
    void CreateSkyBox();
    void SetActiveCamera(int tag);
    void CaptureMouseOnFullScreen();
    void UpdateAudio();

    Platform::Window* window;
    HumanViewOptions options;

    ProcessSystem::ProcessManager processManager;
    EventSystem::EventRegistry listeners;
    EventSystem::EventRegistry gameListeners;
    std::shared_ptr<Input::Input> input;
    Input::MouseCursor* cursor = nullptr;
    bool wasWindowed = false;
    std::vector<IScreenPtr> screens;
    std::shared_ptr<HudScreen> hud;  // empty without a HUD (and behind the menu)
    std::shared_ptr<GameScreen> gameScreen;

    // The menu flow: spawn requests and game over.
    std::unique_ptr<ScreenFlow> flow;
    bool inGameMenuOpen = false;
    bool gameRunning = false;
    bool menuMode = false;
    bool gameViewReady = false;
    bool firstInit = true;

    // Per-game managers, each null outside a game (made in CreateGameManagers,
    // deleted in DeleteGameManagers). The scene holds the actor, player and
    // block managers and, behind the main menu, the backdrop camera.
    std::unique_ptr<SceneViews> scene;
    std::unique_ptr<ViewFlagMan> flagMan;
    std::unique_ptr<SpeechBubbleMan> bubbles;
    std::unique_ptr<CueManager> cues;

    std::shared_ptr<Audio::AudioMan> audio;
    std::shared_ptr<Audio::MusicMan> music;
    EffectEventHandler effects;

    uint16_t localPlayerId = kNoPlayer;
    uint8_t localTeam = kNoTeam;
    bool joined = false;
    // Particle effects the view started itself in this game (capture points).
    std::list<int32_t> viewParticleEffects;

    std::shared_ptr<Utility::BatteryInfo> battery;
};

}  // namespace GameLogicView
