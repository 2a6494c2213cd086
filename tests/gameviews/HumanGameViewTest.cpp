/*
 * Checks HumanGameView against the process-wide event manager. It covers the game-logic start
 * request the view queues as Config.ini directs, how power events reach its battery display, and
 * that its listeners last only as long as the view does. It also checks how the view runs the
 * shipped text effects. Each test builds the view on the null graphics backend from a Config.ini
 * written into a fresh temporary directory. The fixture records the noLocalPlayer field of every
 * start request in initFlags, so a test can see after one tick which kind of start was asked for.
 */
#include "gameviews/HumanGameView.h"
#include "gameviews/TextMan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "tests/support/NullGraphics.h"
#include "tests/util/ScopedTempDir.h"
#include "util/Console.h"

using GameLogicView::HumanGameView;

namespace {

class HumanGameViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The event manager outlives each test, so ticking it before the listener is added
        // delivers anything an earlier test left queued, and none of it is recorded here.
        Drain();
        ASSERT_TRUE(dir.IsValid());
        EventSystem::EventManager::Get().AddListener(
            EventTypes::EventUpdateInitializeGameLogic::StaticType(), &recorder,
            [this](const EventSystem::IEvent& event) {
                // The cast holds because this listener is registered only for
                // EventUpdateInitializeGameLogic.
                initFlags.push_back(
                    static_cast<const EventTypes::EventUpdateInitializeGameLogic&>(event)
                        .GetRecord()
                        ->noLocalPlayer);
                return false;
            });
    }
    void TearDown() override { Drain(); }
    static void Drain() {
        // Two ticks, so that events queued by handlers during the first tick are delivered by the
        // second.
        EventSystem::SafeTickEventManager();
        EventSystem::SafeTickEventManager();
    }
    // A view on the null graphics backend with the given Config.ini text.
    GameLogicView::HumanViewOptions Config(const std::string& text) {
        // Every call overwrites the same Config.ini, so each view in a loop reads only its own
        // case's text.
        TestSupport::WriteTextFile(dir.File("Config.ini"), text);
        GameLogicView::HumanViewOptions options;
        options.configPath = dir.File("Config.ini");
        options.graphics = TestSupport::NullGraphics();
        return options;
    }

    TestSupport::ScopedTempDir dir;
    EventSystem::EventRegistry recorder;
    std::vector<int> initFlags;
};

// Besides both opscreen values, the third case has no MISC section at all and still expects
// noLocalPlayer 1, the same as opscreen = 1.
TEST_F(HumanGameViewTest, AsksForTheFirstGameAsOpscreenSays) {
    struct Case {
        const char* text;
        int flag;
    } cases[] = {
        {"[MISC]\nopscreen = 1\n", 1},  // behind the main menu
        {"[MISC]\nopscreen = 0\n", 0},  // a game at once
        {"[CONSOLE]\nEnableConsole = 0\n", 1},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that only the request from this case's view is compared.
        initFlags.clear();
        HumanGameView view(nullptr, Config(c.text));
        EXPECT_TRUE(initFlags.empty()) << "queued, not sent at once";
        // One tick delivers exactly one request per view; for example, opscreen = 0 yields {0}.
        EventSystem::SafeTickEventManager();
        EXPECT_EQ(initFlags, std::vector<int>{c.flag}) << c.text;
    }
}

TEST_F(HumanGameViewTest, PowerChangesRefreshTheBatteryDisplay) {
    int reads = 0;
    // Stands in for the platform power read: it counts calls and reports a low status, so the
    // level read back must be LEVEL_LOW.
    auto battery = std::make_shared<Utility::BatteryInfo>([&](Platform::PowerStatus& status) {
        ++reads;
        status = {0, Platform::PowerStatus::kLow, 20};
        return true;
    });
    HumanGameView view(nullptr, Config(""));
    auto& events = EventSystem::EventManager::Get();
    // Before SetBatteryInfo the view has no battery to refresh, and the trigger still returns
    // false.
    EXPECT_FALSE(events.TriggerEvent(EventTypes::EventPowerUpdate()));  // without a display
    view.SetBatteryInfo(battery);
    EXPECT_FALSE(events.TriggerEvent(EventTypes::EventPowerUpdate()));
    // The query runs apart from the trigger, so the test waits for it before checking for exactly
    // one read.
    battery->WaitForQuery();
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(battery->GetLevel(), Utility::BatteryInfo::LEVEL_LOW);

    // The other listeners of a suspend and a resume see them too.
    EXPECT_FALSE(events.TriggerEvent(EventTypes::EventPowerSuspend()));
    EXPECT_FALSE(events.TriggerEvent(EventTypes::EventPowerSuspendResume(0)));
    // Still one read: neither the suspend nor the resume queried the battery again.
    EXPECT_EQ(reads, 1);
}

TEST_F(HumanGameViewTest, ListensOnlyWhileItLivesAndSaysWhenItHasStarted) {
    // The console is process-wide, so the test requires that none is left from earlier and
    // destroys its own at the end.
    ASSERT_EQ(Utility::Console::Get(), nullptr);
    TestSupport::WriteTextFile(dir.File("console.ini"), "[CONSOLE]\nEnableConsole = 1\n");
    ASSERT_NE(Utility::Console::Create(dir.File("console.ini")), nullptr);
    ::testing::internal::CaptureStdout();
    {
        HumanGameView view(nullptr, Config(""));
        EXPECT_TRUE(EventSystem::EventManager::Get().HasListeners(
            EventTypes::EventPowerUpdate::StaticType()));
        // One 16 ms update and one render pass through the view before it is destroyed at the
        // closing brace.
        view.VOnUpdate(16);
        view.VOnRender(16);
    }
    // EndsWith means the start line is the last output: the update, the render and the destruction
    // printed nothing after it.
    EXPECT_THAT(::testing::internal::GetCapturedStdout(), ::testing::EndsWith("End Init HGV\n"));
    Utility::Console::Destroy();
    EXPECT_FALSE(
        EventSystem::EventManager::Get().HasListeners(EventTypes::EventPowerUpdate::StaticType()));
}

}  // namespace

namespace {

// The view loads the shipped text effects at start-up, runs them every frame
// and stops them when it goes.
TEST_F(HumanGameViewTest, RunsTheShippedTextEffects) {
    // TextMan is a singleton that outlives the view; the view loads the definitions and advances
    // them on each update.
    auto& effects = GameLogicView::TextMan::Instance();
    // Made outside the view's scope so that it can still be checked after the view is gone.
    auto lasting = std::make_shared<GameLogicView::TextObj>();
    {
        HumanGameView view(nullptr, Config(""));
        EXPECT_TRUE(effects.HasDefinition("FlagCountdown"));
        auto text = effects.RunOnNewText("MenuEffectNew");
        EXPECT_FLOAT_EQ(text->GetAlpha(), 0.0f);
        // After 150 ms the alpha has gone from 0 to 0.5.
        view.VOnUpdate(150);
        EXPECT_FLOAT_EQ(text->GetAlpha(), 0.5f);
        view.VOnUpdate(150);
        view.VOnUpdate(16);
        // After 316 ms in total the effect has ended.
        EXPECT_FALSE(effects.IsRunning(*text));
        effects.Run("CueWinEntry", lasting);
    }
    // Destroying the view stopped CueWinEntry, even though its text object lives on.
    EXPECT_FALSE(effects.IsRunning(*lasting));
}

}  // namespace
