/*
 * Tests two things: turning an SDL power state and a battery percent into the three PowerStatus
 * fields, and PowerWatch, which compares each sample with the last one it kept and emits signals.
 * Observe is fed samples directly. Poll takes samples through the function given to the
 * constructor, at most once per interval. A sleep is seen from two clocks: between samples, the
 * boot clock gains time over the monotonic clock.
 */
#include "platform/Power.h"

#include <gtest/gtest.h>

#include <vector>

using Platform::PowerSample;
using Platform::PowerSignal;
using Platform::PowerStatus;
using Platform::PowerWatch;

namespace {

// The line is 0 on battery and 1 when charging, charged or without a battery. The flag is kHigh at
// 80 and 90, none at 50 and 66, kLow at 32 and 20, and kCritical at 4. A percent of -1 gives
// kUnknown as the life. On battery it also gives kUnknown as the flag, but when charging the flag
// is only kCharging. Charged is always kHigh.
TEST(PowerStatusFromSdl, MapsTheSupplyOntoLineFlagAndPercent) {
    struct Case {
        SDL_PowerState state;
        int percent;
        uint8_t line, flag, life;
    } cases[] = {
        {SDL_POWERSTATE_ON_BATTERY, 80, 0, PowerStatus::kHigh, 80},
        {SDL_POWERSTATE_ON_BATTERY, 50, 0, 0, 50},
        {SDL_POWERSTATE_ON_BATTERY, 66, 0, 0, 66},
        {SDL_POWERSTATE_ON_BATTERY, 32, 0, PowerStatus::kLow, 32},
        {SDL_POWERSTATE_ON_BATTERY, 4, 0, PowerStatus::kCritical, 4},
        {SDL_POWERSTATE_ON_BATTERY, -1, 0, PowerStatus::kUnknown, PowerStatus::kUnknown},
        {SDL_POWERSTATE_CHARGING, 90, 1, PowerStatus::kHigh | PowerStatus::kCharging, 90},
        {SDL_POWERSTATE_CHARGING, 20, 1, PowerStatus::kLow | PowerStatus::kCharging, 20},
        {SDL_POWERSTATE_CHARGING, -1, 1, PowerStatus::kCharging, PowerStatus::kUnknown},
        {SDL_POWERSTATE_CHARGED, 100, 1, PowerStatus::kHigh, 100},
        {SDL_POWERSTATE_CHARGED, -1, 1, PowerStatus::kHigh, PowerStatus::kUnknown},
        {SDL_POWERSTATE_NO_BATTERY, -1, 1, PowerStatus::kNoBattery, PowerStatus::kUnknown},
    };
    for (const Case& c : cases) {
        PowerStatus status;
        ASSERT_TRUE(Platform::PowerStatusFromSdl(c.state, c.percent, status))
            << c.state << " " << c.percent;
        EXPECT_EQ(status.acLineStatus, c.line) << c.state << " " << c.percent;
        EXPECT_EQ(status.batteryFlag, c.flag) << c.state << " " << c.percent;
        EXPECT_EQ(status.batteryLifePercent, c.life) << c.state << " " << c.percent;
    }

    // An unknown state returns false and leaves the status as it was, so the prefilled 2 remains.
    PowerStatus untouched{1, 2, 3};
    EXPECT_FALSE(Platform::PowerStatusFromSdl(SDL_POWERSTATE_UNKNOWN, 50, untouched));
    EXPECT_EQ(untouched.batteryFlag, 2);
}

// Builds a sample from a state plus a boot-clock and a monotonic-clock reading in milliseconds.
PowerSample Sample(SDL_PowerState state, int64_t bootMs, int64_t monotonicMs) {
    PowerSample sample;
    sample.state = state;
    sample.bootMs = bootMs;
    sample.monotonicMs = monotonicMs;
    return sample;
}

// A step from (14000, 13000) to (16999, 14000) gains 2999 - 1000 = 1999 ms on the boot clock,
// which counts as noise. The next step gains 63001 - 1000 = 62001 ms, which counts as a sleep. The
// UNKNOWN sample does not replace the remembered state, so the return to ON_BATTERY is not a
// change. When both happen, the sleep signals come before StatusChange.
TEST(PowerWatch, ReportsSupplyChangesAndSleepsFromSuccessiveSamples) {
    using S = std::vector<PowerSignal>;
    const S none;
    const S sleep{PowerSignal::Suspend, PowerSignal::ResumeSuspend};
    const S change{PowerSignal::StatusChange};
    struct Step {
        PowerSample sample;
        S expected;
    } steps[] = {
        {Sample(SDL_POWERSTATE_CHARGING, 10000, 9000), none},   // starting point
        {Sample(SDL_POWERSTATE_CHARGING, 11000, 10000), none},  // clocks in step
        {Sample(SDL_POWERSTATE_ON_BATTERY, 12000, 11000), change},
        {Sample(SDL_POWERSTATE_UNKNOWN, 13000, 12000), none},  // unreadable: no change
        {Sample(SDL_POWERSTATE_ON_BATTERY, 14000, 13000), none},
        {Sample(SDL_POWERSTATE_ON_BATTERY, 16999, 14000), none},  // under 2 s apart: noise
        {Sample(SDL_POWERSTATE_ON_BATTERY, 80000, 15000), sleep},
        {Sample(SDL_POWERSTATE_CHARGING, 200000, 16000),
         S{PowerSignal::Suspend, PowerSignal::ResumeSuspend, PowerSignal::StatusChange}},
        {Sample(SDL_POWERSTATE_CHARGING, 201000, 17000), none},
    };
    // This test passes its samples to Observe, so the constructor's sampler only has to exist.
    PowerWatch watch([] { return PowerSample(); });
    int index = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(watch.Observe(step.sample), step.expected) << "step " << index;
        ++index;
    }
}

// With an interval of 1000, Poll(5) takes the first sample as the starting point. Poll(900) is
// only 895 after it, so it takes none. Poll(1005) is 1000 after and samples CHARGING again, with
// no change. Poll(2005) samples ON_BATTERY and reports the change. Both clocks stay at 0, so no
// sleep is ever seen.
TEST(PowerWatch, PollSamplesOncePerInterval) {
    int samples = 0;
    PowerWatch watch(
        [&] {
            ++samples;
            return Sample(samples < 3 ? SDL_POWERSTATE_CHARGING : SDL_POWERSTATE_ON_BATTERY, 0, 0);
        },
        1000);
    EXPECT_TRUE(watch.Poll(5).empty());
    EXPECT_TRUE(watch.Poll(900).empty());
    EXPECT_EQ(samples, 1);
    EXPECT_TRUE(watch.Poll(1005).empty());
    EXPECT_EQ(watch.Poll(2005), std::vector<PowerSignal>{PowerSignal::StatusChange});
    EXPECT_EQ(samples, 3);
}

}  // namespace
