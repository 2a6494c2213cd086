#include "network/HalfOpenTable.h"

#include <algorithm>

namespace Networking {

bool SameSource(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

HalfOpenPeer* HalfOpenTable::Find(const sockaddr_in& source, uint8_t team) {
    for (HalfOpenPeer& peer : peers) {
        if (peer.team == team && SameSource(peer.link.peer, source)) return &peer;
    }
    return nullptr;
}

HalfOpenPeer& HalfOpenTable::Add(HalfOpenPeer peer) {
    const auto oldest = [this](auto&& belongs) {
        auto found = peers.end();
        for (auto it = peers.begin(); it != peers.end(); ++it) {
            if (belongs(*it) && (found == peers.end() || it->lastAttempt < found->lastAttempt)) {
                found = it;
            }
        }
        return found;
    };
    const auto sameAddress = [&](const HalfOpenPeer& other) {
        return other.link.peer.sin_addr.s_addr == peer.link.peer.sin_addr.s_addr;
    };
    if (static_cast<std::size_t>(std::count_if(peers.begin(), peers.end(), sameAddress)) >=
        kMaxPerAddress) {
        peers.erase(oldest(sameAddress));
    } else if (peers.size() >= kMaxPeers) {
        peers.erase(oldest([](const HalfOpenPeer&) { return true; }));
    }
    peers.push_back(std::move(peer));
    return peers.back();
}

std::size_t HalfOpenTable::Promised(std::size_t slot) const {
    return static_cast<std::size_t>(std::count_if(
        peers.begin(), peers.end(), [slot](const HalfOpenPeer& peer) { return peer.slot == slot; }));
}

std::optional<HalfOpenPeer> HalfOpenTable::Answer(const sockaddr_in& source, uint16_t ack,
                                                  std::size_t length, uint32_t now) {
    for (auto peer = peers.begin(); peer != peers.end(); ++peer) {
        if (!SameSource(peer->link.peer, source)) continue;
        peer->link.NoteReceived(length);
        if (peer->link.ProcessAck(ack, now)) {
            HalfOpenPeer answered = std::move(*peer);
            RemoveSource(source);
            return answered;
        }
        if (ack != 0) ++peer->wrongAcks;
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
                                   return now - peer.lastAttempt > kLifetime ||
                                          peer.wrongAcks > kMaxWrongAcks ||
                                          peer.link.HasFailed();
                               }),
                peers.end());
}

void HalfOpenTable::SendQueued(uint32_t now) {
    for (HalfOpenPeer& peer : peers) peer.link.SendQueued(now);
}

void HalfOpenTable::Resend(uint32_t now) {
    for (HalfOpenPeer& peer : peers) peer.link.Resend(now);
}

}  // namespace Networking
