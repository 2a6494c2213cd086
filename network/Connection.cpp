#include "network/Connection.h"

#include <algorithm>
#include <random>

#include "util/HtmlLog.h"

namespace Networking {

bool IsNewerId(uint16_t a, uint16_t b) {
    return a != b && static_cast<uint16_t>(a - b) < 0x8000;
}

namespace {

// The counter before the first id: anything but the ids next to the wrap, so
// a peer that compares ids as plain numbers meets the wrap late.
uint16_t UnpredictableCounter() {
    std::random_device source;
    return static_cast<uint16_t>(1 + source() % 0xF000);
}

}  // namespace

Connection::Connection(const sockaddr_in& peerAddress, Platform::UdpSocket* peerSocket)
    : used(true), peer(peerAddress), socket(peerSocket), packetCounter(UnpredictableCounter()) {}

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
    CheckBacklog();
}

void Connection::CheckBacklog() {
    if (failed || outgoing.size() + unacked.size() <= kMaxBacklog) return;
    failed = true;
    if (!writesRows) return;
    Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                "Connection backlog of %i packets overflowed: peer dropped",
                                static_cast<int>(outgoing.size() + unacked.size()));
}

bool Connection::IsWaiting(uint16_t id) const {
    return std::any_of(outgoing.begin(), outgoing.end(), [id](const Packet& packet) {
        return packet.IsStamped() && packet.GetId() == id;
    });
}

void Connection::NoteReceived(std::size_t length) {
    if (unanswered) allowanceBytes += kUnansweredAmplification * static_cast<uint64_t>(length);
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
            if (writesRows) sentRows.Write(now, "Reliable packet sent with ID: %i", packet.GetId());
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
    sentRows.Flush(now);
    resendRows.Flush(now);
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
    const uint32_t length = packet.GetUsedLength();
    if (budgetDatagrams == 0 || budgetBytes < length || allowanceBytes < length) return false;
    --budgetDatagrams;
    budgetBytes -= length;
    allowanceBytes -= length;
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
         packet != unacked.end() && resentNow < kMaxResendsPerFrame && !failed; ++packet) {
        if (now - packet->GetQueuedTime() <= age) break;
        // Held back by the budget: one waiting copy is enough.
        if (IsWaiting(packet->GetId())) continue;
        if (packet->GetResendCount() >= kMaxResends) {
            if (writesRows) {
                Utility::NetworkLog().Write(Utility::LOG_ERROR,
                                            "Reliable packet given up after %i resends with ID: %i",
                                            static_cast<int>(kMaxResends), packet->GetId());
            }
            failed = true;
            break;
        }
        if (writesRows) resendRows.Write(now, "Reliable packet RE-SENT with ID: %i", packet->GetId());
        packet->SetQueuedTime(now);
        packet->CountResend();
        ++resent;
        QueuePacket(*packet, now);
        ++resentNow;
    }
    if (resentNow > 0) backoffSteps = std::min(backoffSteps + 1, kMaxBackoffSteps);
}

bool Connection::HasAllReliable() const {
    return unacked.empty() &&
           std::none_of(outgoing.begin(), outgoing.end(),
                        [](const Packet& packet) { return packet.IsReliable(); });
}

bool Connection::Awaits(uint16_t ack) const {
    return ack != 0 && std::any_of(unacked.begin(), unacked.end(),
                                   [ack](const Packet& packet) { return packet.GetId() == ack; });
}

bool Connection::ProcessAck(uint16_t ack, uint32_t now) {
    // Only the id of a packet that waits for its ack: an older ack changes
    // nothing, and any other was never sent on this connection.
    if (!Awaits(ack)) return false;
    if (unanswered) {
        unanswered = false;
        allowanceBytes = 0;
    }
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
    while (!unacked.empty()) {
        const bool last = unacked.front().GetId() == ack;
        const Packet& packet = unacked.front();
        popped = true;
        newestSentOnce = packet.GetResendCount() == 0;
        allSentOnce = allSentOnce && newestSentOnce;
        roundTrip = now - packet.GetSentTime();
        unacked.pop_front();
        if (last) break;
    }
    const bool measured =
        popped && (allSentOnce || smoothedRoundTrip == 0 ||
                   (newestSentOnce && roundTrip < smoothedRoundTrip));
    if (measured) {
        MeasureRoundTrip(roundTrip);
    } else if (popped) {
        backoffSteps = 0;  // the peer is answering: no longer a stall
    }
    return true;
}

Connection::Arrival Connection::ReceiveReliable(const Packet& packet, uint32_t now) {
    const uint16_t previous = packet.GetPreviousReliableId();
    if (previous == lastReliableReleased) {
        lastReliableReleased = packet.GetId();
        return Arrival::Release;
    }
    // Before its first packet a stream has nothing to wait for: what comes
    // early then is a stray of an earlier connection or comes again.
    if (lastReliableReleased == 0) return Arrival::Dropped;
    if (!IsNewerId(previous, lastReliableReleased)) return Arrival::Dropped;  // a duplicate
    const bool known = std::any_of(buffered.begin(), buffered.end(), [&](const Packet& held) {
        return held.GetId() == packet.GetId();
    });
    if (known || buffered.size() >= kMaxBuffered) return Arrival::Dropped;
    buffered.push_back(packet);
    buffered.back().SetQueuedTime(now);
    return Arrival::Buffered;
}

bool Connection::TakeNextInOrder(Packet& out, uint32_t now) {
    // Copies that were released meanwhile would block the buffer, and old
    // ones may not belong to this stream: drop them.
    buffered.erase(std::remove_if(buffered.begin(), buffered.end(),
                                  [&](const Packet& held) {
                                      return !IsNewerId(held.GetId(), lastReliableReleased) ||
                                             now - held.GetQueuedTime() > kBufferedLifetime;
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
