/*
 * Take hands out the carry's whole milliseconds, at least 1, after capping the carry at 100, and
 * keeps the remainder.
 */
#include "app/FrameClock.h"

#include <cmath>

namespace GameLogicView {

int FrameClock::Take(double seconds) {
    if (seconds > 0.0) carriedMs += seconds * 1000.0;
    if (carriedMs > kMaxMs) carriedMs = kMaxMs;
    int ms = static_cast<int>(std::floor(carriedMs));
    if (ms < kMinMs) ms = kMinMs;
    carriedMs -= ms;
    return ms;
}

}  // namespace GameLogicView
