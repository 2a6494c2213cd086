#pragma once
// Keeps a kind of log row from growing the log as fast as its cause repeats:
// the first row of an interval is written, the others are counted, and the
// count gets a row of its own once the interval is over.
#include <cstdint>

namespace Networking {

class RowThrottle {
public:
    // `summary` takes one unsigned: the rows held back.
    RowThrottle(uint32_t interval, int level, const char* summary)
        : interval(interval), level(level), summary(summary) {}

    // Writes the row (`format` takes one int) unless one was written within
    // the interval; then it is only counted.
    void Write(uint32_t now, const char* format, int value);
    // Writes the count of the rows held back once their interval is over.
    void Flush(uint32_t now);

    // Rows asked for so far, written or not.
    uint32_t GetCount() const { return count; }

private:
    uint32_t interval;
    int level;
    const char* summary;
    bool written = false;
    uint32_t lastRow = 0;
    uint32_t heldBack = 0;
    uint32_t count = 0;
};

}  // namespace Networking
