/*
 * Runs the local player's view. The constructor brings up graphics, draws a loading frame, loads
 * assets, audio and input, pushes the game screen and asks the logic to initialize. Each frame,
 * VOnUpdate feeds audio, text, input and processes, and VOnRender updates the screen stack from
 * bottom to top before drawing; input goes to the stack from top to bottom. OnInitializeGameView
 * builds the per-game effects, screens, actor listeners and scene managers, OnStartGame drops the
 * loading screen, and ClearGameView tears all of it down. The local player and team are kept both
 * in members and in file-level mirrors.
 */
#include "gameviews/HumanGameView.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "Audio/AudioMan.h"
#include "Audio/MusicMan.h"
#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobjactor.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_particleman.h"
#include "Gfx/gfx_spatial.h"
#include "Gfx/gfx_stateman.h"
#include "INI/IniFile.h"
#include "Screens/DummyScreen.h"
#include "Screens/GameScreen.h"
#include "Screens/HudScreen.h"
#include "Screens/InGameMenu.h"
#include "Screens/LoadingScreen.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/ScreenFlow.h"
#include "app/core/GlobalGameState.h"
#include "app/core/PerfMon.h"
#include "events/ActorEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/ViewEvents.h"
#include "gamelogic/ActorTypes.h"
#include "gameviews/CueManager.h"
#include "gameviews/SceneViews.h"
#include "gameviews/SpeechBubbleMan.h"
#include "gameviews/TextMan.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewActorMan.h"
#include "gameviews/ViewAssets.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewFlagMan.h"
#include "gameviews/ViewHud.h"
#include "gameviews/ViewParticles.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewPlayerMan.h"
#include "input/Input.h"
#include "input/MouseCursor.h"
#include "processes/FunctorProcess.h"
#include "processes/WaitProcess.h"
#include "util/Console.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

using EventSystem::BindHandler;
using EventSystem::IEvent;

namespace {

// Graphics sets load in two stages: the loading set in StartGraphics and the game set after the
// first loading frame.
constexpr const char* kLoadingAssets = "Config/Graphics/gfxLoadingAssets.ini";
constexpr const char* kLoadingStates = "Config/Graphics/gfxObjStatesLoading.ini";
constexpr const char* kGameAssets = "Config/Graphics/gfxGameAssets.ini";
constexpr const char* kGameStates = "Config/Graphics/gfxObjStates.ini";
constexpr const char* kHudPath = "Config/hud.ini";

// The sparks over a capture point of team 0 and team 1, three of them.
constexpr int kAngelCapPtEffect = 8;
constexpr int kDemonCapPtEffect = 7;
const Geometry::Vector3 kCapPtDirections[] = {
    {0.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 0.3f}, {-0.5f, 1.0f, -0.3f}};

// The cameras of a game (following the local player) and of the menus.
constexpr int kGameCamera = 0;
constexpr int kMenuCamera = 2;

// The sky box's drawing state: effect 2, model 6, textures 9 to 14.
constexpr int kSkyEffect = 2;
constexpr int kSkyModel = 6;
const std::vector<int> kSkyTextures = {9, 10, 11, 12, 13, 14};

// Copies written by SetLocalPlayer and read by LocalPlayerId and LocalTeam; LocalTeam is called
// from a bubble callback that captures nothing.
uint16_t localPlayerMirror = HumanGameView::kNoPlayer;
uint8_t localTeamMirror = HumanGameView::kNoTeam;

// Callers treat a null result as an event without usable data.
template <class Data>
const Data* DataOf(const IEvent& event) {
    return event.GetDataAs<Data>();
}

Gfx::DrawScreen* Screen() {
    return Gfx::DrawScreen::Instance();
}

// Null when there is no draw screen or spatial, so every caller checks before use.
Gfx::ParticleMan* Particles() {
    Gfx::DrawScreen* screen = Screen();
    return screen != nullptr && screen->GetSpatial() != nullptr
               ? screen->GetSpatial()->GetParticleMan()
               : nullptr;
}

}  // namespace

// Graphics and the loading assets come first so that a loading frame can be drawn, and the
// listeners are bound before the initialize request is queued, so the view-initialize handler is
// already in place.
HumanGameView::HumanGameView(Platform::Window* mainWindow, HumanViewOptions viewOptions)
    : window(mainWindow), options(std::move(viewOptions)) {
    // The mirrors hold the no-player values before any game starts.
    SetLocalPlayer(kNoPlayer, kNoTeam);
    StartGraphics();

    const Utility::IniFile config(options.configPath);
    if (window != nullptr) window->HideCursor();

    Input::MouseCursor::SetIniPath(options.configPath);
    Input::MouseCursor::Create();

    // One loading frame while the game's assets load.
    PushScreen(std::make_shared<LoadingScreen>());
    // One update and one render draw the loading screen before the game assets load.
    if (Gfx::DrawScreen* screen = Screen()) screen->Update(kRenderMs);
    VOnRender(kRenderMs);
    PopScreen();

    LoadGraphicsAssets(kGameAssets);
    LoadObjectStates(kGameStates);
    // The interface layer shares these templates.
    if (Gfx::ParticleMan* particles = Particles()) {
        particles->LoadParticleData(Gfx::ParticleMan::kSystemsFile, Gfx::ParticleMan::kEffectsFile);
    }

    StartAudio();
    audio->LoadResources([](float) {});

    input = std::make_shared<Input::Input>();
    input->InitDevices(window != nullptr ? window->GetHandle() : nullptr);
    cursor = Input::MouseCursor::Get();
    if (cursor != nullptr) {
        // Cursor starts at 0.5, 0.4 in window fractions.
        cursor->x = 0.5f;
        cursor->y = 0.4f;
    }

    RegisterListeners();

    gameScreen = std::make_shared<GameScreen>(this);
    PushScreen(gameScreen);

    // opscreen defaults to true when missing; false puts a loading screen over the game screen and
    // sends 0 instead of 1 to the logic.
    bool behindMenu = true;
    config.GetValue("MISC", "opscreen", behindMenu);
    if (!behindMenu) PushScreen(std::make_shared<LoadingScreen>());
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateInitializeGameLogic(behindMenu ? 1 : 0));

    TextMan::Instance().Load(TextMan::kEffectsPath);

    if (Utility::Console* console = Utility::Console::Get()) {
        console->PrintLine("End Init HGV");
        console->PrintLineEnd();
    }
}

// Resolution and antialiasing come from user settings; windowed comes from the config's Engine
// section and defaults to full screen.
void HumanGameView::StartGraphics() {
    const Utility::IniFile config(options.configPath);
    const UserSettings& user = GlobalGameState::Instance()->GetUserSettings();
    Gfx::DisplaySettings settings;
    settings.width = static_cast<int>(user.width);
    settings.height = static_cast<int>(user.height);
    settings.antialiasing = static_cast<int>(user.antialiasing);
    settings.windowed = false;
    config.GetValue("Engine", "windowed", settings.windowed);

    Gfx::GfxEngine::Create(options.graphics);
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    engine->Initialize(window != nullptr ? window->GetHandle() : nullptr, settings);
    // Without pixel shader 2.0 the error is logged, printed and shown, and the postQuit hook, if
    // set, is called with 0; the code below still runs.
    if (!engine->HasPixelShader20()) {
        Utility::GfxLog().Write(Utility::LOG_ERROR, "HumanGameView::HumanGameView: %s",
                                kHardwareTitle);
        std::fprintf(stderr, "%s: %s\n", kHardwareTitle, kHardwareText);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kHardwareTitle, kHardwareText,
                                 window != nullptr ? window->GetHandle() : nullptr);
        if (options.graphics.postQuit) options.graphics.postQuit(0);
    }
    // Kept so that CaptureMouseOnFullScreen can detect a switch to full screen.
    wasWindowed = engine->GetCore() && engine->GetCore()->GetParams().windowed;

    Gfx::DrawScreen::Create();
    Screen()->Initialize(options.configPath);
    LoadGraphicsAssets(kLoadingAssets);
    LoadObjectStates(kLoadingStates);
    // The menu camera stays active until a real game sets the game camera.
    SetActiveCamera(kMenuCamera);
}

// ClearGame(true) pushes and renders a closing screen and calls the quit hook; the rest then tears
// down, with the graphics engine last.
HumanGameView::~HumanGameView() {
    ClearGame(true);
    // The handler's sounds and emitters go before the audio they play on.
    effects.Reset();
    screens.clear();
    gameScreen.reset();
    if (music) music->Stop();
    music.reset();
    if (audio) audio->ShutDown();
    audio.reset();
    TextMan::Instance().Clear();
    input.reset();
    Input::MouseCursor::Destroy();
    cursor = nullptr;
    Gfx::DrawScreen::Destroy();
    Gfx::GfxEngine::Destroy();
}

// The music manager is created even when Init fails, but it then gets no audio and no track names.
bool HumanGameView::StartAudio() {
    audio = std::make_shared<Audio::AudioMan>(options.configPath);
    music = std::make_shared<Audio::MusicMan>();
    music->SetProcessManager(&processManager);
    if (!audio->Init()) return false;
    music->SetAudio(audio.get());
    music->SetTrackName(0, "MenuMusic");
    music->SetTrackName(1, "Level1Music");
    return true;
}

void HumanGameView::RegisterListeners() {
    using namespace EventTypes;
    // The screen flow takes the view by reference and is created before any binding.
    flow = std::make_unique<ScreenFlow>(*this);
    BindHandler(listeners, Input::EventIsPressed::StaticType(), *this,
                &HumanGameView::OnInputEvent);
    BindHandler(listeners, Input::EventIsReleased::StaticType(), *this,
                &HumanGameView::OnInputEvent);
    BindHandler(listeners, Input::EventIsHeld::StaticType(), *this, &HumanGameView::OnInputEvent);
    BindHandler(listeners, Input::EventMoveDir::StaticType(), *this, &HumanGameView::OnInputEvent);
    BindHandler(listeners, Input::EventMouseMove::StaticType(), *this, &HumanGameView::OnMouseMove);
    BindHandler(listeners, EventUpdateInitializeGameView::StaticType(), *this,
                &HumanGameView::OnInitializeGameView);
    BindHandler(listeners, EventScreenClose::StaticType(), *this, &HumanGameView::OnCloseScreen);
    BindHandler(listeners, EventScreenOpen::StaticType(), *this, &HumanGameView::OnOpenScreen);
    // The menu spawn handlers ("VtVSpawnMainMenu", "VtVSpawnStartGameMenu",
    // "VtVSpawnJoinGameMenu", "VtVSpawnOptionsMenu") and the game-over
    // handler ("LtVGameOver") register here with the menus.
    BindHandler(listeners, EventUpdateTeamVictory::StaticType(), *this,
                &HumanGameView::OnTeamVictory);
    BindHandler(listeners, EventUpdateStartGame::StaticType(), *this, &HumanGameView::OnStartGame);
    // "VtVSpawnWinScreen" and "VtVSpawnCreditsMenu" register here with the menus.
    BindHandler(listeners, EventCreateInGameMenu::StaticType(), *this,
                &HumanGameView::OnSpawnInGameMenu);
    BindHandler(listeners, EventUpdateKeepPlaying::StaticType(), *this,
                &HumanGameView::OnKeepPlaying);
    BindHandler(listeners, EventPowerSuspend::StaticType(), *this, &HumanGameView::OnPowerSuspend);
    BindHandler(listeners, EventPowerSuspendResume::StaticType(), *this,
                &HumanGameView::OnPowerSuspendResume);
    BindHandler(listeners, EventPowerUpdate::StaticType(), *this, &HumanGameView::OnPowerUpdate);
}

// These bindings live in gameListeners, which ClearGameView removes from the event manager, so
// they last one game.
void HumanGameView::RegisterActorListeners() {
    using namespace EventTypes;
    BindHandler(gameListeners, EventUpdateCreateActor::StaticType(), *this,
                &HumanGameView::OnCreateActor);
    BindHandler(gameListeners, EventUpdateDeleteActor::StaticType(), *this,
                &HumanGameView::OnDeleteActor);
    BindHandler(gameListeners, EventUpdateGameIDs::StaticType(), *this,
                &HumanGameView::OnJoinConfirmed);
    BindHandler(gameListeners, EventUpdateFlagCaptured::StaticType(), *this,
                &HumanGameView::OnFlagEvent);
    BindHandler(gameListeners, EventUpdateFlagGrabbed::StaticType(), *this,
                &HumanGameView::OnFlagEvent);
    BindHandler(gameListeners, EventUpdateFlagDropped::StaticType(), *this,
                &HumanGameView::OnFlagEvent);
    BindHandler(gameListeners, EventUpdateFlagRecovered::StaticType(), *this,
                &HumanGameView::OnFlagEvent);
    BindHandler(gameListeners, EventUpdateBotFollowPlayer::StaticType(), *this,
                &HumanGameView::OnFlagEvent);
    BindHandler(gameListeners, EventUpdateCapPtCreated::StaticType(), *this,
                &HumanGameView::OnCapPtCreated);
}

// ---- the frame ---------------------------------------------------------------

void HumanGameView::UpdateAudio() {
    if (!audio) return;
    audio->UpdateStreams();
    audio->UpdateEmitters();
}

// Audio, text effects and input run every frame; processes and speech bubbles stop while paused.
void HumanGameView::VOnUpdate(int ms) {
    UpdateAudio();
    // Text effects run on while the game is paused.
    TextMan::Instance().Update(ms);
    if (input) input->OnUpdate(ms);
    CaptureMouseOnFullScreen();
    if (GlobalGameState::Instance()->GetFlag(FLAG_PAUSED)) return;
    processManager.UpdateProcesses(ms);
    if (bubbles) {
        Gfx::DrawScreen* screen = Screen();
        const std::shared_ptr<Gfx::Camera> camera = screen ? screen->GetActiveCamera() : nullptr;
        // Bubbles are placed from the active camera's eye and facing; without a camera they are
        // not updated.
        if (camera) bubbles->Update(camera->GetEye(), GameScreen::Facing(*camera));
    }
}

// After a switch to full screen the mouse is held again.
void HumanGameView::CaptureMouseOnFullScreen() {
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    if (engine == nullptr || engine->GetCore() == nullptr) return;
    const bool windowed = engine->GetCore()->GetParams().windowed;
    // Only a change from windowed to full screen recaptures the mouse, and only if input does not
    // already hold it exclusively.
    if (wasWindowed && !windowed && input && !input->IsMouseExclusive()) {
        input->SetMouseExclusive();
        if (window != nullptr) window->HideCursor();
    }
    wasWindowed = windowed;
}

void HumanGameView::VOnRender(int ms) {
    if (audio && !gameRunning) UpdateAudio();
    // Paused frames pass 0 ms, so screens still draw but do not advance.
    if (GlobalGameState::Instance()->GetFlag(FLAG_PAUSED)) ms = 0;
    // A screen may push or pop screens while it updates; walk a copy.
    const std::vector<IScreenPtr> stack = screens;
    for (std::size_t i = 0; i < stack.size(); ++i) {
        if (stack[i]->IsActive()) {
            // The second argument is true only for the top screen.
            stack[i]->Update(static_cast<uint32_t>(ms), i + 1 == stack.size());
        }
    }
    Utility::PerfMon::Get().BeginSection("GFX_RENDER");
    if (Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance()) engine->Render();
    Utility::PerfMon::Get().EndSection();
}

// ---- the screen stack ----------------------------------------------------------

void HumanGameView::PushScreen(IScreenPtr screen) {
    if (!screen) return;
    // It draws over every screen below it.
    screen->SetStackLevel(screens.size());
    screens.push_back(std::move(screen));
}

// Returns false on every path, including an empty stack.
bool HumanGameView::PopScreen() {
    if (screens.empty()) return false;
    screens.pop_back();
    Input::MouseCursor* mouse = Input::MouseCursor::Get();
    // After a pop, the cursor follows the new top screen's ShowsMouse.
    if (!screens.empty() && mouse != nullptr &&
        screens.back()->ShowsMouse() != mouse->IsVisible()) {
        mouse->SetVisible(screens.back()->ShowsMouse());
    }
    return false;
}

bool HumanGameView::OnInputEvent(const IEvent& event) {
    const std::vector<IScreenPtr> stack = screens;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (!(*it)->IsActive()) continue;
        // Walks from the top down; an active modal screen that handles the event stops it, while a
        // non-modal one lets lower screens see it too.
        if ((*it)->OnEvent(event) && (*it)->IsModal()) return true;
    }
    return false;
}

SDL_Point HumanGameView::GetScreenSize() const {
    SDL_Point size{0, 0};
    if (window != nullptr) size = window->GetSize();
    const UserSettings& user = GlobalGameState::Instance()->GetUserSettings();
    // Falls back to the user setting and never below 1, so the divisions in OnMouseMove never
    // divide by zero.
    if (size.x <= 0) size.x = static_cast<int>(std::max(1u, user.width));
    if (size.y <= 0) size.y = static_cast<int>(std::max(1u, user.height));
    return size;
}

bool HumanGameView::OnMouseMove(const IEvent& event) {
    const auto* data = DataOf<Input::EventMouseMoveData>(event);
    if (data != nullptr && cursor != nullptr && cursor->IsVisible()) {
        const SDL_Point size = GetScreenSize();
        // Pixel values become window fractions: 40 on an 800-wide window gives 0.05.
        cursor->MoveX(static_cast<float>(data->x) / static_cast<float>(size.x));
        cursor->MoveY(static_cast<float>(data->y) / static_cast<float>(size.y));
    }
    // Screens receive the move even when the cursor is hidden, and the event is always reported
    // handled.
    OnInputEvent(event);
    return true;
}

// ---- games -----------------------------------------------------------------------

void HumanGameView::SetLocalPlayer(uint16_t id, uint8_t team) {
    localPlayerId = id;
    localTeam = team;
    localPlayerMirror = id;
    localTeamMirror = team;
}

uint16_t HumanGameView::LocalPlayerId() {
    return localPlayerMirror;
}

uint8_t HumanGameView::LocalTeam() {
    return localTeamMirror;
}

void HumanGameView::SetActiveCamera(int tag) {
    Gfx::DrawScreen* screen = Screen();
    if (screen == nullptr || screen->GetCameraMan() == nullptr) return;
    if (!screen->GetCameraMan()->SetActiveCamera(tag)) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "CameraMan::SetActiveCamera: Camera %i could not be found", tag);
    }
}

// CreateSkyBox places the sky draw object in the spatial; the local handle is not kept.
void HumanGameView::CreateSkyBox() {
    Gfx::DrawScreen* screen = Screen();
    if (screen == nullptr || screen->GetSpatial() == nullptr) return;
    Gfx::GfxState state;
    state.RequestEffect(kSkyEffect);
    state.RequestModel(kSkyModel);
    state.alpha = 1.0f;
    std::shared_ptr<Gfx::IDrawObj> sky;
    Gfx::Spatial::CreateSkyBox(*screen, sky, state, kSkyTextures);
}

IViewHud* HumanGameView::GetViewHud() const {
    return hud.get();
}

void HumanGameView::CreateGameManagers() {
    IViewHud* viewHud = GetViewHud();
    // The backdrop camera starts on the active camera, so the menu's camera
    // is made active first.
    if (menuMode) SetActiveCamera(kMenuCamera);
    // The actor, player and block managers, in that order, wired to the
    // block manager, the HUD and the process manager; behind the main menu
    // also the backdrop camera (CameraPoints).
    scene = std::make_unique<SceneViews>(menuMode, &processManager, viewHud);
    flagMan = std::make_unique<ViewFlagMan>(&scene->GetBlocks(), viewHud, &processManager,
                                            &scene->GetActors());
    // No countdowns over the flags behind the main menu.
    flagMan->SetCountdownsShown(!menuMode);
    if (!menuMode) {
        cues = std::make_unique<CueManager>();
        // Read once per process, so later views reuse the first answer.
        static const bool noBubbles = SpeechBubbleMan::AreDisabled(options.configPath);
        if (!noBubbles) {
            bubbles = std::make_unique<SpeechBubbleMan>();
            // The position callback fails when the speaker has no player or actor in the scene;
            // the team callback reads the file-level mirror.
            bubbles->Init(
                &processManager,
                [this](uint16_t speaker, Geometry::Vector3& position) {
                    const auto player = scene ? scene->GetPlayers().FindPlayer(speaker) : nullptr;
                    if (!player || !player->GetActor()) return false;
                    position = player->GetActor()->GetPosition();
                    return true;
                },
                [] { return LocalTeam(); });
        }
        SetActiveCamera(kGameCamera);
    }
    // HUD processes run in the view's process manager, so DetachAll in ClearGameView stops them.
    if (hud) hud->StartProcesses(processManager);
}

void HumanGameView::DeleteGameManagers() {
    // The bubbles look their speakers up in the player manager, and the flag
    // manager uses the block and actor managers: both go first.
    bubbles.reset();
    flagMan.reset();
    scene.reset();
    cues.reset();
}

void HumanGameView::HideGameTexts() {
    if (cues) cues->Hide();
    if (bubbles) bubbles->HideAll();
}

void HumanGameView::ShowGameTexts() {
    if (cues) cues->Show();
    if (bubbles) bubbles->Resume();
}

// noLocalPlayer 1 marks a menu backdrop game; a missing payload counts as a real game.
bool HumanGameView::OnInitializeGameView(const IEvent& event) {
    const auto* data = DataOf<EventTypes::EventUpdateInitializeGameViewData>(event);
    menuMode = data != nullptr && data->noLocalPlayer == 1;
    // Reset before Setup, because Setup alone would duplicate effect sounds and listener bindings.
    effects.Reset();
    effects.Setup(audio.get(), &processManager, menuMode ? 1 : 0);

    if (!menuMode) {
        PopScreen();  // the loading screen
        // Read once and reused for every later game.
        static const bool hudEnabled =
            Utility::IniFile::ReadOneValue<bool>(options.configPath, "VIEW", "HudEnable")
                .value_or(false);
        if (hudEnabled) {
            static const HudScreen::Options hudOptions =
                HudScreen::Options::Read(options.configPath);
            hud = std::make_shared<HudScreen>(kHudPath, hudOptions);
            SetBatteryInfo(hud->GetBattery()->GetInfo());
            PushScreen(hud);
        } else {
            PushScreen(std::make_shared<DummyScreen>());
        }
    } else if (firstInit) {
        // The main menu is pushed only on the first initialization.
        PushScreen(std::make_shared<MainMenuScreen>());
    }
    firstInit = false;
    // A fresh loading screen covers the scene while it is built, and OnStartGame pops it.
    PushScreen(std::make_shared<LoadingScreen>());
    if (!menuMode) VOnRender(kRenderMs);

    RegisterActorListeners();
    CreateSkyBox();
    joined = false;
    SetLocalPlayer(kNoPlayer, kNoTeam);
    CreateGameManagers();
    if (music) music->ChangeTrack(menuMode ? 0 : 1);
    // OnStartGame ignores start events until this is set.
    gameViewReady = true;
    return false;
}

bool HumanGameView::OnStartGame(const IEvent&) {
    if (!gameViewReady) return false;
    // A menu backdrop never counts as running, so suspend and resume do not open the in-game menu
    // over it.
    if (!menuMode) gameRunning = true;
    PopScreen();
    return false;
}

void HumanGameView::ClearGame(bool quit) {
    ClearGameView();
    // Whatever the game left over the game screen goes: a loading screen
    // still over the HUD, the HUD, an open in-game menu.
    while (!screens.empty() && screens.back() != gameScreen) PopScreen();
    if (quit) {
        // A closing screen on quit and a loading screen otherwise, each drawn once right away.
        PushScreen(std::make_shared<ClosingScreen>());
    } else {
        PushScreen(std::make_shared<LoadingScreen>());
    }
    VOnRender(kRenderMs);
    if (quit && options.graphics.postQuit) options.graphics.postQuit(kQuitExitCode);
}

void HumanGameView::ClearGameView() {
    // Per-game handlers go first, so no actor event reaches managers that are being deleted.
    EventSystem::EventManager::Get().RemoveRegistry(&gameListeners);
    TextMan::Instance().Clear();
    // A track still fading out would lose its fade and loop on for good.
    if (music) music->StopFadeOuts();
    // Stops every process, including wait chains such as the team-victory delay and the explosion
    // forgetting.
    processManager.DetachAll();
    hud.reset();
    battery.reset();
    // The view's own effects first, so that only effects already gone are
    // reported.
    if (Gfx::ParticleMan* particles = Particles()) {
        for (const int32_t id : viewParticleEffects) {
            // Ids that are already removed elsewhere are logged as warnings.
            if (!particles->RemoveParticleEffect(id)) {
                Utility::GfxLog().Write(Utility::LOG_WARNING,
                                        "ParticleMan::RemoveParticleEffect: Could not find "
                                        "particle effect with id %i",
                                        id);
            }
        }
    }
    viewParticleEffects.clear();
    // The view actors take their own draw objects and effects with them;
    // the spatial database then drops whatever else the game made.
    DeleteGameManagers();
    if (Gfx::DrawScreen* screen = Screen()) {
        if (Gfx::Spatial* spatial = screen->GetSpatial()) {
            spatial->Clear();
            spatial->GetParticleMan()->RemoveAllParticleEffects();
            spatial->GetInterfaceParticleMan()->RemoveAllParticleEffects();
        }
    }
    effects.Reset();
    // The handler is left in menu-only mode until the next OnInitializeGameView sets it up again.
    effects.Setup(audio.get(), &processManager, 1);
    joined = false;
    SetLocalPlayer(kNoPlayer, kNoTeam);
    gameRunning = false;
    menuMode = false;
    inGameMenuOpen = false;
    gameViewReady = false;
}

bool HumanGameView::OnCloseScreen(const IEvent&) {
    return PopScreen();
}

bool HumanGameView::OnOpenScreen(const IEvent&) {
    return true;
}

bool HumanGameView::OnSpawnInGameMenu(const IEvent&) {
    if (inGameMenuOpen) return false;
    GlobalGameState* state = GlobalGameState::Instance();
    // Single player pauses; in multiplayer the game keeps running behind the menu.
    if (!state->GetFlag(FLAG_MULTIPLAYER)) state->SetFlag(FLAG_PAUSED, 1);
    // The menu takes the movement keys from the game screen, so the last
    // drive sent would hold: a network game runs on, and a paused one would
    // resume running.
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandActorMove(localPlayerId, Geometry::Vector3{0.0f, 0.0f, 0.0f}));
    HideGameTexts();
    // The battery text is hidden while the menu is open and restored in OnKeepPlaying.
    if (hud && hud->GetBattery()) hud->GetBattery()->GetText()->SetColourAlpha(0.0f);
    inGameMenuOpen = true;
    PushScreen(std::make_shared<InGameMenu>());
    return false;
}

bool HumanGameView::OnTeamVictory(const IEvent&) {
    // Game over is queued kTeamVictoryDelayMs after the victory; the wait lives in processManager,
    // so ClearGameView cancels it.
    auto wait = std::make_shared<ProcessSystem::WaitProcess>(kTeamVictoryDelayMs);
    wait->SetNext(ProcessSystem::MakeFunctorProcess(
        [] { EventSystem::SafeQueueEvent(new EventTypes::EventUpdateGameOver(255, 0)); }));
    processManager.Attach(wait);
    return false;
}

bool HumanGameView::OnKeepPlaying(const IEvent&) {
    inGameMenuOpen = false;
    GlobalGameState::Instance()->SetFlag(FLAG_PAUSED, 0);
    if (hud && hud->GetBattery()) hud->GetBattery()->GetText()->SetColourAlpha(1.0f);
    ShowGameTexts();
    PopScreen();
    return true;
}

bool HumanGameView::OnPowerSuspend(const IEvent&) {
    // The sources are released and the mouse is shared for the suspend; resume reverses both with
    // CreateSources and SetMouseExclusive.
    if (audio) audio->ReleaseSources();
    if (input) input->SetMouseShared();
    if (gameRunning && !inGameMenuOpen) {
        // Uses TriggerEvent rather than a queued event to open the menu.
        EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventCreateInGameMenu());
    }
    return false;
}

bool HumanGameView::OnPowerSuspendResume(const IEvent&) {
    if (gameRunning && !inGameMenuOpen) {
        EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventCreateInGameMenu());
    }
    if (input) input->SetMouseExclusive();
    if (window != nullptr) window->HideCursor();
    if (audio) audio->CreateSources();
    const GlobalGameState* state = GlobalGameState::Instance();
    // After resume, a running multiplayer game is ended: a client shuts down its net logic, a host
    // its net view, and game over is queued either way.
    if (gameRunning && state->GetFlag(FLAG_MULTIPLAYER)) {
        if (state->GetFlag(FLAG_CLIENT)) {
            EventSystem::SafeQueueEvent(new EventTypes::EventShutDownNetLogic());
        } else {
            EventSystem::SafeQueueEvent(new EventTypes::EventShutDownNetView());
        }
        EventSystem::SafeQueueEvent(new EventTypes::EventUpdateGameOver(255, 0));
    }
    return false;
}

bool HumanGameView::OnPowerUpdate(const IEvent&) {
    if (battery) battery->StartQuery();
    return false;
}

// ---- actors ------------------------------------------------------------------------

bool HumanGameView::OnCreateActor(const IEvent& event) {
    const auto* actor = DataOf<EventTypes::EventUpdateCreateActorData>(event);
    if (actor == nullptr || !scene) return false;
    // The scene hands the new view actor to the managers of its type, the
    // backdrop camera takes flags, and the camera follows the local player.
    const std::shared_ptr<ViewActor> viewActor = scene->AddActor(*actor);
    // Flags are also registered with the flag manager.
    if (flagMan && viewActor->IsOfType(ActorTypes::Flag())) flagMan->AddFlag(viewActor);
    return false;
}

bool HumanGameView::OnDeleteActor(const IEvent& event) {
    const auto* actor = DataOf<EventTypes::EventUpdateDeleteActorData>(event);
    if (actor == nullptr) return false;
    Gfx::DrawScreen* screen = Screen();
    Gfx::Spatial* spatial = screen != nullptr ? screen->GetSpatial() : nullptr;
    // A captured flag's view is taken down at the capture, before its delete.
    if (spatial != nullptr && spatial->FindObject(actor->actorId)) {
        spatial->DestroyObject(actor->actorId);
    }
    // A gone block is no longer pickable, and a later actor may take its id.
    if (scene) scene->RemoveActor(actor->actorId);
    return false;
}

bool HumanGameView::OnJoinConfirmed(const IEvent& event) {
    const auto* ids = DataOf<EventTypes::EventUpdateGameIDsData>(event);
    // Only the first confirmation per game counts; joined is reset in OnInitializeGameView and
    // ClearGameView.
    if (ids == nullptr || joined) return false;
    joined = true;
    SetLocalPlayer(ids->playerId, ids->team);
    GlobalGameState::Instance()->SetFlag(FLAG_TEAM, ids->team);
    if (flagMan) {
        flagMan->SetLocalPlayerId(ids->playerId);
        flagMan->SetLocalTeam(ids->team);
    }
    // The scene points the camera at the local player once it is drawn.
    if (scene) scene->SetLocalPlayer(ids->playerId, ids->team);
    // Only the goal markers of the local side stay.
    if (hud) hud->SetLocalTeam(ids->team == 0 ? 1 : 0);
    return false;
}

bool HumanGameView::OnFlagEvent(const IEvent& event) {
    return hud ? hud->OnEvent(event) : false;
}

bool HumanGameView::OnCapPtCreated(const IEvent& event) {
    const auto* point = DataOf<EventTypes::EventUpdateCapPtCreatedData>(event);
    if (point == nullptr) return false;
    // Sparks in the team's colour rise from the point in three directions.
    if (!GlobalGameState::Instance()->IsReducedDetail()) {
        // Team 1 gets the demon effect and any other team value gets the angel one.
        const int sparks = point->team == 1 ? kDemonCapPtEffect : kAngelCapPtEffect;
        for (const Geometry::Vector3& direction : kCapPtDirections) {
            const int32_t id = ViewParticles::Add(sparks, point->position, direction, false,
                                                  Geometry::IdentityQuaternion);
            // Ids are kept so that ClearGameView removes these effects itself.
            if (id != -1) viewParticleEffects.push_back(id);
        }
    }
    // Markers load for the local team's points, or for every point while the team is still
    // unknown.
    if (hud && (point->team == localTeam || localTeam == kNoTeam)) {
        hud->LoadGoalMarkers(point->position, point->team);
    }
    if (scene) scene->AddCapturePoint(point->position);
    return false;
}

}  // namespace GameLogicView
