#pragma once
// Writes an event payload into a caller-owned block. Bounded and sticky: the
// first write that does not fit sets the overflow flag, and from then on
// nothing more is written, even a smaller value that would fit.
#include <cstdint>
#include <string>

#include "events/EventType.h"
#include "events/WireEncoding.h"

namespace Geometry {
struct Vector3;
struct Quaternion;
}  // namespace Geometry

namespace EventSystem {

class WriteBuffer {
public:
    // Longest text the u16 length field can describe.
    static constexpr uint32_t kMaxStringLength = 0xFFFF;

    // Capacity 0: any write of one or more bytes overflows.
    WriteBuffer() = default;
    WriteBuffer(void* block, uint32_t capacity);

    WriteBuffer& WriteBytes(const void* source, uint32_t count);

    // One fixed-width value (1, 2 or 4 bytes), little-endian; a float as its
    // IEEE-754 single-precision bit pattern, a bool as 0 or 1.
    template <typename T>
    WriteBuffer& Write(T value) {
        if (uint8_t* target = Claim(sizeof(T))) {
            Wire::Encode(value, target);
        }
        return *this;
    }

    // `count` floats as one write: either all of them fit or none is written.
    WriteBuffer& WriteFloats(const float* values, uint32_t count);

    // x, y, z as one 12-byte write.
    WriteBuffer& WriteVector3(const Geometry::Vector3& v);
    // w, x, y, z as one 16-byte write.
    WriteBuffer& WriteQuaternion(const Geometry::Quaternion& q);

    // A u16 length, then the bytes with no terminator. Text longer than
    // kMaxStringLength cannot be described and overflows the buffer.
    WriteBuffer& WriteString(const std::string& text);

    // The id alone; the name is not sent.
    WriteBuffer& WriteType(const EventType& type);

    bool HasOverflowed() const { return overflow; }
    uint32_t GetCapacity() const { return capacity; }
    uint32_t GetUsed() const { return used; }

private:
    // Applies the write rule: the place for `count` bytes, or null when the
    // buffer has overflowed now or before.
    uint8_t* Claim(uint32_t count);

    uint8_t* cursor = nullptr;
    uint32_t capacity = 0;
    uint32_t used = 0;
    bool overflow = false;
};

}  // namespace EventSystem
