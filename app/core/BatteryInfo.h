#pragma once
// What the HUD's battery display shows: whether there is a battery, whether
// the machine runs on it, the charge and a level of high, medium or low. A
// worker thread refreshes the fields while the main thread reads them, so
// each field is an atomic of its own (a reader may see one frame's mix of old
// and new fields).
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "app/core/Thread.h"
#include "platform/Power.h"

namespace Utility {

class BatteryInfo;

// The worker: one refresh of its BatteryInfo per start.
class ThreadBatteryQuery : public Thread {
public:
    explicit ThreadBatteryQuery(BatteryInfo& owner);
    ~ThreadBatteryQuery() override;

protected:
    void Run() override;

private:
    BatteryInfo& owner;
};

class BatteryInfo {
public:
    // Reads the power supply; false when it cannot be read.
    using StatusSource = std::function<bool(Platform::PowerStatus&)>;

    enum Level : int32_t { LEVEL_HIGH = 0, LEVEL_MEDIUM = 1, LEVEL_LOW = 2 };

    explicit BatteryInfo(StatusSource source = Platform::GetSystemPowerStatus);
    // Joins a query still running.
    ~BatteryInfo();
    BatteryInfo(const BatteryInfo&) = delete;
    BatteryInfo& operator=(const BatteryInfo&) = delete;

    // Main thread only: refreshes the fields on the worker thread, joining the
    // previous query first. Does nothing while disabled.
    void StartQuery();
    // Joins the running query, if any.
    void WaitForQuery();
    // Refreshes the fields from one reading; a failed reading changes nothing.
    void Update();

    // All five readings at once (each read whole; see above).
    struct Status {
        bool hasBattery = false;
        bool onBattery = false;
        float fraction = 1.0f;
        bool charging = true;
        int32_t level = LEVEL_HIGH;
    };
    Status GetStatus() const;
    // Puts readings in place of the machine's (the developer console's
    // battery commands; they disable the query first).
    void SetStatus(const Status& status);

    bool HasBattery() const { return hasBattery.load(); }
    bool IsOnBattery() const { return onBattery.load(); }
    float GetFraction() const { return fraction.load(); }
    bool IsCharging() const { return charging.load(); }
    int32_t GetLevel() const { return level.load(); }
    bool IsDisabled() const { return disabled.load(); }
    void SetDisabled(bool off) { disabled = off; }

private:
    StatusSource source;
    std::atomic<bool> hasBattery{false};
    std::atomic<bool> onBattery{false};
    std::atomic<float> fraction{1.0f};
    std::atomic<bool> charging{true};
    std::atomic<int32_t> level{LEVEL_HIGH};
    std::atomic<bool> disabled{false};
    std::unique_ptr<ThreadBatteryQuery> thread;
};

}  // namespace Utility
