/*
 * Counts each refusal and writes its row unless a row was written less than kInterval ms earlier.
 * The rows held back are written as one count row by Flush, which each Refuse calls first.
 */
#include "network/RefusalLog.h"

#include "util/HtmlLog.h"

namespace Networking {

void RefusalLog::Refuse(uint32_t now, const char* format, int value) {
    ++count;
    Flush(now);
    if (written && now - lastRow < kInterval) {
        ++heldBack;
        return;
    }
    Utility::NetworkLog().Write(Utility::LOG_ERROR, format, value);
    written = true;
    lastRow = now;
}

void RefusalLog::Flush(uint32_t now) {
    if (heldBack == 0 || now - lastRow < kInterval) return;
    Utility::NetworkLog().Write(Utility::LOG_ERROR, "Refused without a row of their own: %u",
                                static_cast<unsigned>(heldBack));
    heldBack = 0;
    lastRow = now;
}

}  // namespace Networking
