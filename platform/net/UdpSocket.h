#pragma once
// A non-blocking-by-poll IPv4 UDP socket over POSIX sockets: open, bind,
// allow broadcast, send, poll for readability with select() and receive.
// Calls return their result and keep the last errno for the caller's log.
#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

namespace Platform {

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool Open();
    // Binds to any local address; port 0 takes a free ephemeral port.
    bool Bind(uint16_t port);
    // Binds to one local address (dotted text) and port.
    bool Bind(const char* dottedAddress, uint16_t port);
    bool EnableBroadcast();
    void Close();

    bool IsOpen() const { return handle >= 0; }
    int GetHandle() const { return handle; }
    // The port bound, in host order; 0 when unbound.
    uint16_t GetBoundPort() const;

    // The bytes sent, or -1.
    long SendTo(const void* data, std::size_t length, const sockaddr_in& to);
    // 1 when a datagram waits, 0 when none did within `timeoutMicroseconds`,
    // -1 on an error.
    int WaitReadable(long timeoutMicroseconds);
    // The datagram's length (never more than `capacity` bytes are stored),
    // or -1.
    long ReceiveFrom(void* buffer, std::size_t capacity, sockaddr_in& from);

    // errno of the last failed call.
    int GetLastError() const { return lastError; }

private:
    int handle = -1;
    int lastError = 0;
};

// An IPv4 socket address from dotted text and a host-order port; false when
// the text is not an address.
bool MakeAddress(const char* dottedAddress, uint16_t port, sockaddr_in& out);

}  // namespace Platform
