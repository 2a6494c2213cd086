/*
 * Exercises BatteryInfo over an injected status source that fills a PowerStatus and reports
 * success. Update applies one reading on the calling thread, while StartQuery runs the source on a
 * worker thread and WaitForQuery waits for it. The tests cover the defaults before any reading,
 * how the line, flag and charge bytes map to the answers, what a failed or disabled reading
 * leaves, and how a query still running is joined. GatedReading holds a reading open so that the
 * start and destroy paths can be caught mid-query.
 */
#include "app/core/BatteryInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using Platform::PowerStatus;
using Utility::BatteryInfo;

namespace {

// The returned source always succeeds and writes the bytes in the order line, flag, percent; they
// are captured by value, so the source can be called after Reading returns.
BatteryInfo::StatusSource Reading(uint8_t line, uint8_t flag, uint8_t percent) {
    return [=](PowerStatus& status) {
        status = {line, flag, percent};
        return true;
    };
}

TEST(BatteryInfo, StartsFullChargingAndWithoutBattery) {
    // If this reading had been applied, flag 0 would report a battery, as in the table's first
    // row, so these values are the defaults from before any reading.
    BatteryInfo info(Reading(0, 0, 0));
    EXPECT_FALSE(info.HasBattery());
    EXPECT_FALSE(info.IsOnBattery());
    EXPECT_FLOAT_EQ(info.GetFraction(), 1.0f);
    EXPECT_TRUE(info.IsCharging());
    EXPECT_EQ(info.GetLevel(), BatteryInfo::LEVEL_HIGH);
    EXPECT_FALSE(info.IsDisabled());
}

TEST(BatteryInfo, FlagTableGivesBatteryChargingAndLevel) {
    struct Case {
        uint8_t line, flag, percent;
        bool hasBattery, onBattery, charging;
        int level;
        float fraction;
    } cases[] = {
        {0, 0, 50, true, true, false, 1, 0.5f},
        {0, 1, 90, true, true, false, 0, 0.9f},
        {0, 2, 20, true, true, false, 2, 0.2f},
        {0, 4, 3, true, true, false, 2, 0.03f},
        {1, 8, 50, true, false, true, 1, 0.5f},
        {1, 9, 90, true, false, true, 0, 0.9f},
        {1, 10, 20, true, false, true, 2, 0.2f},
        {1, 12, 3, true, false, true, 2, 0.03f},
        {1, 128, 255, false, false, true, 0, 1.0f},  // a desktop without battery
        {255, 255, 50, true, true, false, 1, 0.5f},  // unknown flag: level from the charge
        {255, 255, 70, true, true, false, 0, 0.7f},
        {255, 255, 33, true, true, false, 2, 0.33f},
        {255, 255, 34, true, true, false, 1, 0.34f},
        {255, 255, 255, true, true, false, 0, 1.0f},  // unknown charge counts as full
        {0, 3, 50, true, true, false, 1, 0.5f},       // a mix of bits: by the charge
    };
    // Each case gets a fresh object and one synchronous Update. Under the unknown flag the level
    // comes from the charge: 33 gives 2, 34 gives 1, 50 gives 1 and 70 gives 0. The fraction is
    // the percent over 100, so 3 gives 0.03.
    for (const Case& c : cases) {
        BatteryInfo info(Reading(c.line, c.flag, c.percent));
        info.Update();
        const std::string label =
            "flag " + std::to_string(c.flag) + " at " + std::to_string(c.percent) + "%";
        EXPECT_EQ(info.HasBattery(), c.hasBattery) << label;
        EXPECT_EQ(info.IsOnBattery(), c.onBattery) << label;
        EXPECT_EQ(info.IsCharging(), c.charging) << label;
        EXPECT_EQ(info.GetLevel(), c.level) << label;
        EXPECT_FLOAT_EQ(info.GetFraction(), c.fraction) << label;
    }
}

TEST(BatteryInfo, FailedReadingOrDisabledLeavesTheFields) {
    // The source writes a low reading but returns false, and the defaults remain, so the status
    // from a failed read is discarded.
    BatteryInfo failing([](PowerStatus& status) {
        status = {0, 2, 10};
        return false;
    });
    failing.Update();
    EXPECT_FALSE(failing.HasBattery());
    EXPECT_FLOAT_EQ(failing.GetFraction(), 1.0f);

    int reads = 0;
    BatteryInfo disabled([&](PowerStatus& status) {
        ++reads;
        status = {0, 2, 10};
        return true;
    });
    // Disabling comes before the query, and the read count of zero shows that neither the worker
    // query nor Update called the source.
    disabled.SetDisabled(true);
    disabled.StartQuery();
    disabled.WaitForQuery();
    disabled.Update();
    EXPECT_EQ(reads, 0);
    EXPECT_EQ(disabled.GetLevel(), BatteryInfo::LEVEL_HIGH);
}

TEST(BatteryInfo, QueryRunsOnTheWorkerThread) {
    std::atomic<bool> sawWorker{false};
    const auto mainThread = std::this_thread::get_id();
    BatteryInfo info([&](PowerStatus& status) {
        // WaitForQuery must make the worker's result visible here, since the level and on-battery
        // checks below read it on the main thread.
        sawWorker = std::this_thread::get_id() != mainThread;
        status = {0, 2, 20};
        return true;
    });
    info.StartQuery();
    info.WaitForQuery();
    EXPECT_TRUE(sawWorker);
    EXPECT_EQ(info.GetLevel(), BatteryInfo::LEVEL_LOW);
    EXPECT_TRUE(info.IsOnBattery());
}

// A reading that blocks until the test lets it go, so a query can be caught
// while it runs.
class GatedReading {
public:
    // Notifying on entry wakes WaitUntilEntered; the reading then blocks until Open and counts
    // itself finished only after the gate opens.
    bool Read(PowerStatus& status) {
        std::unique_lock<std::mutex> lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait(lock, [&] { return open; });
        ++finished;
        status = {1, 128, 255};
        return true;
    }
    void WaitUntilEntered(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return entered >= count; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }
    int Finished() {
        std::lock_guard<std::mutex> lock(mutex);
        return finished;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;
    int finished = 0;
    bool open = false;
};

TEST(BatteryInfo, StartingAgainJoinsTheRunningQueryFirst) {
    GatedReading gate;
    BatteryInfo info([&](PowerStatus& status) { return gate.Read(status); });
    info.StartQuery();
    // This waits until the first query is inside the reading, so that the second StartQuery
    // overlaps it.
    gate.WaitUntilEntered(1);
    // The gate is opened from another thread because the main thread is about to block in
    // StartQuery.
    std::thread opener([&] { gate.Open(); });
    info.StartQuery();  // must wait for the first query, never run beside it
    EXPECT_GE(gate.Finished(), 1);
    opener.join();
    info.WaitForQuery();
    // The gate stays open, so the second reading passes straight through, and its no-battery
    // result is what HasBattery shows.
    EXPECT_EQ(gate.Finished(), 2);
    EXPECT_FALSE(info.HasBattery());
}

TEST(BatteryInfo, DestroyingJoinsAQueryStillRunning) {
    GatedReading gate;
    std::thread opener;
    {
        BatteryInfo info([&](PowerStatus& status) { return gate.Read(status); });
        info.StartQuery();
        gate.WaitUntilEntered(1);
        opener = std::thread([&] { gate.Open(); });
    }
    EXPECT_EQ(gate.Finished(), 1);
    opener.join();
}

}  // namespace
