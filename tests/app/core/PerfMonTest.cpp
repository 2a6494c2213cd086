/*
 * Tests the frame timer and the section profiler against a hand-driven clock, so every elapsed
 * time is exact. ManualClock hands out timers that read its counter. The PerfMonTest fixture
 * builds its profiler on one of those timers and times named sections through the Section helper.
 * Reports are checked as whole strings: each line pads the name to 14 columns, then right-aligns
 * the whole percentage of the given frame time in at least 2 columns. The last test reads the
 * console flag from temporary config files.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/core/FrameTimer.h"
#include "app/core/PerfMon.h"
#include "tests/util/ScopedTempDir.h"

using Utility::FrameTimer;
using Utility::PerfMon;

namespace {

// A clock the test moves by hand, in microseconds.
class ManualClock {
public:
    FrameTimer MakeTimer() {
        // Each unit of now counts as 1e-6 seconds, so Advance(16000) moves every timer made here
        // on by 0.016 s.
        return FrameTimer([this] { return now; }, 1e-6);
    }
    void Advance(std::int64_t microseconds) { now += microseconds; }

private:
    std::int64_t now = 5000000;  // any start value; timers count from their start
};

TEST(FrameTimerTest, MeasuresSecondsSinceStartAndBetweenUpdates) {
    ManualClock clock;
    FrameTimer timer = clock.MakeTimer();
    // The clock has not moved since the timer was built, so an Update now reports zero total and
    // zero delta; timing counts from construction.
    timer.Update();
    EXPECT_EQ(timer.GetTotal(), 0.0);
    EXPECT_EQ(timer.GetDelta(), 0.0f);

    clock.Advance(16000);
    timer.Update();
    EXPECT_NEAR(timer.GetDelta(), 0.016f, 1e-6f);
    clock.Advance(34000);
    timer.Update();
    EXPECT_NEAR(timer.GetDelta(), 0.034f, 1e-6f);
    // The total is 0.016 + 0.034 = 0.050 s since construction, while each delta covers only the
    // span since the previous Update.
    EXPECT_NEAR(timer.GetTotal(), 0.050, 1e-9);

    // Start moves the origin to the current clock value, so an immediate ReadSeconds gives zero.
    timer.Start();
    EXPECT_NEAR(timer.ReadSeconds(), 0.0, 1e-9);
}

// The default constructor uses the real clock, so only the ordering of readings can be checked,
// not their values.
TEST(FrameTimerTest, SystemClockRunsForward) {
    FrameTimer timer;
    timer.Update();
    const double first = timer.GetTotal();
    timer.Update();
    EXPECT_GE(timer.GetTotal(), first);
    EXPECT_GE(timer.GetDelta(), 0.0f);
}

class PerfMonTest : public ::testing::Test {
protected:
    // Charges exactly the given microseconds to name; the extra 1000 after EndSection checks that
    // the gap between sections is counted nowhere.
    void Section(const std::string& name, std::int64_t microseconds) {
        profiler.BeginSection(name);
        clock.Advance(microseconds);
        profiler.EndSection();
        clock.Advance(1000);  // time between sections is charged to nobody
    }

    // The timer's lambda captures the clock by pointer, so clock is declared before profiler: it
    // is built first and destroyed last.
    ManualClock clock;
    PerfMon profiler{clock.MakeTimer()};
};

TEST_F(PerfMonTest, ReportListsSharesInNameOrder) {
    profiler.SetEnabled(true);
    // 4000 µs of a 0.02 s frame is 20 %, and 6100 µs is 30.5 %, shown as 30; lines come out sorted
    // by name although PHYS was timed first.
    Section("PHYS", 4000);
    Section("BOTS", 6100);
    EXPECT_EQ(profiler.Report(0.02f),
              "BOTS          30\n"
              "PHYS          20\n");
}

TEST_F(PerfMonTest, SectionsAddUpWithinAFrame) {
    profiler.SetEnabled(true);
    Section("A*", 2000);
    Section("A*", 3000);
    Section("GFX_RENDER", 500);
    // The two A* sections add to 2000 + 3000 = 5000 µs = 0.005 s, which is 50 % of 0.01 s;
    // GFX_RENDER's 500 µs gives 5 %.
    EXPECT_NEAR(profiler.GetSections().at("A*"), 0.005f, 1e-6f);
    EXPECT_EQ(profiler.Report(0.01f),
              "A*            50\n"
              "GFX_RENDER     5\n");

    profiler.ClearSections();
    EXPECT_TRUE(profiler.GetSections().empty());
    EXPECT_EQ(profiler.Report(0.01f), "");
}

TEST_F(PerfMonTest, LongSectionsAndNamesWidenTheirFields) {
    profiler.SetEnabled(true);
    Section("NET_PROCESS_INCOMING", 1000);
    Section("PHYS", 50000);
    // The 20-character name overruns the 14 columns and is followed by one space; 50000 µs of 0.02
    // s is 250, which takes three columns.
    EXPECT_EQ(profiler.Report(0.02f),
              "NET_PROCESS_INCOMING 5\n"
              "PHYS          250\n");
}

TEST_F(PerfMonTest, ZeroFrameTimeGivesNoReport) {
    profiler.SetEnabled(true);
    Section("PHYS", 4000);
    // A frame time of zero or below gives an empty report instead of a division by it.
    EXPECT_EQ(profiler.Report(0.0f), "");
    EXPECT_EQ(profiler.Report(-1.0f), "");
}

TEST_F(PerfMonTest, DisabledProfilerRecordsNothing) {
    // SetEnabled has not been called, so the profiler starts disabled and this section stores
    // nothing.
    Section("PHYS", 4000);
    profiler.ClearSections();
    EXPECT_TRUE(profiler.GetSections().empty());
    EXPECT_EQ(profiler.Report(0.02f), "");

    // Clearing is also ignored while disabled.
    profiler.SetEnabled(true);
    Section("PHYS", 4000);
    profiler.SetEnabled(false);
    profiler.ClearSections();
    EXPECT_EQ(profiler.GetSections().size(), 1u);
}

TEST_F(PerfMonTest, NestedSectionChargesLaterEndsToTheInnerName) {
    profiler.SetEnabled(true);
    profiler.BeginSection("BOTS");
    clock.Advance(1000);
    profiler.BeginSection("A*");
    clock.Advance(2000);
    profiler.EndSection();
    clock.Advance(3000);
    profiler.EndSection();
    // The expected 5 ms for A* is the 2 ms inside it plus the 3 ms before the second EndSection,
    // while BOTS, still open around it, gets no entry at all.
    EXPECT_EQ(profiler.GetSections().count("BOTS"), 0u);
    EXPECT_NEAR(profiler.GetSections().at("A*"), 0.005f, 1e-6f);
}

TEST(PerfMonSettingTest, ShowPerfMonMustBeOne) {
    TestSupport::ScopedTempDir dir;
    const std::string config = dir.File("Config.ini");
    const std::pair<const char*, bool> cases[] = {
        {"[CONSOLE]\nShowPerfMon = 1\n", true},  {"[CONSOLE]\nShowPerfMon = 0\n", false},
        {"[CONSOLE]\nShowPerfMon = 2\n", false}, {"[CONSOLE]\nEnableConsole = 1\n", false},
        {"[Engine]\nShowPerfMon = 1\n", false},
    };
    // Only the value 1 under [CONSOLE] turns the monitor on; another value, another key or the
    // same key in another section all read as off.
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        TestSupport::WriteTextFile(config, text);
        EXPECT_EQ(PerfMon::ReadShowPerfMon(config), expected);
    }
    EXPECT_FALSE(PerfMon::ReadShowPerfMon(dir.File("absent.ini")));
    // With no path the default config is read, which must have the monitor off, and the shared
    // instance must start disabled.
    EXPECT_FALSE(PerfMon::ReadShowPerfMon());  // shipped off
    EXPECT_FALSE(PerfMon::Get().IsEnabled());
}

}  // namespace
