#pragma once
// The host's connection attempts that have not been answered yet. An attempt
// gets its client id and a connection of its own here, not a slot: a source
// that never answers (a forged one, or one that only sends attempts) neither
// takes a slot nor keeps one from a peer that answers, and no player is made
// for it. The source answers by acknowledging the id of the packet that gave
// it its client id, often enough that it is no lucky guess (AckGuesses.h);
// the entry then leaves the table for its slot.
//
// Each source (address and port) and team has an entry of its own, so the
// answer tells which attempt, and so which team, was heard. The table is
// small: an address keeps at most a few entries and the table at most
// kMaxPeers. A newcomer pushes out the entry made longest ago, sparing those
// whose source has already sent their id back, so a flood of attempts cannot
// push out a joiner in the middle of its answer. A flood of more than
// kMaxPeers attempts between a joiner's attempt and its first answer does
// push it out before it can answer: 3,200 attempts a second from new
// addresses keep a joiner out while they go on (HostileJoinTest shows it).
// An entry lives until kLifetime after its last attempt; it is given up at
// once when its source has tested its share of wrong guesses, and when its
// id was sent kMaxIdResends times more without its source ever sending it
// back.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "network/AckGuesses.h"
#include "network/Connection.h"

namespace Networking {

struct HalfOpenPeer {
    Connection link;
    // The client id it was given: the slot it takes once it answers.
    std::size_t slot = 0;
    uint8_t team = 0;
    uint32_t created = 0;
    uint32_t lastAttempt = 0;
    AckGuesses guesses;
};

class HalfOpenTable {
public:
    static constexpr std::size_t kMaxPeers = 32;
    static constexpr std::size_t kMaxPerAddress = 4;
    static constexpr uint32_t kLifetime = 10000;
    static constexpr uint16_t kMaxIdResends = 5;

    // The entry of the source and team, or null.
    HalfOpenPeer* Find(const sockaddr_in& source, uint8_t team);
    // Adds an entry; the oldest of its address, or of the table, makes room.
    HalfOpenPeer& Add(HalfOpenPeer peer);
    // Entries that were given the slot as their client id.
    std::size_t Promised(std::size_t slot) const;
    // A datagram of `length` bytes with `ack` came from `source`. When the
    // ack answers one of the source's entries, that entry is taken out (with
    // the source's others) and returned. Entries that took their last wrong
    // guess are dropped at once.
    std::optional<HalfOpenPeer> Answer(const sockaddr_in& source, uint16_t ack,
                                       std::size_t length, uint32_t now);
    // True when the source has an entry.
    bool Holds(const sockaddr_in& source) const;
    // Drops the entries past their lifetime or failed.
    void Expire(uint32_t now);
    void SendQueued(uint32_t now);
    void Resend(uint32_t now);

    const std::vector<HalfOpenPeer>& Peers() const { return peers; }
    void Clear() { peers.clear(); }

private:
    void RemoveSource(const sockaddr_in& source);

    std::vector<HalfOpenPeer> peers;
};

bool SameSource(const sockaddr_in& a, const sockaddr_in& b);

}  // namespace Networking
