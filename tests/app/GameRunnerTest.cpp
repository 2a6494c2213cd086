#include "app/GameRunner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/core/GlobalGameState.h"
#include "events/CommandEvents.h"
#include "gamelogic/VumbaGameLogic.h"
#include "network/NetworkClientLogic.h"
#include "network/NetworkManager.h"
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

TEST(GameRunnerFrameTime, DeltasBecomeWholeMillisecondsFromOneToOneHundred) {
    struct Case {
        float seconds;
        int ms;
    } cases[] = {
        {0.0f, 1},        // the first frame
        {0.0009999f, 1},  // truncated to 0, then raised to the floor
        {0.0019f, 1},    {0.016f, 16}, {0.0999f, 99},
        {0.1005f, 100},  {0.25f, 100},  // a stall: one capped frame, no catching up
        {-0.001f, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameRunner::FrameMilliseconds(c.seconds), c.ms) << c.seconds << " s";
    }
}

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
        TestSupport::WriteTextFile(dir.File("Config.ini"), c.text);
        const PerfSetting setting = GameRunner::ReadPerfSetting(dir.File("Config.ini"));
        EXPECT_EQ(setting.found, c.found) << c.text;
        EXPECT_EQ(setting.value, c.value) << c.text;
        EXPECT_EQ(GameRunner::ShowsProfiler(setting), c.shown) << c.text;
    }
    EXPECT_FALSE(GameRunner::ShowsProfiler(GameRunner::ReadPerfSetting(dir.File("none.ini"))));
}

// A runner over stand-ins, with the set-up flags of local play.
class GameRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppTests::DrainEvents();
        ASSERT_NE(GlobalGameState::Instance(), nullptr);
        SetClient(false);
        runner = std::make_unique<GameRunner>(PerfSetting{1, 7}, [this](const PerfSetting& s) {
            auto logic = std::make_shared<NotingLogic>(s);
            localLogics.push_back(logic);
            return logic;
        });
        view = std::make_shared<NotingView>();
        runner->CreateGame(view);
    }
    void TearDown() override {
        runner.reset();
        AppTests::DrainEvents();
        GlobalGameState::Destroy();
        EXPECT_EQ(Networking::NetworkManager::Get(), nullptr);
    }

    static void SetClient(bool client) {
        GlobalGameState::Instance()->SetFlag(GameLogicView::FLAG_CLIENT, client ? 1 : 0);
    }
    static void Queue(EventSystem::IEvent* event) { EventSystem::SafeQueueEvent(event); }
    bool ViewAttachedTo(const std::shared_ptr<BaseGameLogic>& logic,
                        const std::shared_ptr<GameLogicView::IGameView>& v) const {
        for (const auto& attached : logic->GetViews()) {
            if (attached == v) return true;
        }
        return false;
    }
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
    EXPECT_EQ(view->GetViewId(), 1u);
    EXPECT_FALSE(runner->HasServerView());
}

TEST_F(GameRunnerTest, LoopRunsAFrameForEveryPassIncludingTheOneThatSeesQuit) {
    // Hand-driven counter in milliseconds; each pump moves it on.
    const std::vector<int64_t> stepsMs = {0, 16, 250, 1, 100};
    std::size_t pumped = 0;
    int64_t nowMs = 0;
    Utility::FrameTimer timer([&] { return nowMs; }, 0.001);
    timer.Start();
    runner->Loop(
        [&] {
            nowMs += stepsMs[pumped];
            ++pumped;
            return pumped < stepsMs.size();  // the last pump sees the quit message
        },
        timer);
    EXPECT_EQ(pumped, stepsMs.size());
    auto logic = localLogics[0].lock();
    // Each frame hands on the delta measured before it: the first sees 0.
    EXPECT_EQ(logic->updates, (std::vector<int>{1, 1, 16, 100, 1}));
    EXPECT_EQ(view->renders, logic->updates);
    EXPECT_EQ(view->updates, logic->updates);
}

TEST_F(GameRunnerTest, SetupAsClientReplacesTheLogicInTheSameFrame) {
    SetClient(true);
    EventRecorder initialize({EventTypes::EventUpdateInitializeGameLogic::StaticType()});
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);

    ASSERT_TRUE(IsClientLogic());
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

TEST_F(GameRunnerTest, SetupAsHostAddsTheServerViewAndStartsAGame) {
    EventRecorder initialize({EventTypes::EventUpdateInitializeGameLogic::StaticType()});
    uint8_t noLocalPlayer = 0xFF;
    initialize.onEvent = [&](const EventSystem::IEvent& event) {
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

TEST_F(GameRunnerTest, SetupTwiceOnAHostReArmsTheServerView) {
    EventRecorder initialize({EventTypes::EventUpdateInitializeGameLogic::StaticType()});
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    auto netView = runner->GetNetView();
    ASSERT_NE(netView, nullptr);
    netView->SetSkipNextJoinConfirmation(false);  // the host's own join went by
    Networking::NetworkManager* manager = Networking::NetworkManager::Get();
    auto& slots = manager->GetConnections();
    slots[0].used = true;
    slots[2].used = true;

    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    EXPECT_EQ(runner->GetNetView(), netView);  // the same view, not a second one
    EXPECT_EQ(Networking::NetworkManager::Get(), manager);
    EXPECT_EQ(runner->GetLogic()->GetViews().size(), 2u);
    EXPECT_TRUE(netView->GetSkipNextJoinConfirmation());
    EXPECT_TRUE(slots[0].awaitingJoin);
    EXPECT_FALSE(slots[1].awaitingJoin);  // an unused slot awaits nobody
    EXPECT_TRUE(slots[2].awaitingJoin);

    runner->Frame(16);
    EXPECT_EQ(initialize.names.size(), 2u);
}

TEST_F(GameRunnerTest, ShutDownNetViewDropsTheServerViewAtOnce) {
    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    ASSERT_TRUE(runner->HasServerView());

    EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventShutDownNetView());
    EXPECT_FALSE(runner->HasServerView());
    EXPECT_EQ(runner->GetNetView(), nullptr);
    EXPECT_EQ(Networking::NetworkManager::Get(), nullptr);
    ASSERT_EQ(runner->GetLogic()->GetViews().size(), 1u);
    EXPECT_EQ(runner->GetLogic()->GetViews().front(), view);

    // Without a server view the request does nothing, and is still consumed.
    auto logic = runner->GetLogic();
    EXPECT_TRUE(EventSystem::EventManager::Get().TriggerEvent(EventTypes::EventShutDownNetView()));
    EXPECT_EQ(runner->GetLogic(), logic);
    EXPECT_EQ(logic->GetViews().size(), 1u);
}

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

    Queue(new EventTypes::EventSetupMultiplayer());
    runner->Frame(16);
    auto client = std::dynamic_pointer_cast<NetworkClientLogic>(runner->GetLogic());
    ASSERT_NE(client, nullptr);
    ASSERT_NE(Networking::NetworkManager::Get(), nullptr);
    EXPECT_EQ(client->GetNetworkManager(), Networking::NetworkManager::Get());
    runner->Frame(16);
}

TEST_F(GameRunnerTest, RoleRequestsAreConsumed) {
    EventRecorder later({EventTypes::EventSetupMultiplayer::StaticType(),
                         EventTypes::EventShutDownNetLogic::StaticType(),
                         EventTypes::EventShutDownNetView::StaticType()});
    auto& events = EventSystem::EventManager::Get();
    EXPECT_TRUE(events.TriggerEvent(EventTypes::EventShutDownNetView()));
    EXPECT_TRUE(events.TriggerEvent(EventTypes::EventSetupMultiplayer()));
    EXPECT_TRUE(events.TriggerEvent(EventTypes::EventShutDownNetLogic()));
    // The runner, added first, is offered each event last.
    EXPECT_EQ(later.names.size(), 3u);
    runner->Frame(16);
}

TEST_F(GameRunnerTest, DestroyingTheRunnerWithdrawsItsHandlers) {
    runner.reset();
    EXPECT_FALSE(EventSystem::EventManager::Get().HasListeners(
        EventTypes::EventSetupMultiplayer::StaticType()));
    EXPECT_TRUE(localLogics[0].expired());
    EXPECT_EQ(view.use_count(), 1);
}

TEST(GameRunnerLogic, LocalPlayAndReturningClientsGetTheGamesOwnLogic) {
    AppTests::DrainEvents();
    {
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
        EXPECT_NE(std::dynamic_pointer_cast<GameLogicView::VumbaGameLogic>(runner.GetLogic()),
                  nullptr);
        EXPECT_EQ(view->renders.size(), 2u);
    }
    AppTests::DrainEvents();
    GlobalGameState::Destroy();
}

}  // namespace
