/*
 * Keeps one credit per address in thousandths of an attempt: Take asks Find for the address's
 * entry, refilled up to now, and spends 1000 when the credit holds that much.
 */
#include "network/AttemptBudget.h"

#include <algorithm>

namespace Networking {

namespace {
constexpr uint32_t kWhole = 1000;
constexpr uint32_t kFull = AttemptBudget::kBurst * kWhole;
}  // namespace

void AttemptBudget::Refill(Entry& entry, uint32_t now) {
    // Elapsed ms times 1000 over kRefill, so 3000 ms adds 500, half an attempt; the unsigned
    // subtraction stays right across a clock wrap.
    const uint64_t gained = static_cast<uint64_t>(now - entry.updated) * kWhole / kRefill;
    entry.credit = static_cast<uint32_t>(std::min<uint64_t>(kFull, entry.credit + gained));
    entry.updated = now;
}

AttemptBudget::Entry& AttemptBudget::Find(uint32_t address, uint32_t now) {
    for (Entry& entry : entries) {
        if (entry.address == address) {
            Refill(entry, now);
            return entry;
        }
    }
    if (entries.size() >= kMaxAddresses) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [now](Entry entry) {
                                         Refill(entry, now);
                                         return entry.credit >= kFull;
                                     }),
                      entries.end());
    }
    if (entries.size() >= kMaxAddresses) {
        entries.erase(std::min_element(entries.begin(), entries.end(),
                                       [now](const Entry& a, const Entry& b) {
                                           // Ordering by the larger age makes min_element pick the
                                           // entry untouched longest.
                                           return now - a.updated > now - b.updated;
                                       }));
    }
    // A new address starts full at 3000, so the Take that made it leaves 2000.
    entries.push_back({address, kFull, now});
    return entries.back();
}

bool AttemptBudget::Take(uint32_t address, uint32_t now) {
    Entry& entry = Find(address, now);
    if (entry.credit < kWhole) return false;
    entry.credit -= kWhole;
    return true;
}

}  // namespace Networking
