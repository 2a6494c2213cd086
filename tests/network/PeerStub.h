#pragma once
// A remote party made of a socket of our own and a Connection: it speaks the
// game's protocol (ids, acks, in-order release) without a network manager, so
// one test process can hold a real manager and any number of peers.
//
//     PeerStub client;
//     client.Open("127.0.0.2");
//     client.ConnectTo(hostAddress);
//     client.Send({std::make_shared<Networking::EventClientConnect>(0)}, 0);
//     auto events = client.Receive(200);
#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "events/NetworkEvents.h"
#include "network/Connection.h"
#include "network/Packet.h"
#include "platform/net/UdpSocket.h"

namespace NetTesting {

class PeerStub {
public:
    bool Open(const char* address = "127.0.0.1", uint16_t port = 0) {
        return socket.Open() && socket.Bind(address, port) &&
               Platform::MakeAddress(address, socket.GetBoundPort(), own);
    }
    // The peer all packets go to; its reliability state starts afresh.
    void ConnectTo(const sockaddr_in& peer) { connection = Networking::Connection(peer, &socket); }

    const sockaddr_in& Address() const { return own; }
    Platform::UdpSocket& Socket() { return socket; }
    Networking::Connection& Link() { return connection; }

    // One packet with the events, numbered by the connection, sent at once.
    void Send(const std::vector<EventSystem::IEventPtr>& events, uint8_t sender,
              uint32_t nowMs = 0) {
        Networking::Packet packet(sender);
        for (const auto& event : events) packet.AddEvent(*event);
        clock = nowMs;
        connection.QueuePacket(packet, nowMs);
        Count(connection.outgoing);
        connection.SendQueued(nowMs);
    }
    // Sends what is due again and a packet that carries the ack; once it
    // has a client id, a keep-alive every second as a real client does.
    void Acknowledge(uint8_t sender, uint32_t nowMs) {
        clock = nowMs;
        connection.Resend(nowMs);
        Networking::Packet packet(sender);
        if (assigned && nowMs - lastAlive >= 1000) {
            lastAlive = nowMs;
            packet.AddEvent(Networking::EventClientIsAlive(sender));
        }
        connection.QueuePacket(packet, nowMs);
        Count(connection.outgoing);
        connection.SendQueued(nowMs);
    }
    // Bytes as they are, to the connection's peer.
    long SendRaw(const void* bytes, std::size_t length) {
        return socket.SendTo(bytes, length, connection.peer);
    }

    // Reads every datagram that arrives within `waitMs` of the last one and
    // returns the events released in order (unreliable ones as they come).
    std::vector<EventSystem::IEventPtr> Receive(int waitMs = 50) {
        std::vector<EventSystem::IEventPtr> events;
        uint8_t buffer[Networking::Packet::kMaxSize];
        sockaddr_in from{};
        while (socket.WaitReadable(waitMs * 1000L) == 1) {
            const long length = socket.ReceiveFrom(buffer, sizeof(buffer), from);
            Networking::Packet packet;
            if (length <= 0 || !packet.ReadHeader(buffer, static_cast<std::size_t>(length))) {
                continue;
            }
            ++datagrams;
            bytes += static_cast<uint64_t>(length);
            lastSource = from;
            connection.ProcessAck(packet.GetAck(), clock);
            if (!packet.IsReliable()) {
                Read(packet, events);
            } else if (connection.ReceiveReliable(packet) ==
                       Networking::Connection::Arrival::Release) {
                Read(packet, events);
            }
            Networking::Packet next;
            while (connection.TakeNextInOrder(next)) Read(next, events);
        }
        return events;
    }

    // What this peer sent.
    uint64_t sentDatagrams = 0;
    uint64_t sentBytes = 0;
    // The client id the host gave this peer (0 until then).
    uint8_t id = 0;
    uint64_t datagrams = 0;
    uint64_t bytes = 0;
    sockaddr_in lastSource{};

private:
    void Count(const std::vector<Networking::Packet>& packets) {
        for (const auto& packet : packets) {
            ++sentDatagrams;
            sentBytes += packet.GetUsedLength();
        }
    }
    void Read(Networking::Packet& packet, std::vector<EventSystem::IEventPtr>& out) {
        packet.ResetCursor();
        const bool moves = packet.IsMovePacket();
        for (int i = 0; i < packet.GetEventCount(); ++i) {
            auto event = moves ? packet.ReadMoveEvent() : packet.ReadEvent();
            if (event == nullptr) return;
            if (const auto* assigned = event->GetDataAs<Networking::EventAssignClientIDData>()) {
                id = assigned->clientId;
                this->assigned = true;
            }
            out.push_back(event);
        }
    }

    Platform::UdpSocket socket;
    bool assigned = false;
    uint32_t lastAlive = 0;
    // The time of the last Send or Acknowledge: acks read later are timed by it.
    uint32_t clock = 0;
    sockaddr_in own{};
    Networking::Connection connection;
};

}  // namespace NetTesting
