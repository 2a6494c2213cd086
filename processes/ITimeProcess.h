#pragma once
// A process that runs for a set time and drives its effect from the fraction
// of that time gone by: 0 at the start, 1 on its last pass, when it dies.
#include "processes/IProcess.h"

namespace ProcessSystem {

class ITimeProcess : public IProcess {
public:
    explicit ITimeProcess(int durationMs);
    // Subclasses call ITimeProcess::OnUpdate(ms) first, then read GetFraction.
    void OnUpdate(int ms) override = 0;
    float GetFraction() const { return fraction; }

private:
    float duration;
    int elapsed = 0;
    float fraction = 0.0f;
};

}  // namespace ProcessSystem
