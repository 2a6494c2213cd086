#pragma once
// How many new connection attempts the host takes from one address: a few at
// once, then one per kRefill. Each attempt lets its source test a handful of
// guesses of its id (AckGuesses.h), so this bounds how fast a forged address
// can guess its way in: at this pace, trying half of the ids takes hours.
// A joiner repeating an attempt that the host still holds spends nothing, and
// the addresses of a flood each spend their own budget, not the joiner's.
//
// At most kMaxAddresses are remembered; a full budget is the same as none, so
// those go first, then the one untouched longest.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Networking {

class AttemptBudget {
public:
    static constexpr uint32_t kBurst = 3;
    static constexpr uint32_t kRefill = 6000;
    static constexpr std::size_t kMaxAddresses = 1024;

    // Takes one attempt from the address's budget (an IPv4 address in
    // network order); false when it has none left.
    bool Take(uint32_t address, uint32_t now);
    std::size_t Remembered() const { return entries.size(); }

private:
    struct Entry {
        uint32_t address = 0;
        // Attempts left, in thousandths, as of `updated`.
        uint32_t credit = 0;
        uint32_t updated = 0;
    };

    static void Refill(Entry& entry, uint32_t now);
    Entry& Find(uint32_t address, uint32_t now);

    std::vector<Entry> entries;
};

}  // namespace Networking
