/*
 * Builds the local logic and the human view, then runs the frame loop: an event tick, the logic's
 * update, any deferred role switch, then the render. The role-switch handlers only set flags, and
 * Frame applies them after the logic's update, so a logic is never replaced while it runs.
 * Lifetimes follow the runner's shared pointers. An old logic is reset before its replacement is
 * made, and a server view that is still closing is kept and updated until its connections finish.
 */
#include "app/GameRunner.h"

#include <chrono>
#include <thread>

#include "INI/IniFile.h"
#include "app/App.h"
#include "app/LocalLogic.h"
#include "app/core/GlobalGameState.h"
#include "app/core/PerfMon.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gameviews/HumanGameView.h"
#include "network/NetworkClientLogic.h"
#include "network/NetworkManager.h"
#include "util/Console.h"

namespace GameLogicView {

void GameRunner::Run(App& app) {
    const PerfSetting setting = ReadPerfSetting();
    Utility::PerfMon::Get().SetEnabled(ShowsProfiler(setting));

    Utility::FrameTimer timer;
    timer.Start();

    GameRunner runner(setting);
    runner.CreateGame(app);
    runner.SetAutoplay(NetAutoplay::FromEnvironment());
    runner.Loop([&app] { return app.PumpMessages(); }, timer);
}

void GameRunner::SleepFor(double seconds) {
    if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

PerfSetting GameRunner::ReadPerfSetting(const std::string& configPath) {
    PerfSetting setting;
    const std::optional<int> value =
        Utility::IniFile::ReadOneValue<int>(configPath, "CONSOLE", "ShowPerfMon");
    // found records whether the key exists at all, so ShowsProfiler can tell a missing key from an
    // explicit 0.
    setting.found = value.has_value() ? 1 : 0;
    setting.value = value.value_or(0);
    return setting;
}

bool GameRunner::ShowsProfiler(const PerfSetting& setting) {
    return setting.found != 0 && setting.value == 1;
}

GameRunner::GameRunner(const PerfSetting& setting, LogicFactory localLogic)
    : perfSetting(setting), makeLocalLogic(std::move(localLogic)) {
    using namespace EventTypes;
    EventSystem::BindHandler(registry, EventSetupMultiplayer::StaticType(), *this,
                             &GameRunner::OnSetupMultiPlayer);
    EventSystem::BindHandler(registry, EventShutDownNetLogic::StaticType(), *this,
                             &GameRunner::OnShutDownNetLogic);
    EventSystem::BindHandler(registry, EventShutDownNetView::StaticType(), *this,
                             &GameRunner::OnShutDownNetView);
    EventSystem::BindHandler(registry, EventUpdateInitializeGameLogic::StaticType(), *this,
                             &GameRunner::OnInitializeGameLogic);
}

GameRunner::~GameRunner() = default;

std::shared_ptr<BaseGameLogic> GameRunner::MakeLocalLogic() const {
    // An empty factory falls back to MakeVumbaGameLogic with the same perf setting.
    return makeLocalLogic ? makeLocalLogic(perfSetting) : MakeVumbaGameLogic(perfSetting);
}

std::shared_ptr<BaseGameLogic> GameRunner::CreateGame(App& app) {
    return CreateGame(app, HumanViewOptions());
}

// The logic comes first: the view's first request goes to it.
std::shared_ptr<BaseGameLogic> GameRunner::CreateGame(App& app, const HumanViewOptions& options) {
    auto newLogic = MakeLocalLogic();
    view = std::make_shared<HumanGameView>(app.GetWindow(), options);
    newLogic->AddView(view);
    logic = newLogic;
    return logic;
}

std::shared_ptr<BaseGameLogic> GameRunner::CreateGame(std::shared_ptr<IGameView> humanView) {
    auto newLogic = MakeLocalLogic();
    view = std::move(humanView);
    if (view) newLogic->AddView(view);
    logic = newLogic;
    return logic;
}

void GameRunner::Loop(const std::function<bool()>& pump, Utility::FrameTimer& timer,
                      const Sleep& sleep) {
    FrameClock clock;
    bool keepRunning = true;
    do {
        if (Utility::PerfMon::Get().IsEnabled()) ReportProfile(timer.GetDelta());
        // Each frame gets the previous pass's delta, because the timer is updated only at the end
        // of the pass.
        const int ms = clock.Take(timer.GetDelta());
        keepRunning = pump();
        Frame(ms);
        // spent is the timer's current reading minus its recorded total. With kMinFrameSeconds
        // 0.004, a pass that spent 0.001 s sleeps 0.003 s, and the pass that sees the quit never
        // sleeps.
        const double spent = timer.ReadSeconds() - timer.GetTotal();
        if (keepRunning && spent < kMinFrameSeconds) sleep(kMinFrameSeconds - spent);
        timer.Update();
    } while (keepRunning);
}

void GameRunner::ReportProfile(float deltaSeconds) {
    Utility::PerfMon& profiler = Utility::PerfMon::Get();
    if (Utility::Console* console = Utility::Console::Get()) {
        console->PrintLine(profiler.Report(deltaSeconds));
        console->PrintLineEnd();
    }
    profiler.ClearSections();
}

void GameRunner::Frame(int ms) {
    // The event tick comes first, then the logic's update. A switch flagged by a handler during
    // either is applied later in this same frame, before the render.
    EventSystem::EventManager::Get().Tick();
    if (logic) logic->OnUpdate(ms);
    UpdateClosingNetView(ms);
    // dynamic_cast yields null when the view is not a HumanGameView, and autoplay then receives a
    // null view.
    if (autoplay) autoplay->Update(ms, dynamic_cast<HumanGameView*>(view.get()), logic.get());
    if (pendingSetupMultiPlayer) {
        // The flag is cleared before applying, so a request raised while applying is kept for the
        // next frame.
        pendingSetupMultiPlayer = false;
        ApplySetupMultiPlayer();
    }
    if (pendingShutDownNetLogic) {
        pendingShutDownNetLogic = false;
        ApplyShutDownNetLogic();
    }
    if (view) view->VOnRender(ms);
}

bool GameRunner::OnSetupMultiPlayer(const EventSystem::IEvent&) {
    // Only noted here: the logic may be in the middle of its update.
    pendingSetupMultiPlayer = true;
    return true;
}

bool GameRunner::OnShutDownNetLogic(const EventSystem::IEvent&) {
    pendingShutDownNetLogic = true;
    return true;
}

bool GameRunner::OnInitializeGameLogic(const EventSystem::IEvent& event) {
    const auto* data = event.GetDataAs<EventTypes::EventUpdateInitializeGameLogicData>();
    if (data != nullptr && data->noLocalPlayer == 1 &&
        dynamic_cast<NetworkClientLogic*>(logic.get()) != nullptr) {
        backdropAskedOfClient = true;
    }
    // Returning false lets the other listeners still receive the initialization request.
    return false;
}

bool GameRunner::OnShutDownNetView(const EventSystem::IEvent&) {
    if (!netView) return true;
    // The view leaves the logic at once. If Close does not finish at once, the view is parked in
    // closingNetView, and UpdateClosingNetView runs it each frame until it is closed.
    if (logic) logic->RemoveView(netView->GetViewId());
    netView->Close();
    if (!netView->IsClosed()) closingNetView = netView;
    netView.reset();
    // Cleared so that the next multiplayer setup may reopen the parked view instead of making a
    // second one.
    serverViewExists = false;
    return true;
}

void GameRunner::UpdateClosingNetView(int ms) {
    if (!closingNetView) return;
    closingNetView->VOnUpdate(ms);
    if (closingNetView->IsClosed()) closingNetView.reset();
}

void GameRunner::ApplySetupMultiPlayer() {
    const GlobalGameState* state = GlobalGameState::Instance();
    // A missing GlobalGameState is treated as not being a client.
    const bool client = state != nullptr && state->GetFlag(FLAG_CLIENT);
    if (client) {
        backdropAskedOfClient = false;
        // One network manager at a time: a host's that still closes goes.
        closingNetView.reset();
        // The old logic goes first: a client logic it replaces owns the
        // network manager that the new one would otherwise take over and
        // then lose.
        logic.reset();
        logic = std::make_shared<NetworkClientLogic>(perfSetting);
        if (view) logic->AddView(view);
        return;
    }
    // There are three host cases: reopen the view still closing from the last game, make a new
    // one, or, with a view already in place, mark every connection as awaiting a join and skip the
    // next join confirmation.
    if (!serverViewExists && closingNetView) {
        netView = std::move(closingNetView);
        netView->Reopen(logic.get());
        if (logic) logic->AddView(netView);
        serverViewExists = true;
    } else if (!serverViewExists) {
        netView = std::make_shared<NetworkServerView>(logic.get());
        if (logic) logic->AddView(netView);
        serverViewExists = true;
    } else {
        if (Networking::NetworkManager* manager = Networking::NetworkManager::Get()) {
            manager->MarkAllAwaitingJoin();
        }
        if (netView) netView->SetSkipNextJoinConfirmation(true);
    }
    // Every host path ends by queuing an initialization with 0; the client path has already
    // returned.
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateInitializeGameLogic(0));
}

void GameRunner::ApplyShutDownNetLogic() {
    // A game of bots behind the menus stood still since its logic went (the
    // join menu covered it); the local logic starts a new one.
    // The same when the main menu asked the client logic for one.
    auto* human = dynamic_cast<HumanGameView*>(view.get());
    // backdrop is read while the old logic still exists, and backdropAskedOfClient is consumed
    // here so it cannot carry into a later switch.
    const bool backdrop = human != nullptr && human->IsMenuMode();
    const bool askedOfClient = backdropAskedOfClient;
    backdropAskedOfClient = false;
    if (backdrop) human->ClearGameView();
    // The old logic is destroyed before its replacement is built.
    logic.reset();
    logic = MakeLocalLogic();
    if (view) logic->AddView(view);
    if (backdrop || askedOfClient) {
        // A new game is requested, with 1, only when one was showing behind the menus or the main
        // menu asked the client logic for one.
        EventSystem::SafeQueueEvent(new EventTypes::EventUpdateInitializeGameLogic(1));
    }
}

}  // namespace GameLogicView
