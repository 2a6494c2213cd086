/*
 * Adds each pass's milliseconds and divides by the duration; at 1 or beyond, fraction stays 1 and
 * the process dies, with zero duration on its first pass.
 */
#include "processes/ITimeProcess.h"

namespace ProcessSystem {

ITimeProcess::ITimeProcess(int durationMs)
    : IProcess(PROCESS_TIMED), duration(static_cast<float>(durationMs)) {}

void ITimeProcess::OnUpdate(int ms) {
    elapsed += ms;
    fraction = duration == 0.0f ? 1.0f : static_cast<float>(elapsed) / duration;
    if (fraction >= 1.0f) {
        fraction = 1.0f;
        Kill();
    }
}

}  // namespace ProcessSystem
