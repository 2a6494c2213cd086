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

void Connection::SendQueued(uint32_t now) {
    if (unanswered) RefillBudget(now);
    std::size_t handled = 0;
    for (; handled < outgoing.size(); ++handled) {
        Packet& packet = outgoing[handled];
        if (unanswered) {
            if (!packet.IsReliable()) continue;
            if (!SpendBudget(packet)) break;  // it and the rest wait, in order
        }
        // A packet held back carries the ack of when it leaves.
        packet.SetAck(lastReliableReleased);
        packet.WriteHeader();
        if (packet.IsReliable() && !packet.IsStamped()) {
            Utility::NetworkLog().Write(Utility::LOG_INFO, "Reliable packet sent with ID: %i",
                                        packet.GetId());
            packet.SetStamped();
            // Held back by the budget: its age starts now.
            if (unanswered) packet.SetQueuedTime(now);
            packet.SetSentTime(now);
            unacked.push_back(packet);
            ++reliableSent;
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
    outgoing.erase(outgoing.begin(), outgoing.begin() + static_cast<std::ptrdiff_t>(handled));
}

void Connection::LimitUntilAnswered(uint32_t now) {
    unanswered = true;
    budgetBytes = kUnansweredBurstBytes;
    budgetDatagrams = kUnansweredBurstDatagrams;
    budgetTime = now;
}

void Connection::RefillBudget(uint32_t now) {
    const uint32_t elapsed = now - budgetTime;
    const uint32_t datagrams = elapsed * kUnansweredDatagramsPerSecond / 1000;
    if (datagrams == 0) return;
    // Time is taken in whole datagrams so that short frames still add up.
    budgetTime += datagrams * 1000 / kUnansweredDatagramsPerSecond;
    budgetDatagrams = std::min(kUnansweredBurstDatagrams, budgetDatagrams + datagrams);
    const uint32_t bytes = datagrams * (kUnansweredBytesPerSecond / kUnansweredDatagramsPerSecond);
    budgetBytes = std::min(kUnansweredBurstBytes, budgetBytes + bytes);
}

bool Connection::SpendBudget(const Packet& packet) {
    if (budgetDatagrams == 0 || budgetBytes < packet.GetUsedLength()) return false;
    --budgetDatagrams;
    budgetBytes -= packet.GetUsedLength();
    return true;
}

uint32_t Connection::ResendAge() const {
    const uint32_t measured =
        smoothedRoundTrip == 0 ? kResendAge : smoothedRoundTrip + 4 * roundTripDeviation;
    return std::clamp(measured << backoffSteps, kResendAge, kMaxResendAge);
}

void Connection::MeasureRoundTrip(uint32_t sample) {
    backoffSteps = 0;
    sample = std::max<uint32_t>(sample, 1);
    if (smoothedRoundTrip == 0) {
        smoothedRoundTrip = sample;
        roundTripDeviation = sample / 2;
        return;
    }
    const uint32_t deviation =
        sample > smoothedRoundTrip ? sample - smoothedRoundTrip : smoothedRoundTrip - sample;
    roundTripDeviation = (3 * roundTripDeviation + deviation) / 4;
    smoothedRoundTrip = (7 * smoothedRoundTrip + sample) / 8;
}

void Connection::Resend(uint32_t now) {
    const uint32_t age = ResendAge();
    std::size_t resentNow = 0;
    for (auto packet = unacked.begin();
         packet != unacked.end() && resentNow < kMaxResendsPerFrame;) {
        if (now - packet->GetQueuedTime() <= age) break;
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
    if (resentNow > 0) backoffSteps = std::min(backoffSteps + 1, kMaxBackoffSteps);
}

void Connection::ProcessAck(uint16_t ack, uint32_t now) {
    // Ids of a connection that has not answered are still far from the wrap.
    if (unanswered && ack != 0 && ack <= lastReliableSent) unanswered = false;
    // Only an ack that covers packets sent once each measures the round
    // trip: the ack of a resent packet may be for either copy, and packets
    // acknowledged behind a resent one waited for it. A packet sent once
    // that waited still bounds the round trip from above, so it may lower
    // the estimate; and until something is measured even a resent packet
    // bounds it (else a round trip longer than the backed-off age would
    // never be measured at all).
    bool popped = false;
    bool allSentOnce = true;
    bool newestSentOnce = false;
    uint32_t roundTrip = 0;
    while (!unacked.empty() && !IsNewerId(unacked.front().GetId(), ack)) {
        const Packet& packet = unacked.front();
        popped = true;
        newestSentOnce = packet.GetResendCount() == 0;
        allSentOnce = allSentOnce && newestSentOnce;
        roundTrip = now - packet.GetSentTime();
        unacked.pop_front();
    }
    const bool measured =
        popped && (allSentOnce || smoothedRoundTrip == 0 ||
                   (newestSentOnce && roundTrip < smoothedRoundTrip));
    if (measured) {
        MeasureRoundTrip(roundTrip);
    } else if (popped) {
        backoffSteps = 0;  // the peer is answering: no longer a stall
    }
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
