#pragma once
// How many new connection attempts the host takes from one address: a few at
// once, then one per kRefill. Each attempt lets its source test kMaxWrong
// guesses of its id (AckGuesses.h), so one address tests at most nine of the
// 61,440 ids at once and three more per kRefill. That slows a forger with few
// addresses; it does not stop one with many: with nine guesses an address,
// about 4,700 forged addresses give a brute force an even chance of a slot.
// A joiner repeating an attempt that the host still holds spends nothing.
// The budget is the address's, whatever the port: attempts forged from a
// joiner's address on other ports spend the joiner's budget too and keep it
// out while they go on (HostileJoinTest shows it).
//
// At most kMaxAddresses are remembered; a full budget is the same as none, so
// those go first, then the one untouched longest. An address forgotten so
// starts with a full budget again: more addresses than that, used in turn,
// are not held to their budget at all.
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
