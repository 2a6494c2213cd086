/*
 * Counts the delay down by each pass's milliseconds and kills itself at zero or below.
 */
#include "processes/WaitProcess.h"

namespace ProcessSystem {

WaitProcess::WaitProcess(int ms) : IProcess(PROCESS_TIMED), remaining(ms) {}

void WaitProcess::OnUpdate(int ms) {
    remaining -= ms;
    if (remaining <= 0) {
        Kill();
    }
}

}  // namespace ProcessSystem
