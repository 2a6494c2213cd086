#pragma once
// The acks that the source of an unanswered connection attempt sends, judged
// as guesses of the id that gave it its client id. A peer that hears the host
// acks that id in every datagram it sends from then on; a forged source can
// only guess it.
//
// So an ack value counts only once its source has sent it kRepeats times
// among its last kWindow acks: the joiner's own id counts within a few of its
// frames, while random acks forged from its address seldom come together, and
// one value forged over and over counts once. Each value that counts is one
// guess: the right one answers the attempt, and the attempt is given up once
// kMaxWrong different wrong values have counted, so a source tests at most
// kMaxWrong values per attempt.
//
// What it cannot do: tell a joiner from a forger that sends from the joiner's
// own address and port. kMaxWrong wrong values forged in turn, each kRepeats
// times, count before the joiner's answer does and end each of its attempts
// (HostileJoinTest shows it). Only a secret longer than the 16-bit id would
// tell them apart, and the wire has none.
#include <array>
#include <cstddef>
#include <cstdint>

namespace Networking {

class AckGuesses {
public:
    static constexpr std::size_t kWindow = 512;
    static constexpr int kRepeats = 3;
    static constexpr std::size_t kMaxWrong = 3;

    enum class Verdict {
        Pending,    // not counted yet (or a wrong value that counted before)
        Right,      // the id, sent often enough: the attempt is answered
        Wrong,      // a new wrong value counted
        Exhausted,  // the last wrong value the attempt may take
    };

    // One ack of the source; `right` tells whether it is the id.
    Verdict Note(uint16_t ack, bool right);

    // The source has sent the id at least once: it hears the host.
    bool HasHeardTheId() const { return heard; }
    std::size_t WrongCount() const { return wrongCount; }

private:
    std::array<uint16_t, kWindow> recent{};
    std::size_t next = 0;
    std::array<uint16_t, kMaxWrong> wrong{};
    std::size_t wrongCount = 0;
    bool heard = false;
};

}  // namespace Networking
