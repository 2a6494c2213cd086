/*
 * Adds each pass's milliseconds until the interval is reached, then latches fired for TakeFired
 * and restarts from zero.
 */
#include "processes/IRepeatProcess.h"

namespace ProcessSystem {

IRepeatProcess::IRepeatProcess(int intervalMs) : IProcess(PROCESS_TIMED), interval(intervalMs) {}

void IRepeatProcess::OnUpdate(int ms) {
    accumulated += ms;
    if (accumulated >= interval) {
        fired = true;
        accumulated = 0;
    }
}

bool IRepeatProcess::TakeFired() {
    const bool wasFired = fired;
    fired = false;
    return wasFired;
}

}  // namespace ProcessSystem
