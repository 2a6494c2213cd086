/*
 * Writes at most one row per interval at the level given at construction and counts the rest.
 * Flush, which Write also calls first, reports that count once the interval has passed.
 */
#include "network/RowThrottle.h"

#include "util/HtmlLog.h"

namespace Networking {

void RowThrottle::Write(uint32_t now, const char* format, int value) {
    ++count;
    Flush(now);
    if (written && now - lastRow < interval) {
        ++heldBack;
        return;
    }
    Utility::NetworkLog().Write(level, format, value);
    written = true;
    lastRow = now;
}

void RowThrottle::Flush(uint32_t now) {
    if (heldBack == 0 || now - lastRow < interval) return;
    Utility::NetworkLog().Write(level, summary, static_cast<unsigned>(heldBack));
    heldBack = 0;
    lastRow = now;
}

}  // namespace Networking
