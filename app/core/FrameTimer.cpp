/*
 * Turns a tick counter into seconds. Start records the counter as time zero, ReadSeconds scales
 * the ticks elapsed since then, and Update stores the total and the delta against the previous
 * Update.
 */
#include "app/core/FrameTimer.h"

#include <chrono>
#include <utility>

namespace Utility {

namespace {

std::int64_t ReadMonotonicNanoseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

}  // namespace

// Nanosecond ticks, so each tick is 1e-9 seconds.
FrameTimer::FrameTimer() : FrameTimer(ReadMonotonicNanoseconds, 1e-9) {}

FrameTimer::FrameTimer(TickSource tickSource, double secondsPerTick)
    : source(std::move(tickSource)), scale(secondsPerTick) {
    Start();
}

void FrameTimer::Start() {
    startCount = source();
}

double FrameTimer::ReadSeconds() {
    currentCount = source();
    return static_cast<double>(currentCount - startCount) * scale;
}

void FrameTimer::Update() {
    total = ReadSeconds() - base;
    // last starts at zero, so the first Update gives a delta equal to total.
    delta = static_cast<float>(total - last);
    last = total;
}

}  // namespace Utility
