#pragma once
// Hands out the 16-bit actor ids of one logic: 0, 1, 2, ... in order. In a
// long game the counter comes round again; it then skips the ids that living
// actors still hold, and it never hands out 0xFFFF, which means "no actor".
#include <cstdint>
#include <functional>

namespace GameLogicView {

class ActorIdCounter {
public:
    static constexpr uint16_t kNoActor = 0xFFFF;

    // The next id for which inUse is false, searching upward from the counter
    // and wrapping from 0xFFFE to 0; the counter then stands behind it.
    // kNoActor when every id is in use.
    uint16_t Take(const std::function<bool(uint16_t)>& inUse);

    // The id the next Take tries first.
    uint16_t Peek() const { return next; }
    void Reset(uint16_t first = 0) { next = first == kNoActor ? 0 : first; }

private:
    uint16_t next = 0;
};

}  // namespace GameLogicView
