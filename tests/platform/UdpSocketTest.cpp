/*
 * Tests UdpSocket over loopback. The fixture binds a sender and a receiver to port 0, so the
 * system picks free ports, and GetBoundPort reads back what was chosen. MakeAddress turns dotted
 * text and a port into the receiver's sockaddr_in. Further tests cover a socket that was never
 * opened and the rejection of bad address text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/net/UdpSocket.h"

using Platform::UdpSocket;

namespace {

// Two sockets on free loopback ports.
class UdpSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sender.Open());
        ASSERT_TRUE(sender.Bind(0));
        ASSERT_TRUE(receiver.Open());
        ASSERT_TRUE(receiver.Bind(0));
        ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", receiver.GetBoundPort(), target));
    }

    UdpSocket sender;
    UdpSocket receiver;
    sockaddr_in target{};
};

}  // namespace

TEST_F(UdpSocketTest, DeliversADatagramOnLoopback) {
    // With nothing queued, WaitReadable returns 0. Once a datagram is waiting it returns 1, and on
    // an unopened socket it returns -1.
    EXPECT_EQ(receiver.WaitReadable(10), 0);
    const std::string text = "Vumba datagram";
    ASSERT_EQ(sender.SendTo(text.data(), text.size(), target), static_cast<long>(text.size()));

    ASSERT_EQ(receiver.WaitReadable(1000000), 1);
    char buffer[64] = {};
    sockaddr_in from{};
    ASSERT_EQ(receiver.ReceiveFrom(buffer, sizeof(buffer), from), static_cast<long>(text.size()));
    EXPECT_EQ(std::string(buffer, text.size()), text);
    // The port in the sockaddr is in network byte order, hence ntohs.
    EXPECT_EQ(ntohs(from.sin_port), sender.GetBoundPort());
}

// ReceiveFrom returns the datagram's full length of 100, not the 16 bytes the buffer holds, so a
// caller can tell the datagram was cut.
TEST_F(UdpSocketTest, ReportsTheFullLengthOfAnOversizedDatagram) {
    const std::string text(100, 'x');
    ASSERT_EQ(sender.SendTo(text.data(), text.size(), target), 100);
    ASSERT_EQ(receiver.WaitReadable(1000000), 1);
    char buffer[16] = {};
    sockaddr_in from{};
    EXPECT_EQ(receiver.ReceiveFrom(buffer, sizeof(buffer), from), 100);
}

// A socket that was never opened fails each call, keeps a nonzero error code and reports port 0.
TEST(UdpSocketErrorsTest, ClosedSocketFailsAndKeepsTheError) {
    UdpSocket socket;
    sockaddr_in target{};
    ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", 9, target));
    EXPECT_EQ(socket.SendTo("x", 1, target), -1);
    EXPECT_NE(socket.GetLastError(), 0);
    EXPECT_EQ(socket.WaitReadable(10), -1);
    EXPECT_EQ(socket.GetBoundPort(), 0);
}

// Null or non-numeric text is rejected; the port is stored in network byte order.
TEST(UdpSocketErrorsTest, MakeAddressRejectsText) {
    sockaddr_in address{};
    EXPECT_FALSE(Platform::MakeAddress("not an address", 1, address));
    EXPECT_FALSE(Platform::MakeAddress(nullptr, 1, address));
    EXPECT_TRUE(Platform::MakeAddress("127.0.0.1", 8003, address));
    EXPECT_EQ(ntohs(address.sin_port), 8003);
}
