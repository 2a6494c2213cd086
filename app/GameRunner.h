#pragma once
// The main loop. GameRunner owns the game logic, the human view and, on a
// host, the network server view, and switches between local and network play
// between frames.
//
// Roles: local play (the local logic), host (the local logic with a
// NetworkServerView among its views) and client (a NetworkClientLogic in the
// logic's place). "VtLSetupMultiPlayer" and "VtLShutDownNetLogic" switch on
// the frame after they are dispatched, between the logic's update and the
// render, never inside a dispatch; "VtLShutDownNetView" takes the server view
// from the logic at once, and the view goes once every client has
// acknowledged the end of its game (NetworkServerView::Close), a new hosted
// game taking it back meanwhile. Back to local play with the menus' game of bots still shown (the
// player left the join menu), the view drops that game and the local logic
// starts a new one.
#include <functional>
#include <memory>
#include <string>

#include "app/FrameClock.h"
#include "app/NetAutoplay.h"
#include "app/core/FrameTimer.h"
#include "events/EventRegistry.h"
#include "gamelogic/BaseGameLogic.h"
#include "gamelogic/IGameView.h"
#include "gameviews/HumanGameView.h"
#include "network/NetworkServerView.h"

namespace GameLogicView {

class App;

class GameRunner {
public:
    static constexpr const char* kConfigPath = "Config/Config.ini";

    // Makes the logic of local play (also a host's).
    using LogicFactory = std::function<std::shared_ptr<BaseGameLogic>(const PerfSetting&)>;

    // Runs the game in the App's window until the quit message arrives.
    static void Run(App& app);

    // The shortest pass of the loop. Where the display's vertical sync paces
    // the frames this never waits; without one (no display, sync off) the
    // loop sleeps out the rest, so an idle game does not spin a core.
    static constexpr double kMinFrameSeconds = 0.004;
    using Sleep = std::function<void(double seconds)>;
    static void SleepFor(double seconds);
    // [CONSOLE] ShowPerfMon as found in the file.
    static PerfSetting ReadPerfSetting(const std::string& configPath = kConfigPath);
    // The profiler shows only for a ShowPerfMon that is present and exactly 1.
    static bool ShowsProfiler(const PerfSetting& setting);

    // Registers the three role-switch handlers. The local logic comes from
    // `makeLocalLogic` (the game's own logic when empty).
    explicit GameRunner(const PerfSetting& perfSetting, LogicFactory makeLocalLogic = nullptr);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // Makes the local logic and the human view for the App's window and
    // attaches the view; returns the new logic.
    std::shared_ptr<BaseGameLogic> CreateGame(App& app);
    std::shared_ptr<BaseGameLogic> CreateGame(App& app, const HumanViewOptions& options);
    // The same with a human view made elsewhere.
    std::shared_ptr<BaseGameLogic> CreateGame(std::shared_ptr<IGameView> humanView);

    // Runs frames until `pump` reports the quit message; the pass that sees
    // it still runs its frame. `timer` must have been started. Each frame is
    // handed the length of the pass before it (FrameClock).
    void Loop(const std::function<bool()>& pump, Utility::FrameTimer& timer,
              const Sleep& sleep = SleepFor);
    // One frame: an event tick, the logic's update, a pending role switch,
    // then the human view's render.
    void Frame(int ms);

    // Event handlers; each consumes its event.
    bool OnSetupMultiPlayer(const EventSystem::IEvent& event);
    bool OnShutDownNetLogic(const EventSystem::IEvent& event);
    bool OnShutDownNetView(const EventSystem::IEvent& event);
    // Notes a game of bots for the menus asked of a client logic, which has
    // none to start; never consumes the event.
    bool OnInitializeGameLogic(const EventSystem::IEvent& event);

    // Unattended network play for scripted runs; null for none.
    void SetAutoplay(std::unique_ptr<NetAutoplay> play) { autoplay = std::move(play); }

    const PerfSetting& GetPerfSetting() const { return perfSetting; }
    const std::shared_ptr<BaseGameLogic>& GetLogic() const { return logic; }
    const std::shared_ptr<IGameView>& GetView() const { return view; }
    const std::shared_ptr<NetworkServerView>& GetNetView() const { return netView; }
    // The server view of an ended game while its clients' connections close.
    const std::shared_ptr<NetworkServerView>& GetClosingNetView() const { return closingNetView; }
    bool HasServerView() const { return serverViewExists; }

private:
    std::shared_ptr<BaseGameLogic> MakeLocalLogic() const;
    void ApplySetupMultiPlayer();
    void ApplyShutDownNetLogic();
    // Runs the closing server view's network and lets it go once closed.
    void UpdateClosingNetView(int ms);
    void ReportProfile(float deltaSeconds);

    // Declared in this order so that they go in the reverse one: the registry
    // first (no handler can run on a half-destroyed runner), then the logic,
    // the server view and the human view.
    PerfSetting perfSetting;
    LogicFactory makeLocalLogic;
    std::shared_ptr<IGameView> view;  // the human view
    std::shared_ptr<NetworkServerView> netView;
    std::shared_ptr<NetworkServerView> closingNetView;
    std::shared_ptr<BaseGameLogic> logic;
    EventSystem::EventRegistry registry;
    std::unique_ptr<NetAutoplay> autoplay;
    bool pendingSetupMultiPlayer = false;
    bool pendingShutDownNetLogic = false;
    bool serverViewExists = false;
    // The main menu came up while a client logic was still in place (leaving
    // a network game through the in-game menu): the local logic that
    // replaces it starts the menus' game instead.
    bool backdropAskedOfClient = false;
};

}  // namespace GameLogicView
