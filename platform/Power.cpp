/*
 * Turns SDL's battery reading into a PowerStatus, and turns a series of samples into power
 * signals. PowerWatch::Poll limits sampling to one sample per interval and passes each sample it
 * takes to Observe. Observe compares the sample with the clock gap and supply state kept from the
 * one before. A suspend shows up as growth in the gap between the boot-time and monotonic clocks,
 * because only the boot-time clock keeps counting while the machine sleeps.
 */
#include "platform/Power.h"

#include <time.h>

namespace Platform {

namespace {

// The charge bits of a known percentage.
uint8_t ChargeBits(int percent) {
    // The tests run in this order, so a percent below 5 gives kCritical alone, not kCritical|kLow;
    // 33 through 66 gives no bits, e.g. 50 gives 0.
    if (percent < 5) return PowerStatus::kCritical;
    if (percent < 33) return PowerStatus::kLow;
    if (percent > 66) return PowerStatus::kHigh;
    return 0;
}

int64_t ClockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

bool PowerStatusFromSdl(SDL_PowerState state, int percent, PowerStatus& status) {
    // Anything outside 0..100, including SDL's -1, counts as unknown.
    const bool known = percent >= 0 && percent <= 100;
    const uint8_t lifePercent = known ? static_cast<uint8_t>(percent) : PowerStatus::kUnknown;
    const uint8_t charge = known ? ChargeBits(percent) : 0;
    switch (state) {
        case SDL_POWERSTATE_ON_BATTERY:
            // On battery with an unknown percent, the flag is 255; when charging with an unknown
            // percent, charge is 0, so the flag is just kCharging.
            status = {0, known ? charge : PowerStatus::kUnknown, lifePercent};
            return true;
        case SDL_POWERSTATE_CHARGING:
            status = {1, static_cast<uint8_t>(charge | PowerStatus::kCharging), lifePercent};
            return true;
        case SDL_POWERSTATE_CHARGED:
            status = {1, known ? charge : PowerStatus::kHigh, lifePercent};
            return true;
        case SDL_POWERSTATE_NO_BATTERY:
            status = {1, PowerStatus::kNoBattery, PowerStatus::kUnknown};
            return true;
        default:
            // Any other state, SDL_POWERSTATE_UNKNOWN among them, leaves `status` untouched.
            return false;
    }
}

bool GetSystemPowerStatus(PowerStatus& status) {
    int percent = -1;
    const SDL_PowerState state = SDL_GetPowerInfo(nullptr, &percent);
    return PowerStatusFromSdl(state, percent, status);
}

PowerSample ReadPowerSample() {
    PowerSample sample;
    sample.state = SDL_GetPowerInfo(nullptr, nullptr);
    sample.bootMs = ClockMs(CLOCK_BOOTTIME);
    sample.monotonicMs = ClockMs(CLOCK_MONOTONIC);
    return sample;
}

PowerWatch::PowerWatch(Sampler powerSampler, int64_t pollIntervalMs)
    : sampler(std::move(powerSampler)), intervalMs(pollIntervalMs) {}

std::vector<PowerSignal> PowerWatch::Poll(int64_t nowMs) {
    // With a 1000 ms interval and the last poll at 5000, a call at 5999 returns nothing and one at
    // 6000 samples.
    if (polled && nowMs - lastPollMs < intervalMs) return {};
    polled = true;
    lastPollMs = nowMs;
    return Observe(sampler());
}

std::vector<PowerSignal> PowerWatch::Observe(const PowerSample& sample) {
    std::vector<PowerSignal> signals;
    const int64_t gapMs = sample.bootMs - sample.monotonicMs;
    if (!primed) {
        primed = true;
        lastGapMs = gapMs;
        lastState = sample.state;
        return signals;
    }
    // E.g. the last gap was 300 and it is now 2400: the jump of 2100 is at least 2000, so Suspend
    // and then ResumeSuspend.
    if (gapMs - lastGapMs >= kSuspendJumpMs) {
        signals.push_back(PowerSignal::Suspend);
        signals.push_back(PowerSignal::ResumeSuspend);
    }
    // The gap is updated on every sample, so small drifts below the threshold never add up to a
    // suspend.
    lastGapMs = gapMs;
    // An unreadable supply is no change: the last known state stands.
    if (sample.state != SDL_POWERSTATE_UNKNOWN) {
        // A change from unknown to a known state signals nothing.
        if (lastState != SDL_POWERSTATE_UNKNOWN && sample.state != lastState) {
            signals.push_back(PowerSignal::StatusChange);
        }
        lastState = sample.state;
    }
    return signals;
}

}  // namespace Platform
