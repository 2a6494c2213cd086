#pragma once
// How long a game has gone without a flag carried home. Guards that hold
// their flags against a lone raider can keep a game from ever ending; after
// each period without a capture a team sends one more of its guards forward
// to attack ([Team] StandoffMs), until none is left, and the next capture
// starts the count afresh, so the bots take their usual roles again as they
// respawn.
#include <cstdint>

namespace AI {

class Standoff {
public:
    // The flags still to capture, both teams together, at the AI clock's
    // time now: a change is a capture.
    void Observe(std::int32_t flagsToCapture, std::uint64_t now);
    // Counting starts again at now (a tutorial holds the raiders back).
    void Restart(std::uint64_t now);
    // The guards a team sends forward: one for every full period since the
    // last capture or start; none while the period is 0.
    int GuardsSentForward(std::uint64_t now, std::uint64_t periodMs) const;

private:
    std::int32_t flagsToCapture = -1;
    std::uint64_t since = 0;
};

}  // namespace AI
