#include "network/Connection.h"

#include <algorithm>

#include "util/HtmlLog.h"

namespace Networking {

bool IsNewerId(uint16_t a, uint16_t b) {
    return a != b && static_cast<uint16_t>(a - b) < 0x8000;
}

Connection::Connection(const sockaddr_in& peerAddress, Platform::UdpSocket* peerSocket)
    : used(true), peer(peerAddress), socket(peerSocket) {}

void Connection::QueuePacket(const Packet& packet, uint32_t now) {
    Packet copy = packet;
    if (!copy.IsStamped()) {
        if (packetCounter == 0xFFFF) packetCounter = 0;
        ++packetCounter;
        copy.SetId(packetCounter);
        copy.SetPreviousReliableId(lastReliableSent);
        if (copy.IsReliable()) lastReliableSent = packetCounter;
    }
    copy.SetAck(lastReliableReleased);
    copy.SetDestination(peer);
    copy.SetQueuedTime(now);
    copy.WriteHeader();
    outgoing.push_back(copy);
}

void Connection::SendQueued() {
    for (Packet& packet : outgoing) {
        if (packet.IsReliable() && !packet.IsStamped()) {
            Utility::NetworkLog().Write(Utility::LOG_INFO, "Reliable packet sent with ID: %i",
                                        packet.GetId());
            packet.SetStamped();
            unacked.push_back(packet);
        }
        const long sent =
            socket != nullptr
                ? socket->SendTo(packet.GetData(), packet.GetUsedLength(), packet.GetDestination())
                : -1;
        if (sent != packet.GetUsedLength()) {
            Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                        "SendData() - Error returned from sendto: %i",
                                        socket != nullptr ? socket->GetLastError() : 0);
        }
    }
    outgoing.clear();
}

void Connection::Resend(uint32_t now) {
    std::size_t resentNow = 0;
    for (auto packet = unacked.begin();
         packet != unacked.end() && resentNow < kMaxResendsPerFrame;) {
        if (now - packet->GetQueuedTime() <= kResendAge) break;
        if (packet->GetResendCount() >= kMaxResends) {
            Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                        "Reliable packet given up after %i resends with ID: %i",
                                        static_cast<int>(kMaxResends), packet->GetId());
            packet = unacked.erase(packet);
            continue;
        }
        if (!resendLogged || now - lastResendLog >= kResendLogInterval) {
            if (resendsNotLogged > 0) {
                Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                            "Reliable packets RE-SENT without a row: %i",
                                            static_cast<int>(resendsNotLogged));
            }
            Utility::NetworkLog().Write(Utility::LOG_ERROR, "Reliable packet RE-SENT with ID: %i",
                                        packet->GetId());
            resendLogged = true;
            lastResendLog = now;
            resendsNotLogged = 0;
        } else {
            ++resendsNotLogged;
        }
        packet->SetQueuedTime(now);
        packet->CountResend();
        ++resent;
        QueuePacket(*packet, now);
        ++resentNow;
        ++packet;
    }
}

void Connection::ProcessAck(uint16_t ack) {
    while (!unacked.empty() && !IsNewerId(unacked.front().GetId(), ack)) unacked.pop_front();
}

Connection::Arrival Connection::ReceiveReliable(const Packet& packet) {
    const uint16_t previous = packet.GetPreviousReliableId();
    if (previous == lastReliableReleased) {
        lastReliableReleased = packet.GetId();
        return Arrival::Release;
    }
    if (!IsNewerId(previous, lastReliableReleased)) return Arrival::Dropped;  // a duplicate
    const bool known = std::any_of(buffered.begin(), buffered.end(), [&](const Packet& held) {
        return held.GetId() == packet.GetId();
    });
    if (known || buffered.size() >= kMaxBuffered) return Arrival::Dropped;
    buffered.push_back(packet);
    return Arrival::Buffered;
}

bool Connection::TakeNextInOrder(Packet& out) {
    // Copies that were released meanwhile would block the buffer: drop them.
    buffered.erase(std::remove_if(buffered.begin(), buffered.end(),
                                  [&](const Packet& held) {
                                      return !IsNewerId(held.GetId(), lastReliableReleased);
                                  }),
                   buffered.end());
    const auto next = std::find_if(buffered.begin(), buffered.end(), [&](const Packet& held) {
        return held.GetPreviousReliableId() == lastReliableReleased;
    });
    if (next == buffered.end()) return false;
    out = *next;
    lastReliableReleased = out.GetId();
    buffered.erase(next);
    return true;
}

}  // namespace Networking
