#pragma once
// Helpers for the catalogue tests: an expected-payload builder that encodes
// each value on its own (independent of the classes under test), bit-exact
// field comparisons, and reading a payload through a prototype.
#include <gtest/gtest.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "events/IEvent.h"
#include "events/ReadBuffer.h"
#include "events/WriteBuffer.h"
#include "gamelogic/ObjectStateTags.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace CatalogueTests {

using Bytes = std::vector<uint8_t>;

// Little-endian payload, value by value.
class Payload {
public:
    Payload& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Payload& U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    Payload& U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
        return *this;
    }
    Payload& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Payload& F32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        return U32(bits);
    }
    Payload& V3(const Geometry::Vector3& v) { return F32(v.x).F32(v.y).F32(v.z); }
    Payload& Quat(const Geometry::Quaternion& q) { return F32(q.w).F32(q.x).F32(q.y).F32(q.z); }
    Payload& Text(const std::string& s) {
        U16(static_cast<uint16_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Payload& Raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + n);
        return *this;
    }
    Payload& Append(const Bytes& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    operator Bytes() const { return bytes; }

private:
    Bytes bytes;
};

inline Geometry::Vector3 V(float x, float y, float z) {
    return Geometry::Vector3{x, y, z};
}
inline Geometry::Quaternion Q(float w, float x, float y, float z) {
    return Geometry::Quaternion{w, x, y, z};
}

inline bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Field comparisons; floats compare by bit pattern, so NaNs and -0.0 count.
inline void ExpectSame(float a, float b, const char* what) {
    EXPECT_TRUE(SameBits(a, b)) << what << ": " << a << " vs " << b;
}
template <typename T>
void ExpectSame(const T& a, const T& b, const char* what) {
    EXPECT_EQ(a, b) << what;
}
inline void ExpectSame(const Geometry::Vector3& a, const Geometry::Vector3& b, const char* what) {
    EXPECT_TRUE(SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
        << ", " << b.z << ")";
}
inline void ExpectSame(const Geometry::Quaternion& a, const Geometry::Quaternion& b,
                       const char* what) {
    EXPECT_TRUE(SameBits(a.w, b.w) && SameBits(a.x, b.x) && SameBits(a.y, b.y) &&
                SameBits(a.z, b.z))
        << what;
}
inline void ExpectSame(const GameLogicView::ObjectStateTags& a,
                       const GameLogicView::ObjectStateTags& b, const char* what) {
    EXPECT_EQ(a.stateTag, b.stateTag) << what;
    EXPECT_EQ(a.flags, b.flags) << what;
    EXPECT_EQ(a.modelTag, b.modelTag) << what;
    EXPECT_EQ(a.materialTag, b.materialTag) << what;
    EXPECT_EQ(a.effectTag, b.effectTag) << what;
    EXPECT_EQ(a.textureTag, b.textureTag) << what;
    EXPECT_EQ(a.techniqueTag, b.techniqueTag) << what;
    EXPECT_TRUE(SameBits(a.alpha, b.alpha)) << what;
}
inline void ExpectSame(const sockaddr_in& a, const sockaddr_in& b, const char* what) {
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(sockaddr_in))) << what;
}

// The record of an event of class E; fails the test when it has none.
template <class E>
const typename E::DataType& RecordOf(const EventSystem::IEvent& event) {
    static const typename E::DataType none;
    const auto* record = event.GetDataAs<typename E::DataType>();
    EXPECT_NE(record, nullptr) << "no record of the expected class";
    return record != nullptr ? *record : none;
}

// Everything Serialise writes, read back out of a roomy buffer.
inline Bytes SerialiseToBytes(const EventSystem::IEvent& event) {
    uint8_t block[1024];
    EventSystem::WriteBuffer out(block, sizeof(block));
    event.Serialise(out);
    EXPECT_FALSE(out.HasOverflowed());
    return Bytes(block, block + out.GetUsed());
}

// A body in a heap block of exactly its size, so that a read past its end
// trips the address sanitizer.
class ExactBlock {
public:
    explicit ExactBlock(const Bytes& bytes, std::size_t size)
        : data(new uint8_t[size]), size(static_cast<uint32_t>(size)) {
        const std::size_t copied = std::min(size, bytes.size());
        if (copied != 0) {
            std::memcpy(data.get(), bytes.data(), copied);
        }
    }
    const uint8_t* Data() const { return data.get(); }
    uint32_t Size() const { return size; }

private:
    std::unique_ptr<uint8_t[]> data;
    uint32_t size;
};

}  // namespace CatalogueTests
