#pragma once
// Rows about refused datagrams and connection attempts, at most one a
// second: a flood of them would otherwise grow the networking log as fast as
// it arrives. The first refusal of a second gets its own row; the others are
// counted and the count gets a row once the second is over.
#include <cstdint>

#include "network/RowThrottle.h"
#include "util/HtmlLog.h"

namespace Networking {

class RefusalLog {
public:
    static constexpr uint32_t kInterval = 1000;

    // `format` takes one int.
    void Refuse(uint32_t now, const char* format, int value) { rows.Write(now, format, value); }
    // Writes the count of the rows held back once their second is over.
    void Flush(uint32_t now) { rows.Flush(now); }

    // Refusals so far, with a row or without.
    uint32_t GetCount() const { return rows.GetCount(); }

private:
    RowThrottle rows{kInterval, Utility::LOG_ERROR, "Refused without a row of their own: %u"};
};

}  // namespace Networking
