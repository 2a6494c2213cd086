/*
 * Thin wrappers over the POSIX IPv4 datagram calls on one descriptor, handle, which is -1 while
 * closed. Each call that fails keeps errno in lastError (EINVAL or EBADF for its own checks) and
 * reports the failure by its return value; nothing throws. Open comes first, because the other
 * calls pass handle to the system as it stands.
 */
#include "platform/net/UdpSocket.h"

#include <arpa/inet.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

UdpSocket::~UdpSocket() {
    Close();
}

bool UdpSocket::Open() {
    // Reopening closes the old descriptor first, so a second Open does not leave the first one
    // open.
    Close();
    handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (handle < 0) lastError = errno;
    return handle >= 0;
}

bool UdpSocket::Bind(uint16_t port) {
    return Bind("0.0.0.0", port);
}

bool UdpSocket::Bind(const char* dottedAddress, uint16_t port) {
    sockaddr_in address{};
    if (!MakeAddress(dottedAddress, port, address)) {
        lastError = EINVAL;
        return false;
    }
    if (::bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        lastError = errno;
        return false;
    }
    return true;
}

bool UdpSocket::EnableBroadcast() {
    const int on = 1;
    if (::setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0) {
        lastError = errno;
        return false;
    }
    return true;
}

void UdpSocket::Close() {
    if (handle >= 0) ::close(handle);
    // Setting -1 even when already closed makes Close repeatable, so the destructor can call it
    // after an explicit Close.
    handle = -1;
}

uint16_t UdpSocket::GetBoundPort() const {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (handle < 0 || ::getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    return ntohs(address.sin_port);
}

long UdpSocket::SendTo(const void* data, std::size_t length, const sockaddr_in& to) {
    const ssize_t sent =
        ::sendto(handle, data, length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    if (sent < 0) lastError = errno;
    return static_cast<long>(sent);
}

int UdpSocket::WaitReadable(long timeoutMicroseconds) {
    // An fd_set only holds descriptors below FD_SETSIZE, so a higher one is refused with EBADF
    // instead of being put in the set.
    if (handle < 0 || handle >= FD_SETSIZE) {
        lastError = EBADF;
        return -1;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(handle, &readable);
    // Splits the microseconds into whole seconds and the rest: 2500000 gives 2 s and 500000 µs.
    timeval timeout{timeoutMicroseconds / 1000000, timeoutMicroseconds % 1000000};
    const int ready = ::select(handle + 1, &readable, nullptr, nullptr, &timeout);
    if (ready < 0) {
        lastError = errno;
        return -1;
    }
    // select returns how many descriptors are ready; with one in the set that is 0 or 1,
    // normalised here anyway.
    return ready > 0 ? 1 : 0;
}

long UdpSocket::ReceiveFrom(void* buffer, std::size_t capacity, sockaddr_in& from) {
    socklen_t length = sizeof(from);
    // MSG_TRUNC reports the datagram's real length, so an oversized one can
    // be told apart from one that just fits.
    const ssize_t received = ::recvfrom(handle, buffer, capacity, MSG_TRUNC,
                                        reinterpret_cast<sockaddr*>(&from), &length);
    if (received < 0) lastError = errno;
    return static_cast<long>(received);
}

bool MakeAddress(const char* dottedAddress, uint16_t port, sockaddr_in& out) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // inet_pton returns 1 only for valid dotted text; out is left untouched on any failure.
    if (dottedAddress == nullptr || ::inet_pton(AF_INET, dottedAddress, &address.sin_addr) != 1) {
        return false;
    }
    out = address;
    return true;
}

}  // namespace Platform
