/*
 * Tests the byte writer and reader that events serialise through, then a sample event's round trip
 * through a prototype. Integers and floats are written little-endian, as 0x1234 giving 34 12
 * shows. Bools take one byte, vectors go x, y, z, quaternions go w first, and text is a 16-bit
 * length before its characters. The writer refuses any value that does not fit whole and stays
 * failed. The reader zero-fills a value it cannot read whole, stays underflowed, and never reads
 * past the length it was given.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "events/ReadBuffer.h"
#include "events/WriteBuffer.h"
#include "tests/events/SampleEvents.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace {

using Bytes = std::vector<uint8_t>;
using EventSystem::EventType;
using EventSystem::ReadBuffer;
using EventSystem::WriteBuffer;
using EventSystemTests::SampleData;
using EventSystemTests::SampleEvent;
using EventSystemTests::SampleKindType;

// Runs `write` on a roomy buffer and returns the bytes it wrote.
template <typename Write>
Bytes Written(Write write) {
    // 64 bytes hold every case here; the overflow check catches a case that outgrows them.
    std::array<uint8_t, 64> block{};
    WriteBuffer out(block.data(), block.size());
    write(out);
    EXPECT_FALSE(out.HasOverflowed());
    return Bytes(block.begin(), block.begin() + out.GetUsed());
}

TEST(WriteBufferTest, GoldenBytes) {
    struct Case {
        const char* what;
        Bytes bytes;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"u8", Written([](WriteBuffer& b) { b.Write(uint8_t{0xAB}); }), {0xAB}},
        {"bool", Written([](WriteBuffer& b) { b.Write(true).Write(false); }), {1, 0}},
        {"u16", Written([](WriteBuffer& b) { b.Write(uint16_t{0x1234}); }), {0x34, 0x12}},
        {"i16", Written([](WriteBuffer& b) { b.Write(int16_t{-2}); }), {0xFE, 0xFF}},
        {"u32",
         Written([](WriteBuffer& b) { b.Write(uint32_t{0x11223344}); }),
         {0x44, 0x33, 0x22, 0x11}},
        {"float", Written([](WriteBuffer& b) { b.Write(1.0f); }), {0x00, 0x00, 0x80, 0x3F}},
        {"floats",
         Written([](WriteBuffer& b) {
             const float v[3] = {1.0f, -2.0f, 0.0f};
             b.WriteFloats(v, 3);
         }),
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0xC0, 0, 0, 0, 0}},
        {"vector3",
         Written([](WriteBuffer& b) {
             b.WriteVector3(Geometry::Vector3{1.0f, 0.0f, -2.0f});
         }),
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
        {"quaternion, w first",
         Written([](WriteBuffer& b) { b.WriteQuaternion(Geometry::IdentityQuaternion); }),
         {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"text", Written([](WriteBuffer& b) { b.WriteString("abc"); }), {3, 0, 'a', 'b', 'c'}},
        {"empty text", Written([](WriteBuffer& b) { b.WriteString(""); }), {0, 0}},
        {"type",
         Written([](WriteBuffer& b) { b.WriteType(EventType("a")); }),
         {0x1A, 0x7A, 0x37, 0x9E}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.bytes, c.expected) << c.what;
    }
}

TEST(WriteBufferTest, ExactFitSucceedsAndOverflowIsSticky) {
    // The block has 6 bytes but the writer is told 4, so bytes 4 and 5 act as guards that show
    // nothing went past the capacity.
    std::array<uint8_t, 6> block{};
    WriteBuffer out(block.data(), 4);
    out.Write(uint32_t{0xDDCCBBAA});
    EXPECT_FALSE(out.HasOverflowed());
    EXPECT_EQ(out.GetUsed(), 4u);

    // One byte more than the capacity fails the whole write: GetUsed stays 4 and the guard byte
    // stays 0.
    out.Write(uint8_t{1});
    EXPECT_TRUE(out.HasOverflowed());
    EXPECT_EQ(out.GetUsed(), 4u);
    EXPECT_EQ(block[4], 0);

    // Nothing is written after the first failure, even a write of zero bytes.
    out.WriteBytes("", 0);
    EXPECT_TRUE(out.HasOverflowed());
    EXPECT_EQ(out.GetUsed(), 4u);
}

TEST(WriteBufferTest, SmallerWriteAfterOverflowIsSkipped) {
    std::array<uint8_t, 8> block{};
    // The u32 needs 4 bytes of 3 and fails; the u8 would fit in those 3 but is skipped once
    // overflow is set, so nothing is written.
    WriteBuffer out(block.data(), 3);
    out.Write(uint32_t{7}).Write(uint8_t{0x55});
    EXPECT_TRUE(out.HasOverflowed());
    EXPECT_EQ(out.GetUsed(), 0u);
    EXPECT_EQ(block[0], 0);
}

TEST(WriteBufferTest, GroupedFloatsAreAllOrNothing) {
    std::array<uint8_t, 12> block{};
    // Three floats need 12 bytes of 8, and not even the first two are written.
    WriteBuffer out(block.data(), 8);
    const float v[3] = {1.0f, 2.0f, 3.0f};
    out.WriteFloats(v, 3);
    EXPECT_TRUE(out.HasOverflowed());
    EXPECT_EQ(out.GetUsed(), 0u);
}

TEST(WriteBufferTest, VectorAndQuaternionAreSingleWrites) {
    std::array<uint8_t, 32> block{};
    // A vector needs 12 bytes and a quaternion 16; one byte short of each writes nothing.
    WriteBuffer vectorOut(block.data(), 11);
    vectorOut.WriteVector3(Geometry::Vector3{1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(vectorOut.HasOverflowed());
    EXPECT_EQ(vectorOut.GetUsed(), 0u);

    WriteBuffer quaternionOut(block.data(), 15);
    quaternionOut.WriteQuaternion(Geometry::Quaternion{});
    EXPECT_TRUE(quaternionOut.HasOverflowed());
    EXPECT_EQ(quaternionOut.GetUsed(), 0u);
}

TEST(WriteBufferTest, DefaultBufferOverflowsOnFirstByte) {
    // A default writer has capacity 0: a zero-length write of nullptr does not overflow it, the
    // first real byte does.
    WriteBuffer empty;
    empty.WriteBytes(nullptr, 0);
    EXPECT_FALSE(empty.HasOverflowed());
    empty.Write(uint8_t{1});
    EXPECT_TRUE(empty.HasOverflowed());
    EXPECT_EQ(empty.GetCapacity(), 0u);
}

TEST(WriteBufferTest, TextThatFitsOnlyPartlyLeavesItsLength) {
    // "abc" needs 2 + 3 = 5 bytes of 4. The length goes in as its own write, then the 3 characters
    // fail, leaving 2 bytes used and 3 in block[0].
    std::array<uint8_t, 4> block{};
    WriteBuffer out(block.data(), block.size());
    out.WriteString("abc");
    EXPECT_TRUE(out.HasOverflowed());
    EXPECT_EQ(out.GetUsed(), 2u);
    EXPECT_EQ(block[0], 3);
}

TEST(WriteBufferTest, TextTooLongForItsLengthFieldOverflows) {
    // 65536 characters do not fit a 16-bit length, so the writer refuses before writing anything
    // and the 0xEE guard in block[0] survives.
    std::vector<uint8_t> block(70000, 0xEE);
    WriteBuffer out(block.data(), static_cast<uint32_t>(block.size()));
    out.WriteString(std::string(65536, 'x'));  // would wrap to length 0
    EXPECT_TRUE(out.HasOverflowed());
    EXPECT_EQ(out.GetUsed(), 0u);
    EXPECT_EQ(block[0], 0xEE);

    WriteBuffer longest(block.data(), static_cast<uint32_t>(block.size()));
    // 65535 characters are the most a length can hold: the length bytes are FF FF and 2 + 65535
    // bytes are used.
    longest.WriteString(std::string(65535, 'y'));
    EXPECT_FALSE(longest.HasOverflowed());
    EXPECT_EQ(longest.GetUsed(), 2u + 65535u);
    EXPECT_EQ(block[0], 0xFF);
    EXPECT_EQ(block[1], 0xFF);
}

TEST(ReadBufferTest, ReadsBackWhatWasWritten) {
    const Bytes body = Written([](WriteBuffer& b) {
        const float v[2] = {0.5f, -4.0f};
        b.Write(uint16_t{0xBEEF}).Write(int32_t{-5}).Write(1.0f).WriteFloats(v, 2);
        b.WriteString("hello").Write(true).WriteType(EventType("box"));
    });
    ReadBuffer in(body.data(), static_cast<uint32_t>(body.size()));
    uint16_t u16 = 0;
    int32_t i32 = 0;
    float f = 0.0f;
    float v[2] = {};
    std::string text;
    bool flag = false;
    EventType type("stale");
    // Values are read back in the order they were written; every read returns the buffer so calls
    // chain.
    in.Read(u16).Read(i32).Read(f).ReadFloats(v, 2).ReadString(text).Read(flag).ReadType(type);

    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(i32, -5);
    EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(v[0], 0.5f);
    EXPECT_EQ(v[1], -4.0f);
    EXPECT_EQ(text, "hello");
    EXPECT_TRUE(flag);
    // Only the type's id travels: the name pointer comes back null and replaces the one that
    // "stale" set.
    EXPECT_EQ(type.id, 0xFB52A5BBu);
    EXPECT_EQ(type.name, nullptr);
    EXPECT_EQ(in.GetPosition(), body.size());
    EXPECT_FALSE(in.HasUnderflowed());
}

TEST(ReadBufferTest, VectorAndQuaternionRoundTrip) {
    const Geometry::Vector3 v{1.5f, -2.0f, 3.25f};
    const Geometry::Quaternion q{0.5f, -0.5f, 0.25f, 1.0f};
    const Bytes body = Written([&](WriteBuffer& b) { b.WriteVector3(v).WriteQuaternion(q); });
    // The vector takes 12 bytes and the quaternion 16.
    ASSERT_EQ(body.size(), 28u);

    ReadBuffer in(body.data(), static_cast<uint32_t>(body.size()));
    Geometry::Vector3 readV;
    Geometry::Quaternion readQ;
    in.ReadVector3(readV).ReadQuaternion(readQ);
    EXPECT_FALSE(in.HasUnderflowed());
    EXPECT_TRUE(Geometry::Equal(readV, v));
    EXPECT_EQ(readQ.w, q.w);
    EXPECT_EQ(readQ.x, q.x);
    EXPECT_EQ(readQ.y, q.y);
    EXPECT_EQ(readQ.z, q.z);

    // A quaternion cut short reads nothing at all.
    ReadBuffer shortIn(body.data(), 12 + 15);
    shortIn.ReadVector3(readV).ReadQuaternion(readQ);
    EXPECT_TRUE(shortIn.HasUnderflowed());
    EXPECT_EQ(shortIn.GetPosition(), 12u);
    EXPECT_EQ(readQ.w, 0.0f);
}

TEST(ReadBufferTest, TextReplacesTheWholeOldValue) {
    const Bytes body = {3, 0, 'a', 'b', 'c'};
    ReadBuffer in(body.data(), static_cast<uint32_t>(body.size()));
    std::string text = "12345";
    // The read text replaces the old value outright instead of overwriting its first characters.
    in.ReadString(text);
    EXPECT_EQ(text, "abc");
    EXPECT_EQ(text.size(), 3u);
}

// A body cut short anywhere: the read stops at the end, reports underflow and
// leaves zeroes (or an empty text) rather than bytes from beyond the body.
TEST(ReadBufferTest, ShortBodyUnderflowsWithoutReadingPastItsEnd) {
    struct Case {
        const char* what;
        Bytes body;
        uint32_t expectedPosition;
    };
    const std::vector<Case> cases = {
        {"empty body", {}, 0},
        {"half a u16", {0x34}, 0},
        {"u16 then half a float", {0x34, 0x12, 0, 0}, 2},
        {"text length without all its bytes", {0x34, 0x12, 0, 0, 0x80, 0x3F, 5, 0, 'a', 'b'}, 8},
    };
    // For the last case: id takes 2 bytes, speed 4 more to 6, and the text length 5 brings it to
    // 8. Only 2 characters are left, so the read underflows at 8 and text is emptied.
    for (const auto& c : cases) {
        // Guard bytes after the body must never be read.
        Bytes block = c.body;
        block.insert(block.end(), 16, 0x77);
        // The reader gets the body's length, not the block's, so the 0x77 guard bytes lie beyond
        // its end.
        ReadBuffer in(block.data(), static_cast<uint32_t>(c.body.size()));
        uint16_t id = 0xFFFF;
        float speed = 9.0f;
        std::string text = "old";
        in.Read(id).Read(speed).ReadString(text);

        EXPECT_TRUE(in.HasUnderflowed()) << c.what;
        EXPECT_EQ(in.GetPosition(), c.expectedPosition) << c.what;
        EXPECT_EQ(text, "") << c.what;
        // id is only zeroed when the body is too short for it; otherwise it keeps the value read.
        if (c.body.size() < 2) {
            EXPECT_EQ(id, 0) << c.what;
        }
        if (c.body.size() < 6) {
            EXPECT_EQ(speed, 0.0f) << c.what;
        }
    }
}

TEST(ReadBufferTest, UnderflowIsStickyAndZeroFills) {
    const Bytes body = {1, 2, 3};
    ReadBuffer in(body.data(), static_cast<uint32_t>(body.size()));
    uint32_t big = 0xFFFFFFFF;
    // Three bytes cannot fill a u32, so big is zeroed.
    in.Read(big);
    EXPECT_TRUE(in.HasUnderflowed());
    EXPECT_EQ(big, 0u);

    // The byte that is there is not read once the body has proved short.
    uint8_t small = 0xFF;
    std::array<uint8_t, 2> raw = {0xFF, 0xFF};
    in.Read(small).ReadBytes(raw.data(), 2);
    EXPECT_EQ(small, 0);
    EXPECT_EQ(raw, (std::array<uint8_t, 2>{0, 0}));
    EXPECT_EQ(in.GetPosition(), 0u);

    EventType type("x");
    // After underflow ReadType clears both the id and the name.
    in.ReadType(type);
    EXPECT_EQ(type.id, 0u);
    EXPECT_EQ(type.name, nullptr);
}

TEST(ReadBufferTest, ExactEndIsNotUnderflow) {
    const Bytes body = {0x00, 0x00, 0x80, 0x3F};
    ReadBuffer in(body.data(), static_cast<uint32_t>(body.size()));
    float f = 0.0f;
    // Reading exactly to the end is not an underflow; nothing remains.
    in.Read(f);
    EXPECT_EQ(f, 1.0f);
    EXPECT_FALSE(in.HasUnderflowed());
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(EventSerialiseTest, RoundTripThroughPrototypeGivesDistinctRecords) {
    std::array<uint8_t, 64> block{};
    WriteBuffer out(block.data(), block.size());
    // Both events are written back to back into one buffer.
    SampleEvent(SampleKindType(), 12, 3.5f, "first").Serialise(out);
    SampleEvent(SampleKindType(), 13, -1.0f, "second").Serialise(out);
    ASSERT_FALSE(out.HasOverflowed());

    SampleEvent prototype(SampleKindType());
    ReadBuffer in(block.data(), out.GetUsed());
    // One prototype reads both records in turn, and each call returns a new event with its own
    // record.
    auto first = prototype.Deserialise(in);
    auto second = prototype.Deserialise(in);
    EXPECT_FALSE(in.HasUnderflowed());

    const auto* a = first->GetDataAs<SampleData>();
    const auto* b = second->GetDataAs<SampleData>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(first->GetName(), SampleKindType().name);
    EXPECT_EQ(a->actorId, 12);
    EXPECT_EQ(a->speed, 3.5f);
    EXPECT_EQ(a->text, "first");
    EXPECT_EQ(b->actorId, 13);
    EXPECT_EQ(b->text, "second");
}

TEST(EventSerialiseTest, ShortPayloadIsReportedSoTheCallerCanDropIt) {
    std::array<uint8_t, 64> block{};
    WriteBuffer out(block.data(), block.size());
    SampleEvent(SampleKindType(), 12, 3.5f, "truncated").Serialise(out);

    SampleEvent prototype(SampleKindType());
    // One byte short cuts off the last character. Deserialise still returns an event, with empty
    // text, and only HasUnderflowed tells the caller to drop it.
    ReadBuffer in(block.data(), out.GetUsed() - 1);
    auto event = prototype.Deserialise(in);
    EXPECT_TRUE(in.HasUnderflowed());
    EXPECT_EQ(event->GetDataAs<SampleData>()->text, "");
}

}  // namespace
