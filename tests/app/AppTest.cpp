/*
 * Tests the program's single App: Create hands back one shared instance until Destroy clears it,
 * power signals turn into events, the main window is opened, and later copies of the game are
 * turned away. Power events are caught by an EventRecorder member that exists before SetUp runs.
 * Suspend and resume events reach listeners during the call that raises them, while a status
 * change is queued and waits for a tick of the event manager. Every test runs against a fresh
 * temporary folder made by mkdtemp. TearDown destroys the App, so each test's Create builds a new
 * one.
 */
#include "app/App.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "events/ViewEvents.h"
#include "tests/app/AppTestSupport.h"

using AppTests::EventRecorder;
using GameLogicView::App;
using Platform::PowerSample;
using Platform::PowerSignal;

namespace {

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears queued events left by earlier tests, so the recorder hears only what this test
        // raises.
        AppTests::DrainEvents();
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vumba-app-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the string's own buffer, so pattern holds the created
        // folder's name afterwards; it returns null on failure.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        App::Destroy();
        AppTests::DrainEvents();
        std::filesystem::remove_all(folder);
    }

    std::string folder;
    // Records the name of each event of these three power types, in the order they are delivered.
    EventRecorder power{{EventTypes::EventPowerSuspend::StaticType(),
                         EventTypes::EventPowerSuspendResume::StaticType(),
                         EventTypes::EventPowerUpdate::StaticType()}};
    // Receives the critical field of each resume record, in order of arrival.
    std::vector<int> resumeBytes;
};

TEST_F(AppTest, OneAppForTheProgram) {
    App* app = App::Create("vumba", nullptr);
    ASSERT_NE(app, nullptr);
    // A second Create with another name returns the existing App, so the class name stays "vumba".
    EXPECT_EQ(App::Create("other", nullptr), app);
    EXPECT_EQ(App::Get(), app);
    EXPECT_EQ(app->GetClassName(), "vumba");
    EXPECT_EQ(app->GetWindow(), nullptr);
    App::Destroy();
    EXPECT_EQ(App::Get(), nullptr);
}

TEST_F(AppTest, SuspendAndResumeArriveAtOncePowerChangesThroughTheQueue) {
    power.onEvent = [&](const EventSystem::IEvent& event) {
        if (auto* resume = dynamic_cast<const EventTypes::EventPowerSuspendResume*>(&event)) {
            resumeBytes.push_back(resume->GetRecord()->critical);
        }
    };
    App* app = App::Create("vumba", nullptr);
    ASSERT_NE(app, nullptr);
    // Three of these four signals are heard before any tick; the status change alone stays in the
    // queue.
    app->OnPowerSignal(PowerSignal::Suspend);
    app->OnPowerSignal(PowerSignal::ResumeCritical);
    app->OnPowerSignal(PowerSignal::ResumeSuspend);
    app->OnPowerSignal(PowerSignal::StatusChange);
    EXPECT_EQ(power.names,
              (std::vector<std::string>{"VtVEventPowerSuspend", "VtVEventPowerSuspendResume",
                                        "VtVEventPowerSuspendResume"}));
    // ResumeCritical yields a critical value of 1 and ResumeSuspend yields 0, in the order they
    // were signalled.
    EXPECT_EQ(resumeBytes, (std::vector<int>{1, 0}));

    // Ticking delivers the queued status change, which comes fourth, after the three events that
    // were delivered at once.
    EventSystem::SafeTickEventManager();
    ASSERT_EQ(power.names.size(), 4u);
    EXPECT_EQ(power.names[3], "VtVEventPowerUpdate");
}

TEST_F(AppTest, PumpDeliversAWakeUpNoticedBetweenPolls) {
    std::vector<PowerSample> samples(2);
    samples[0].state = samples[1].state = SDL_POWERSTATE_ON_BATTERY;
    samples[1].bootMs = 60000;  // a minute asleep
    std::size_t next = 0;
    // The sampler returns samples[0] on the first poll and samples[1] on every poll after that,
    // because the index is clamped to the last entry.
    Platform::PowerWatch watch([&] { return samples[std::min(next++, samples.size() - 1)]; }, 0);
    App* app = App::Create("vumba", nullptr, std::move(watch));
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->CreateMainWindow("Vumba"));
    // Drops the events that window creation raised, so the pumps below handle only the power
    // samples.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    // The first pump has only one sample, so there is nothing to compare and no event. The second
    // sees boot time move 60000 ms forward with the state unchanged, and delivers a suspend
    // followed by a resume, with no power update.
    EXPECT_TRUE(app->PumpMessages());
    EXPECT_TRUE(power.names.empty());
    EXPECT_TRUE(app->PumpMessages());
    EXPECT_EQ(power.names,
              (std::vector<std::string>{"VtVEventPowerSuspend", "VtVEventPowerSuspendResume"}));
}

TEST_F(AppTest, MainWindowTakesOpenGlAndStopsThePumpAtQuit) {
    App* app = App::Create("vumba", nullptr);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(app->CreateMainWindow("Vumba"));
    ASSERT_NE(app->GetWindow(), nullptr);
    SDL_Window* window = app->GetWindow()->GetHandle();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Vumba");
    EXPECT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, App::kWindowWidth);
    EXPECT_EQ(height, App::kWindowHeight);

    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // With the queue flushed the pump keeps running; a pushed SDL_QUIT makes the next pump return
    // false.
    EXPECT_TRUE(app->PumpMessages());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app->PumpMessages());
}

TEST_F(AppTest, LaterCopiesReachTheWindowOnceItIsOpen) {
    // The first instance in the temporary folder gets true from CheckSingleInstance, meaning this
    // copy may go on.
    Platform::SingleInstance first("vumba", folder);
    ASSERT_TRUE(GameLogicView::CheckSingleInstance(first));
    App* app = App::Create("vumba", &first);
    ASSERT_NE(app, nullptr);
    {
        Platform::SingleInstance early("vumba", folder);
        EXPECT_TRUE(GameLogicView::CheckSingleInstance(early));  // no window yet
    }
    ASSERT_TRUE(app->CreateMainWindow("Vumba"));
    Platform::SingleInstance late("vumba", folder);
    // Once the window exists, a later copy is refused and leaves a request for the first instance
    // to raise its window.
    EXPECT_FALSE(GameLogicView::CheckSingleInstance(late));
    EXPECT_TRUE(app->PumpMessages());  // takes the request and raises the window
    // The pump has already consumed the request, so none is left pending.
    EXPECT_FALSE(first.TakeRaiseRequests());
}

}  // namespace
