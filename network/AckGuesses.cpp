/*
 * Keeps a ring of the source's last kWindow acks and a list of the wrong values that have counted;
 * Note decides each ack from both.
 */
#include "network/AckGuesses.h"

#include <algorithm>

namespace Networking {

AckGuesses::Verdict AckGuesses::Note(uint16_t ack, bool right) {
    // 0 acknowledges nothing: a client sends it until it has heard the host.
    if (ack == 0) return Verdict::Pending;
    recent[next] = ack;
    next = (next + 1) % kWindow;
    heard = heard || right;
    if (std::count(recent.begin(), recent.end(), ack) < kRepeats) return Verdict::Pending;
    if (right) return Verdict::Right;
    const auto counted = wrong.begin() + static_cast<std::ptrdiff_t>(wrongCount);
    // A wrong value already in the list returns Pending on every later repeat, so forging it again
    // spends no further guess.
    if (std::find(wrong.begin(), counted, ack) != counted) return Verdict::Pending;
    if (wrongCount < kMaxWrong) wrong[wrongCount++] = ack;
    return wrongCount >= kMaxWrong ? Verdict::Exhausted : Verdict::Wrong;
}

}  // namespace Networking
