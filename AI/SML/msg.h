#pragma once
// The small typed messages the bots send to their state machines.
#include <cstdint>

namespace AI {

// Message ids; the numbers are fixed.
enum MsgId : std::uint32_t {
    MSG_NULL = 0,
    MSG_CHANGE_STATE_DELAYED = 1,     // data2: the state to change to
    MSG_CHANGE_SUBSTATE_DELAYED = 2,  // data2: the substate to change to
    MSG_SEARCH_FAILURE = 3,           // request: the search that failed
    MSG_SEARCH_SUCCESS = 4,           // data2: the path id; request: the search
    MSG_BUILDPOS_SUCCESS = 5,
    MSG_ABORT_BLOCK = 6,
    MSG_PICKUP_CONFIRMATION = 7,  // data2: the picked block's actor id
    MSG_PLACE_CONFIRMATION = 8,
    MSG_PLACE_FAILURE = 9,
    MSG_CHANGE_STATE = 10,
    MSG_CHANGE_SUBSTATE = 11,
    MSG_ACTOR_COLLISION = 12,
    MSG_SEARCHSPACE_ALTERED = 13,
    MSG_ATTACK_DELAY_OVER = 14,
    MSG_FIND_NEW_GUARD_POS = 15,
    MSG_TIMER_UP = 16,
};

// What a message is meant for: it is dropped once its receiver's machine has
// left the state (or substate) it was sent in.
enum MsgScope : std::int32_t {
    SCOPE_NONE = 0,
    SCOPE_STATE = 1,
    SCOPE_SUBSTATE = 2,
};

// Names one path search, so that a reply can be matched with its request.
// 0 names no search.
using RequestId = std::uint32_t;

struct Msg {
    std::uint32_t id = MSG_NULL;
    std::uint16_t sender = 0;  // 0 when the sender is not a bot
    std::uint16_t receiver = 0;
    std::int32_t scopeCounter = 0;  // the receiver's counter for the scope at sending time
    std::int32_t scope = SCOPE_NONE;
    std::int32_t data1 = 0;
    std::int32_t data2 = 0;          // for a repeating message: its period in ms
    bool repeat = false;             // re-armed each time it is delivered
    bool cc = false;                 // a carbon copy, delivered as a CCMessage event
    std::uint64_t deliveryTime = 0;  // AI clock, ms
    bool delivered = false;          // passed the scope check
    RequestId request = 0;           // the search a search reply answers
};

}  // namespace AI
