#pragma once
// The acks that the source of an unanswered connection attempt sends, judged
// as guesses of the id that gave it its client id. A peer that hears the host
// acks that id in every datagram it sends from then on; a forged source can
// only guess it, and a flood of datagrams forged from a joiner's own address
// carries acks that are all over the place.
//
// So an ack value counts only once its source has sent it kRepeats times
// among its last kWindow acks: the joiner's own id counts within a few of its
// frames, while stray values of a flood almost never come together. Each
// value that counts is one guess: the right one answers the attempt, and the
// attempt is given up once kMaxWrong different wrong values have counted, so
// a source can test only a handful of values per attempt.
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
