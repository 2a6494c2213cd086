/*
 * Tests GameRunner, which holds the current game logic, attaches the human view to it and swaps
 * logics or adds a host's server view when role events are dispatched. The fixture gives the
 * runner a factory that makes NotingLogic and keeps only weak pointers to each one made, so a test
 * can see a logic replaced and freed. Tests drive switches by queuing EventSetupMultiplayer or
 * EventShutDownNetLogic and running Frame, or by triggering an event at once; FLAG_CLIENT in the
 * global state picks whether setup makes a client logic or a host's server view. TearDown destroys
 * the runner before draining events and resetting the global state, and expects no network manager
 * left. Free-standing tests cover the frame clock's rounding and the profiler setting read from
 * Config.ini.
 */
#include "app/GameRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "gamelogic/VumbaGameLogic.h"
#include "network/NetworkClientLogic.h"
#include "network/NetworkManager.h"
#include "network/Packet.h"
#include "platform/net/UdpSocket.h"
#include "tests/app/AppTestSupport.h"
#include "tests/util/ScopedTempDir.h"

using AppTests::EventRecorder;
using AppTests::NotingLogic;
using AppTests::NotingView;
using GameLogicView::BaseGameLogic;
using GameLogicView::GameRunner;
using GameLogicView::GlobalGameState;
using GameLogicView::NetworkClientLogic;
using GameLogicView::PerfSetting;

namespace {

// Take turns each pass's seconds into whole ms and carries the fraction to the next frame. Trace
// of "fractions add up": 16.5 ms gives 16 with 0.5 kept, then 16.5 + 0.5 gives 17 with nothing
// kept, so 16, 17, 16, 17.
TEST(GameRunnerFrameTime, FramesCarryFractionsSoTheClockKeepsRealTime) {
    struct Case {
        const char* what;
        std::vector<double> seconds;
        std::vector<int> ms;
    } cases[] = {
        {"the first frame takes 1 ms and pays it back", {0.0, 0.004, 0.004}, {1, 3, 4}},
        {"fractions add up", {0.0165, 0.0165, 0.0165, 0.0165}, {16, 17, 16, 17}},
        {"a stall is capped and not caught up", {0.25, 0.016}, {100, 16}},
        {"a clock going back gives nothing", {-0.001, 0.005}, {1, 4}},
    };
    // Trace of the first case: the 0 s first frame still gets 1 ms, so the next 4 ms pass gives 3
    // and the one after 4. A 250 ms stall gives 100 and the next frame only its own 16; a negative
    // time gives the same as 0.
    for (const Case& c : cases) {
        GameLogicView::FrameClock clock;
        std::vector<int> ms;
        for (double s : c.seconds) ms.push_back(clock.Take(s));
        EXPECT_EQ(ms, c.ms) << c.what;
    }
    // Thousands of frames of 1.7 ms: the game's clock never gets ahead of
    // real time (beyond the first frame's 1 ms) and does not fall behind.
    GameLogicView::FrameClock clock;
    long total = 0;
    // After i frames the total may reach at most whole ms of i * 1.7 plus the first frame's 1 ms;
    // the 1e-6 keeps a product just under a whole number from losing that number.
    for (int i = 1; i <= 10000; ++i) {
        total += clock.Take(0.0017);
        ASSERT_LE(total, 1 + static_cast<long>(i * 1.7 + 1e-6)) << "frame " << i;
    }
    // 10000 frames of 1.7 ms are 17000 ms, so the clock may trail real time by at most 1 ms.
    EXPECT_GE(total, 16999);
}

// found tells whether ShowPerfMon was read from [CONSOLE]; value is its number, with "on" read as
// 0. The profiler shows only for value 1, and the key under [MISC] counts as not found.
TEST(GameRunnerProfiler, ShowsOnlyForShowPerfMonExactlyOne) {
    TestSupport::ScopedTempDir dir;
    ASSERT_TRUE(dir.IsValid());
    struct Case {
        const char* text;
        int found;
        int value;
        bool shown;
    } cases[] = {
        {"[CONSOLE]\nShowPerfMon = 1\n", 1, 1, true},
        {"[CONSOLE]\nShowPerfMon = 2\n", 1, 2, false},
        {"[CONSOLE]\nShowPerfMon = 0\n", 1, 0, false},
        {"[CONSOLE]\nShowPerfMon = -1\n", 1, -1, false},
        {"[CONSOLE]\nShowPerfMon = on\n", 1, 0, false},
        {"[CONSOLE]\nEnableConsole = 1\n", 0, 0, false},
        {"[MISC]\nShowPerfMon = 1\n", 0, 0, false},
    };
    for (const Case& c : cases) {
        // Rewriting the one file for each case means each case reads only its own text.
        TestSupport::WriteTextFile(dir.File("Config.ini"), c.text);
        const PerfSetting setting = GameRunner::ReadPerfSetting(dir.File("Config.ini"));
        EXPECT_EQ(setting.found, c.found) << c.text;
        EXPECT_EQ(setting.value, c.value) << c.text;
        EXPECT_EQ(GameRunner::ShowsProfiler(setting), c.shown) << c.text;
    }
    // A missing file gives a setting that never shows the profiler.
    EXPECT_FALSE(GameRunner::ShowsProfiler(GameRunner::ReadPerfSetting(dir.File("none.ini"))));
}

// A runner over stand-ins, with the set-up flags of local play.
class GameRunnerTest : public ::testing::Test {
protected:
    // Drains events left by an earlier test so none reach this runner's new handlers.
    void SetUp() override {
        AppTests::DrainEvents();
        ASSERT_NE(GlobalGameState::Instance(), nullptr);
        // Clearing FLAG_CLIENT makes a setup request host unless a test sets it.
        SetClient(false);
        // PerfSetting{1, 7} is found with value 7; the first test checks the factory's logic got
        // that value, so the runner hands its setting on.
        runner = std::make_unique<GameRunner>(PerfSetting{1, 7}, [this](const PerfSetting& s) {
            auto logic = std::make_shared<NotingLogic>(s);
            // Weak pointers so the test never keeps a logic alive the runner dropped.
            localLogics.push_back(logic);
            return logic;
        });
        view = std::make_shared<NotingView>();
        runner->CreateGame(view);
    }
    void TearDown() override {
        // The runner goes first so its logics and views let go before the queues are drained.
        runner.reset();
        AppTests::DrainEvents();
        GlobalGameState::Destroy();
        // Destroying the runner must also take down any network manager a test made.
        EXPECT_EQ(Networking::NetworkManager::Get(), nullptr);
    }

    static void SetClient(bool client) {
        GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_CLIENT, client ? 1 : 0);
    }
    static void Queue(EventSystem::IEvent* event) { EventSystem::SafeQueueEvent(event); }
    // Compares shared pointers, so it checks that this very view object is attached.
    bool ViewAttachedTo(const std::shared_ptr<BaseGameLogic>& logic,
                        const std::shared_ptr<GameLogicView::IGameView>& v) const {
        for (const auto& attached : logic->GetViews()) {
            if (attached == v) return true;
        }
        return false;
    }
    // The runner's logic is a client logic exactly when this cast succeeds.
    bool IsClientLogic() const {
        return std::dynamic_pointer_cast<NetworkClientLogic>(runner->GetLogic()) != nullptr;
    }

    std::unique_ptr<GameRunner> runner;
    std::shared_ptr<NotingView> view;
    std::vector<std::weak_ptr<NotingLogic>> localLogics;
};

TEST_F(GameRunnerTest, CreateGameAttachesTheHumanViewToANewLocalLogic) {
    ASSERT_EQ(localLogics.size(), 1u);
    EXPECT_EQ(runner->GetLogic(), localLogics[0].lock());
    EXPECT_EQ(runner->GetLogic()->GetPerfSetting().value, 7);
    EXPECT_TRUE(ViewAttachedTo(runner->GetLogic(), view));
    // The human view is the first attached and gets id 1; the host's server view gets 2.
    EXPECT_EQ(view->GetViewId(), 1u);
    EXPECT_FALSE(runner->HasServerView());
}

// Trace: pass 1 pumps 0 µs, so its frame gets 1 ms and the loop waits the shortest frame. Frame 2
// gets that wait less the 1 ms taken ahead; frames 3 and 4 get the 16 ms and the 250 ms pumps, the
// latter capped at 100. Pass 4 took 1 ms, so the loop waits the rest, and frame 5 gets 1 ms plus
// that wait, the full shortest frame.
TEST_F(GameRunnerTest, LoopRunsAFrameForEveryPassIncludingTheOneThatSeesQuit) {
    // Hand-driven counter in microseconds; each pump moves it on, and so does
    // the loop's wait after a short pass.
    const std::vector<int64_t> stepsUs = {0, 16000, 250000, 1000, 100000};
    std::size_t pumped = 0;
    int64_t nowUs = 0;
    std::vector<double> waits;
    Utility::FrameTimer timer([&] { return nowUs; }, 0.000001);
    timer.Start();
    runner->Loop(
        [&] {
            nowUs += stepsUs[pumped];
            ++pumped;
            // The fifth pump returns false, and that pass still runs its frame: five frames for
            // five pumps.
            return pumped < stepsUs.size();  // the last pump sees the quit message
        },
        timer,
        [&](double seconds) {
            waits.push_back(seconds);
            // Rounding to the nearest µs keeps a wait from losing a µs to truncation.
            nowUs += static_cast<int64_t>(seconds * 1e6 + 0.5);
        });
    EXPECT_EQ(pumped, stepsUs.size());
    // Passes shorter than the shortest frame wait out the rest; the last does not.
    ASSERT_EQ(waits.size(), 2u);
    EXPECT_NEAR(waits[0], GameRunner::kMinFrameSeconds, 1e-9);
    EXPECT_NEAR(waits[1], GameRunner::kMinFrameSeconds - 0.001, 1e-9);
    auto logic = localLogics[0].lock();
    // Each frame hands on the pass measured before it: the first sees 0 and
    // takes 1 ms, which the next pays back; the stall is capped.
    EXPECT_EQ(logic->updates, (std::vector<int>{1, 3, 16, 100, 4}));
    // The view is updated and rendered once per frame with the same ms as the logic.
    EXPECT_EQ(view->renders, logic->updates);
    EXPECT_EQ(view->updates, logic->updates);
}

// On a client the setup request swaps in a client logic within the frame that dispatches it, and
// the view still renders that frame.
TEST_F(GameRunnerTest, SetupAsClientReplacesTheLogicInTheSameFrame) {
    SetClient(true);
    EventRecorder initialize({EventTypes::EventUpdateInitializeGameLogic::StaticType()});
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);

    ASSERT_TRUE(IsClientLogic());
    // The weak pointer expires, so nothing but the runner held the old logic.
    EXPECT_TRUE(localLogics[0].expired());  // the local logic is gone
    EXPECT_TRUE(ViewAttachedTo(runner->GetLogic(), view));
    EXPECT_EQ(view->renders, (std::vector<int>{16}));
    Networking::NetworkManager* manager = Networking::NetworkManager::Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->IsHost());
    EXPECT_FALSE(runner->HasServerView());

    runner->Frame(16);
    EXPECT_TRUE(initialize.names.empty());  // a client asks the host, not its own logic
}

// A host keeps its logic and adds a server view that skips its first join confirmation; one
// initialize request is dispatched by the end of the next frame.
TEST_F(GameRunnerTest, SetupAsHostAddsTheServerViewAndStartsAGame) {
    EventRecorder initialize({EventTypes::EventUpdateInitializeGameLogic::StaticType()});
    // Starts at 0xFF so that the value the handler stores shows through.
    uint8_t noLocalPlayer = 0xFF;
    initialize.onEvent = [&](const EventSystem::IEvent& event) {
        // The recorder listens only for this event type, so the cast matches the event.
        noLocalPlayer = static_cast<const EventTypes::EventUpdateInitializeGameLogic&>(event)
                            .GetRecord()
                            ->noLocalPlayer;
    };
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);

    auto logic = runner->GetLogic();
    EXPECT_EQ(logic, localLogics[0].lock());  // the host keeps its logic
    ASSERT_NE(runner->GetNetView(), nullptr);
    EXPECT_TRUE(runner->HasServerView());
    EXPECT_TRUE(ViewAttachedTo(logic, runner->GetNetView()));
    EXPECT_EQ(runner->GetNetView()->GetViewId(), 2u);
    EXPECT_TRUE(runner->GetNetView()->GetSkipNextJoinConfirmation());
    ASSERT_NE(Networking::NetworkManager::Get(), nullptr);
    EXPECT_TRUE(Networking::NetworkManager::Get()->IsHost());

    runner->Frame(16);
    EXPECT_EQ(initialize.names, (std::vector<std::string>{"VtLInitializeGameLogic"}));
    EXPECT_EQ(noLocalPlayer, 0);
}

// Slots 0 and 2 are marked used by hand so the second setup has connections to re-arm, and slot 1
// shows an unused slot is left alone.
TEST_F(GameRunnerTest, SetupTwiceOnAHostReArmsTheServerView) {
    EventRecorder initialize({EventTypes::EventUpdateInitializeGameLogic::StaticType()});
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    auto netView = runner->GetNetView();
    ASSERT_NE(netView, nullptr);
    // Cleared so the check after the second setup shows that setup set it again.
    netView->SetSkipNextJoinConfirmation(false);  // the host's own join went by
    Networking::NetworkManager* manager = Networking::NetworkManager::Get();
    auto& slots = manager->GetConnections();
    slots[0].used = true;
    slots[2].used = true;

    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    EXPECT_EQ(runner->GetNetView(), netView);  // the same view, not a second one
    EXPECT_EQ(Networking::NetworkManager::Get(), manager);
    // The human view and the one server view: the second setup attached no duplicate.
    EXPECT_EQ(runner->GetLogic()->GetViews().size(), 2u);
    EXPECT_TRUE(netView->GetSkipNextJoinConfirmation());
    EXPECT_TRUE(slots[0].awaitingJoin);
    EXPECT_FALSE(slots[1].awaitingJoin);  // an unused slot awaits nobody
    EXPECT_TRUE(slots[2].awaitingJoin);

    runner->Frame(16);
    // Each setup on the host leads to its own initialize request.
    EXPECT_EQ(initialize.names.size(), 2u);
}

TEST_F(GameRunnerTest, ShutDownNetViewDropsTheServerViewAtOnce) {
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    ASSERT_TRUE(runner->HasServerView());

    // Triggered rather than queued, so the checks below run with no frame in between.
    EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventShutDownNetView());
    EXPECT_FALSE(runner->HasServerView());
    EXPECT_EQ(runner->GetNetView(), nullptr);
    EXPECT_EQ(Networking::NetworkManager::Get(), nullptr);
    ASSERT_EQ(runner->GetLogic()->GetViews().size(), 1u);
    EXPECT_EQ(runner->GetLogic()->GetViews().front(), view);

    // Without a server view the request does nothing, and is still consumed.
    auto logic = runner->GetLogic();
    // TriggerEvent returns true because the runner consumes the request even when there is nothing
    // to shut down.
    EXPECT_TRUE(EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventShutDownNetView()));
    EXPECT_EQ(runner->GetLogic(), logic);
    EXPECT_EQ(logic->GetViews().size(), 1u);
}

// Both requests in one frame on a client: the setup makes a client logic and the shutdown replaces
// it with a second logic from the factory.
TEST_F(GameRunnerTest, SetupThenShutDownInOneFrameEndsWithAFreshLocalLogic) {
    SetClient(true);
    Queue(new EventTypes::EventSetupMultiplayer());
    Queue(new EventTypes::EventShutDownNetLogic());
    runner->Frame(16);

    ASSERT_EQ(localLogics.size(), 2u);
    EXPECT_EQ(runner->GetLogic(), localLogics[1].lock());
    EXPECT_TRUE(localLogics[0].expired());
    EXPECT_TRUE(ViewAttachedTo(runner->GetLogic(), view));
    EXPECT_EQ(Networking::NetworkManager::Get(), nullptr);  // the client logic took it along
}

TEST_F(GameRunnerTest, LeavingAClientGameForTheMainMenuStartsItsGameOfBotsOnTheLocalLogic) {
    SetClient(true);
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    ASSERT_TRUE(IsClientLogic());
    // Leaving through the in-game menu: the main menu asks for its game of
    // bots at once, while the client logic is still in place.
    EventRecorder initialize({EventTypes::EventUpdateInitializeGameLogic::StaticType()});
    std::vector<int> noLocalPlayer;
    std::vector<bool> toClient;
    // toClient records which logic was in place when each request was dispatched.
    initialize.onEvent = [&](const EventSystem::IEvent& event) {
        noLocalPlayer.push_back(static_cast<const EventTypes::EventUpdateInitializeGameLogic&>(event)
                                    .GetRecord()
                                    ->noLocalPlayer);
        toClient.push_back(IsClientLogic());
    };
    Queue(new EventTypes::EventShutDownNetLogic());
    Queue(new EventTypes::EventUpdateInitializeGameLogic(1));
    // The shutdown is queued first, yet the initialize request still reaches the client logic, as
    // toClient's first entry shows.
    runner->Frame(16);
    // After one frame the local logic is back; the two further frames give a repeated request time
    // to show.
    ASSERT_FALSE(IsClientLogic());
    runner->Frame(16);
    runner->Frame(16);
    // Asked once more, of the local logic, and only once.
    EXPECT_EQ(noLocalPlayer, (std::vector<int>{1, 1}));
    EXPECT_EQ(toClient, (std::vector<bool>{true, false}));

    // Asked of the local logic itself, nothing is asked again.
    Queue(new EventTypes::EventUpdateInitializeGameLogic(1));
    runner->Frame(16);
    runner->Frame(16);
    // Three in all: the request aimed at the local logic itself was not passed on again.
    EXPECT_EQ(noLocalPlayer.size(), 3u);
}

// logic.reset drops the test's own hold, so watched expiring shows the runner let go of the logic
// after its update ended, and one render shows the frame finished.
TEST_F(GameRunnerTest, SwitchesRequestedDuringTheLogicsUpdateWaitUntilItEnds) {
    SetClient(true);
    auto logic = localLogics[0].lock();
    // Dispatched at once, twice, while the logic is inside its update: the
    // logic must outlive its own update and the switch happen once, after it.
    logic->duringUpdate = [] {
        EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventSetupMultiplayer());
        EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventSetupMultiplayer());
    };
    std::weak_ptr<NotingLogic> watched = logic;
    logic.reset();
    runner->Frame(16);
    EXPECT_TRUE(watched.expired());
    EXPECT_TRUE(IsClientLogic());
    EXPECT_TRUE(ViewAttachedTo(runner->GetLogic(), view));
    EXPECT_EQ(view->renders.size(), 1u);
}

TEST_F(GameRunnerTest, ASecondClientSetupKeepsAWorkingNetworkManager) {
    SetClient(true);
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    ASSERT_TRUE(IsClientLogic());

    // A second setup while already a client.
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    auto client = std::dynamic_pointer_cast<NetworkClientLogic>(runner->GetLogic());
    ASSERT_NE(client, nullptr);
    ASSERT_NE(Networking::NetworkManager::Get(), nullptr);
    // The new client logic uses the same manager the global accessor returns.
    EXPECT_EQ(client->GetNetworkManager(), Networking::NetworkManager::Get());
    // A frame with the second client logic in place must run.
    runner->Frame(16);
}

TEST_F(GameRunnerTest, AShutDownServerViewStaysUntilItsClientsHaveItAllAndAnotherGameTakesItBack) {
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    // Held by the runner only, as in the game.
    const GameLogicView::NetworkServerView* netView = runner->GetNetView().get();
    Networking::NetworkManager* manager = Networking::NetworkManager::Get();
    ASSERT_NE(manager, nullptr);
    // A client that never reads: what it is sent stays unacknowledged.
    Platform::UdpSocket client;
    sockaddr_in clientAddress{};
    ASSERT_TRUE(client.Open() && client.Bind("127.0.0.1", 0));
    ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", client.GetBoundPort(), clientAddress));
    // Opens slot 0 to the client's address and queues one reliable packet; the client never
    // answers, so the packet stays unacknowledged.
    const auto addClient = [&] {
        ASSERT_TRUE(manager->OpenConnection(0, clientAddress));
        Networking::Packet reliable(0);
        reliable.SetReliable(true);
        manager->GetConnection(0)->QueuePacket(reliable, manager->GetClock());
    };
    addClient();

    // With a client owed data, the shut-down view leaves the logic and becomes the closing view,
    // while its manager stays but is no longer open.
    EXPECT_TRUE(EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventShutDownNetView()));
    EXPECT_FALSE(runner->HasServerView());
    EXPECT_EQ(runner->GetNetView(), nullptr);
    EXPECT_EQ(runner->GetClosingNetView().get(), netView);
    EXPECT_EQ(runner->GetLogic()->GetViews().size(), 1u);
    EXPECT_EQ(Networking::NetworkManager::Get(), manager);
    EXPECT_FALSE(manager->IsOpen());

    // Hosting again takes the same view and manager back.
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    EXPECT_EQ(runner->GetNetView().get(), netView);
    EXPECT_EQ(runner->GetClosingNetView(), nullptr);
    EXPECT_TRUE(runner->HasServerView());
    EXPECT_TRUE(ViewAttachedTo(runner->GetLogic(), runner->GetNetView()));
    EXPECT_TRUE(runner->GetNetView()->GetSkipNextJoinConfirmation());
    EXPECT_EQ(Networking::NetworkManager::Get(), manager);
    EXPECT_TRUE(manager->IsOpen());

    // Shut down again, the view goes once the client had its time.
    addClient();
    EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventShutDownNetView());
    ASSERT_EQ(runner->GetClosingNetView().get(), netView);
    // kClosingLimit divided by the 16 ms frame, plus 10 frames of slack, bounds how long the test
    // waits for the closing view to go.
    const int limitFrames = static_cast<int>(Networking::NetworkManager::kClosingLimit / 16) + 10;
    // Stops as soon as the closing view is gone.
    for (int i = 0; i < limitFrames && runner->GetClosingNetView(); ++i) runner->Frame(16);
    EXPECT_EQ(runner->GetClosingNetView(), nullptr);
    EXPECT_EQ(Networking::NetworkManager::Get(), nullptr);

    // Joining as a client ends a host's closing at once: one manager at a time.
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    manager = Networking::NetworkManager::Get();
    addClient();
    EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventShutDownNetView());
    ASSERT_NE(runner->GetClosingNetView(), nullptr);
    // Switching to client while the host's view is still closing.
    SetClient(true);
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    EXPECT_EQ(runner->GetClosingNetView(), nullptr);
    ASSERT_TRUE(IsClientLogic());
    ASSERT_NE(Networking::NetworkManager::Get(), nullptr);
    EXPECT_FALSE(Networking::NetworkManager::Get()->IsHost());
}

TEST_F(GameRunnerTest, RoleRequestsAreConsumed) {
    EventRecorder later({EventTypes::EventSetupMultiplayer::StaticType(),
                         EventTypes::EventShutDownNetLogic::StaticType(),
                         EventTypes::EventShutDownNetView::StaticType()});
    auto& events = EventSystem::EventManager::Get();
    // Each call returns true: the recorder never consumes, so the result comes from the runner.
    EXPECT_TRUE(events.TriggerEvent(EventTypes::EventShutDownNetView()));
    EXPECT_TRUE(events.TriggerEvent(EventTypes::EventSetupMultiplayer()));
    EXPECT_TRUE(events.TriggerEvent(EventTypes::EventShutDownNetLogic()));
    // The runner, added first, is offered each event last.
    EXPECT_EQ(later.names.size(), 3u);
    // A frame must still run after the three requests were handled.
    runner->Frame(16);
}

TEST_F(GameRunnerTest, DestroyingTheRunnerWithdrawsItsHandlers) {
    runner.reset();
    // No handler for the setup request is left after the runner goes.
    EXPECT_FALSE(EventSystem::EventManager::Get().HasListeners(
        EventTypes::EventSetupMultiplayer::StaticType()));
    EXPECT_TRUE(localLogics[0].expired());
    // Only the test's pointer remains, so the runner and its logics all released the view.
    EXPECT_EQ(view.use_count(), 1);
}

// A runner given no factory makes VumbaGameLogic itself; without the fixture this test drains
// events and resets the global state on its own.
TEST(GameRunnerLogic, LocalPlayAndReturningClientsGetTheGamesOwnLogic) {
    AppTests::DrainEvents();
    {
        // PerfSetting{1, 1}; the check below shows the made logic carries value 1.
        GameRunner runner(PerfSetting{1, 1});
        auto view = std::make_shared<NotingView>();
        auto logic = runner.CreateGame(view);
        EXPECT_NE(std::dynamic_pointer_cast<GameLogicView::VumbaGameLogic>(logic), nullptr);
        EXPECT_EQ(logic->GetPerfSetting().value, 1);

        GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_CLIENT, 1);
        EventSystem::SafeQueueEvent(new EventTypes::EventSetupMultiplayer());
        runner.Frame(16);
        EventSystem::SafeQueueEvent(new EventTypes::EventShutDownNetLogic());
        runner.Frame(16);
        // Leaving the client logic brings back a VumbaGameLogic.
        EXPECT_NE(std::dynamic_pointer_cast<GameLogicView::VumbaGameLogic>(runner.GetLogic()),
                  nullptr);
        // The view rendered in both frames, across both switches.
        EXPECT_EQ(view->renders.size(), 2u);
    }
    AppTests::DrainEvents();
    GlobalGameState::Destroy();
}

}  // namespace
