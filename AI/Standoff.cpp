/*
 * Keeps the AI-clock time since the flag count last changed and turns elapsed time into whole
 * periods. For example, since 1000, now 7500 and period 3000 give 2. The initial count of -1 makes
 * the first Observe restart.
 */
#include "AI/Standoff.h"

#include <algorithm>
#include <limits>

namespace AI {

void Standoff::Observe(std::int32_t flags, std::uint64_t now) {
    if (flags != flagsToCapture) Restart(now);
    flagsToCapture = flags;
}

void Standoff::Restart(std::uint64_t now) {
    since = now;
}

int Standoff::GuardsSentForward(std::uint64_t now, std::uint64_t periodMs) const {
    if (periodMs == 0 || now <= since) return 0;
    const std::uint64_t periods = (now - since) / periodMs;
    return static_cast<int>(std::min<std::uint64_t>(
        periods, static_cast<std::uint64_t>(std::numeric_limits<int>::max())));
}

}  // namespace AI
