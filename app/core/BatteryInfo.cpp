/*
 * Fills BatteryInfo's atomic fields from one power reading, taken either on the worker thread or
 * by a direct Update call. StartQuery starts a ThreadBatteryQuery whose Run calls Update, and
 * WaitForQuery joins it. The destructor releases the worker, whose own destructor joins it too.
 * SetStatus writes the same fields by hand, and Update leaves them alone while disabled or when
 * the source fails.
 */
#include "app/core/BatteryInfo.h"

#include <new>

namespace Utility {

ThreadBatteryQuery::ThreadBatteryQuery(BatteryInfo& batteryInfo) : owner(batteryInfo) {}

ThreadBatteryQuery::~ThreadBatteryQuery() {
    // Joins here rather than leaving it to the base destructor, because Run still reaches owner, a
    // member of this subclass.
    Stop();
}

void ThreadBatteryQuery::Run() {
    owner.Update();
}

BatteryInfo::BatteryInfo(StatusSource statusSource)
    : source(std::move(statusSource)), thread(new (std::nothrow) ThreadBatteryQuery(*this)) {}

BatteryInfo::~BatteryInfo() {
    // Releasing the worker joins a running Update first, which still calls source and writes the
    // atomics.
    thread.reset();
}

void BatteryInfo::StartQuery() {
    if (disabled || thread == nullptr) return;
    // Start joins any previous query before running a new one.
    thread->Start();
}

void BatteryInfo::WaitForQuery() {
    if (thread != nullptr) thread->Stop();
}

BatteryInfo::Status BatteryInfo::GetStatus() const {
    return {hasBattery.load(), onBattery.load(), fraction.load(), charging.load(), level.load()};
}

void BatteryInfo::SetStatus(const Status& status) {
    hasBattery = status.hasBattery;
    onBattery = status.onBattery;
    fraction = status.fraction;
    charging = status.charging;
    level = status.level;
}

void BatteryInfo::Update() {
    Platform::PowerStatus status;
    if (disabled || !source || !source(status)) return;

    // Any acLineStatus other than 1 counts as running on battery.
    onBattery = status.acLineStatus != 1;
    // A percent below 255 is scaled to a fraction, so 42 gives 0.42. Any other value is taken as a
    // full charge.
    const float charge =
        status.batteryLifePercent < 255 ? status.batteryLifePercent / 100.0f : 1.0f;
    fraction = charge;

    using P = Platform::PowerStatus;
    bool battery = true;
    bool isCharging = false;
    int32_t newLevel = LEVEL_MEDIUM;
    // Only an exact flag value matches a case. For example, high plus charging gives LEVEL_HIGH
    // and charging, and 0 keeps a battery at medium, not charging. A bit mix listed nowhere falls
    // to the default.
    switch (status.batteryFlag) {
        case 0:
            break;
        case P::kHigh:
            newLevel = LEVEL_HIGH;
            break;
        case P::kLow:
        case P::kCritical:
            newLevel = LEVEL_LOW;
            break;
        case P::kCharging:
            isCharging = true;
            break;
        case P::kHigh | P::kCharging:
            isCharging = true;
            newLevel = LEVEL_HIGH;
            break;
        case P::kLow | P::kCharging:
        case P::kCritical | P::kCharging:
            isCharging = true;
            newLevel = LEVEL_LOW;
            break;
        case P::kNoBattery:
            battery = false;
            isCharging = true;
            newLevel = LEVEL_HIGH;
            break;
        default:  // unknown, or a mix of bits: judge by the charge
            // The charge picks the level: 0.5 gives LEVEL_MEDIUM, exactly 0.66 is still medium,
            // and exactly 0.33 is low.
            newLevel = charge > 0.66f ? LEVEL_HIGH : (charge > 0.33f ? LEVEL_MEDIUM : LEVEL_LOW);
            break;
    }
    hasBattery = battery;
    charging = isCharging;
    level = newLevel;
}

}  // namespace Utility
