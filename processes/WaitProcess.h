#pragma once
// Does nothing but wait: the head of a chain whose next process acts once the
// time is up.
#include "processes/IProcess.h"

namespace ProcessSystem {

class WaitProcess : public IProcess {
public:
    explicit WaitProcess(int ms);
    // Dies in the pass where the waited time reaches the delay.
    void OnUpdate(int ms) override;

private:
    int remaining;
};

}  // namespace ProcessSystem
