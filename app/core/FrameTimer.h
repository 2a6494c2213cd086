#pragma once
// The program's clock: seconds since start, read from a monotonic
// high-resolution counter. The main loop keeps one to measure each frame.
#include <cstdint>
#include <functional>

namespace Utility {

class FrameTimer {
public:
    // Returns the counter's current value in ticks.
    using TickSource = std::function<std::int64_t()>;

    // The system's monotonic clock, in nanoseconds.
    FrameTimer();
    // Any counter, for example a test's hand-driven one.
    FrameTimer(TickSource source, double secondsPerTick);

    // Takes the counter's current value as time zero.
    void Start();
    // total = seconds since start; delta = total minus the previous total.
    void Update();

    double GetTotal() const { return total; }
    float GetDelta() const { return delta; }
    // Seconds since start, read now (does not change total or delta).
    double ReadSeconds();

private:
    TickSource source;
    double base = 0.0;
    double last = 0.0;
    double scale = 0.0;
    double total = 0.0;
    float delta = 0.0f;
    std::int64_t startCount = 0;
    std::int64_t currentCount = 0;
};

}  // namespace Utility
