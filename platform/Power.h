#pragma once
// The machine's power state as the game sees it: the battery reading behind
// the HUD's battery display, and the suspend and power-change signals that the
// main window turns into the game's power events.
#include <SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

// One reading of the power supply, in the terms the battery display uses.
struct PowerStatus {
    uint8_t acLineStatus = kUnknown;        // 0 off-line, 1 on-line, 255 unknown
    uint8_t batteryFlag = kUnknown;         // the bits below, or 255 unknown
    uint8_t batteryLifePercent = kUnknown;  // 0..100, or 255 unknown

    static constexpr uint8_t kUnknown = 255;
    static constexpr uint8_t kHigh = 1;      // more than 66 percent
    static constexpr uint8_t kLow = 2;       // less than 33 percent
    static constexpr uint8_t kCritical = 4;  // less than 5 percent
    static constexpr uint8_t kCharging = 8;
    static constexpr uint8_t kNoBattery = 128;
};

// Turns SDL's power state and percentage (-1 when unknown) into a reading.
// False when SDL cannot tell the state: there is no reading then.
bool PowerStatusFromSdl(SDL_PowerState state, int percent, PowerStatus& status);

// Reads the power supply now; false when its state cannot be determined.
// Safe to call from any thread.
bool GetSystemPowerStatus(PowerStatus& status);

// The window's power notices, in the order it must deliver them.
enum class PowerSignal {
    Suspend,         // the machine is going (or went) to sleep
    ResumeCritical,  // it woke after an emergency suspend
    ResumeSuspend,   // it woke after an ordinary suspend
    StatusChange     // the power supply changed (plugged, unplugged, charged)
};

// The supply state and the two clocks whose difference grows only while the
// machine sleeps: the boot-time clock counts a suspend, the monotonic one
// does not.
struct PowerSample {
    SDL_PowerState state = SDL_POWERSTATE_UNKNOWN;
    int64_t bootMs = 0;
    int64_t monotonicMs = 0;
};

PowerSample ReadPowerSample();

// Watches successive samples. Nothing tells a process on Linux before the
// machine sleeps, so a suspend is noticed after the wake-up: the sleep and the
// ordinary wake-up are then reported together.
class PowerWatch {
public:
    using Sampler = std::function<PowerSample()>;
    // A jump between the clocks shorter than this is scheduling noise.
    static constexpr int64_t kSuspendJumpMs = 2000;
    static constexpr int64_t kDefaultIntervalMs = 1000;

    explicit PowerWatch(Sampler sampler = ReadPowerSample, int64_t intervalMs = kDefaultIntervalMs);

    // Takes a sample when the interval has passed since the last one (the
    // first call always does) and returns what the change calls for.
    std::vector<PowerSignal> Poll(int64_t nowMs);
    // The signals one new sample calls for; the first sample only sets the
    // starting point.
    std::vector<PowerSignal> Observe(const PowerSample& sample);

private:
    Sampler sampler;
    int64_t intervalMs;
    bool polled = false;
    int64_t lastPollMs = 0;
    bool primed = false;
    int64_t lastGapMs = 0;
    SDL_PowerState lastState = SDL_POWERSTATE_UNKNOWN;
};

}  // namespace Platform
