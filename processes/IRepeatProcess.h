#pragma once
// A process that fires once per interval and never dies by itself. The time
// beyond the interval is dropped at each firing, so the period can drift by up
// to one frame per firing.
#include "processes/IProcess.h"

namespace ProcessSystem {

class IRepeatProcess : public IProcess {
public:
    explicit IRepeatProcess(int intervalMs);
    // Subclasses call IRepeatProcess::OnUpdate(ms) first, then TakeFired.
    void OnUpdate(int ms) override = 0;
    // Whether the interval was reached since the last call.
    bool TakeFired();

private:
    int interval;
    int accumulated = 0;
    bool fired = false;
};

}  // namespace ProcessSystem
