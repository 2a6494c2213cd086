/*
 * Holds the host's unanswered attempts in one vector, with an entry per source and team. Add makes
 * room by evicting an entry. Answer feeds each datagram's ack through an entry's AckGuesses and
 * Connection, and hands back the entry that is answered. Expire, SendQueued and Resend are
 * per-frame passes over every entry. An answered entry leaves by value, and the other entries of
 * its source go with it.
 */
#include "network/HalfOpenTable.h"

#include <algorithm>

namespace Networking {

namespace {

// Its id went out kMaxIdResends more times and never came back.
bool Unheard(const HalfOpenPeer& peer) {
    // Both Resend and Expire rely on this: Resend stops sending to such an entry, and Expire drops
    // it.
    return !peer.guesses.HasHeardTheId() && !peer.link.unacked.empty() &&
           peer.link.unacked.front().GetResendCount() >= HalfOpenTable::kMaxIdResends;
}

}  // namespace

bool SameSource(const sockaddr_in& a, const sockaddr_in& b) {
    // A source is its address and port together; the address family is not compared.
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

HalfOpenPeer* HalfOpenTable::Find(const sockaddr_in& source, uint8_t team) {
    for (HalfOpenPeer& peer : peers) {
        if (peer.team == team && SameSource(peer.link.peer, source)) return &peer;
    }
    return nullptr;
}

bool HalfOpenTable::Holds(const sockaddr_in& source) const {
    return std::any_of(peers.begin(), peers.end(), [&](const HalfOpenPeer& peer) {
        return SameSource(peer.link.peer, source);
    });
}

HalfOpenPeer& HalfOpenTable::Add(HalfOpenPeer peer) {
    // The entry made longest ago among those that may go; an entry whose
    // source sends its id back goes only when every entry does.
    const auto oldest = [this](auto&& mayGo) {
        auto found = peers.end();
        for (auto it = peers.begin(); it != peers.end(); ++it) {
            if (!mayGo(*it)) continue;
            const bool spared = it->guesses.HasHeardTheId();
            const bool foundSpared = found != peers.end() && found->guesses.HasHeardTheId();
            // The lambda keeps the current pick unless it finds an entry that may go and is a
            // better choice. For example, with A (spared, created 1) and then B (not spared,
            // created 5), B replaces A because an unspared entry always goes first; between
            // entries of equal standing, the one made earlier wins.
            if (found == peers.end() || (foundSpared && !spared) ||
                (foundSpared == spared && it->created < found->created)) {
                found = it;
            }
        }
        return found;
    };
    const auto sameAddress = [&](const HalfOpenPeer& other) {
        return other.link.peer.sin_addr.s_addr == peer.link.peer.sin_addr.s_addr;
    };
    // The per-address cap is checked first. With four entries already from one address, the oldest
    // of those four goes even when the table has room, so the table never grows past kMaxPeers.
    if (static_cast<std::size_t>(std::count_if(peers.begin(), peers.end(), sameAddress)) >=
        kMaxPerAddress) {
        peers.erase(oldest(sameAddress));
    } else if (peers.size() >= kMaxPeers) {
        peers.erase(oldest([](const HalfOpenPeer&) { return true; }));
    }
    peers.push_back(std::move(peer));
    // The reference stays valid only until the next change to the vector.
    return peers.back();
}

std::size_t HalfOpenTable::Promised(std::size_t slot) const {
    return static_cast<std::size_t>(std::count_if(
        peers.begin(), peers.end(), [slot](const HalfOpenPeer& peer) { return peer.slot == slot; }));
}

std::optional<HalfOpenPeer> HalfOpenTable::Answer(const sockaddr_in& source, uint16_t ack,
                                                  std::size_t length, uint32_t now) {
    for (auto peer = peers.begin(); peer != peers.end();) {
        if (!SameSource(peer->link.peer, source)) {
            ++peer;
            continue;
        }
        // Every entry of the source counts the datagram's bytes, including the entries whose guess
        // turns out wrong.
        peer->link.NoteReceived(length);
        const AckGuesses::Verdict verdict = peer->guesses.Note(ack, peer->link.Awaits(ack));
        // Only a right guess whose ack the link also accepts answers the entry.
        if (verdict == AckGuesses::Verdict::Right && peer->link.ProcessAck(ack, now)) {
            // The entry is moved out before RemoveSource, which erases it together with the
            // source's entries for other teams. Returning at once also avoids using the iterator
            // after that erase.
            HalfOpenPeer answered = std::move(*peer);
            RemoveSource(source);
            return answered;
        }
        if (verdict == AckGuesses::Verdict::Exhausted) {
            peer = peers.erase(peer);
        } else {
            ++peer;
        }
    }
    return std::nullopt;
}

void HalfOpenTable::RemoveSource(const sockaddr_in& source) {
    peers.erase(std::remove_if(peers.begin(), peers.end(),
                               [&](const HalfOpenPeer& peer) {
                                   return SameSource(peer.link.peer, source);
                               }),
                peers.end());
}

void HalfOpenTable::Expire(uint32_t now) {
    peers.erase(std::remove_if(peers.begin(), peers.end(),
                               [now](const HalfOpenPeer& peer) {
                                   // For example, with lastAttempt 2000, the entry is dropped at
                                   // now 12001 (10001 > 10000) but still kept at 12000.
                                   return now - peer.lastAttempt > kLifetime || Unheard(peer) ||
                                          peer.link.HasFailed();
                               }),
                peers.end());
}

void HalfOpenTable::SendQueued(uint32_t now) {
    for (HalfOpenPeer& peer : peers) peer.link.SendQueued(now);
}

void HalfOpenTable::Resend(uint32_t now) {
    for (HalfOpenPeer& peer : peers) {
        if (!Unheard(peer)) peer.link.Resend(now);
    }
}

}  // namespace Networking
