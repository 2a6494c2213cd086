/*
 * Takes the first free id at or above the counter, trying each of 0 .. 0xFFFE once. With next at
 * 0xFFFE and that id free, it returns 0xFFFE and next wraps to 0.
 */
#include "gamelogic/ActorIdCounter.h"

namespace GameLogicView {

uint16_t ActorIdCounter::Take(const std::function<bool(uint16_t)>& inUse) {
    uint16_t candidate = next;
    // kNoActor ids are usable: 0 .. 0xFFFE.
    for (uint32_t tried = 0; tried < kNoActor; ++tried) {
        if (candidate == kNoActor) candidate = 0;
        if (!inUse(candidate)) {
            next = static_cast<uint16_t>(candidate + 1);
            if (next == kNoActor) next = 0;
            return candidate;
        }
        ++candidate;
    }
    return kNoActor;
}

}  // namespace GameLogicView
