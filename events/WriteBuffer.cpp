/*
 * Implements the bounded writer. Every write asks Claim for its whole span first, so a value is
 * written complete or not at all. Once a claim fails, the overflow flag stays set and every later
 * claim returns null. The cursor and used advance by each granted count. Floats go through
 * Wire::Encode, four little-endian bytes each.
 */
#include "events/WriteBuffer.h"

#include <cstring>

#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace EventSystem {

WriteBuffer::WriteBuffer(void* block, uint32_t blockCapacity)
    : cursor(static_cast<uint8_t*>(block)), capacity(blockCapacity) {}

uint8_t* WriteBuffer::Claim(uint32_t count) {
    if (overflow) {
        return nullptr;
    }
    // The sum is taken in 64 bits so that used plus a count near 2^32 cannot wrap around and slip
    // under capacity.
    if (static_cast<uint64_t>(used) + count > capacity) {
        overflow = true;
        return nullptr;
    }
    uint8_t* target = cursor;
    cursor += count;
    used += count;
    return target;
}

WriteBuffer& WriteBuffer::WriteBytes(const void* source, uint32_t count) {
    uint8_t* target = Claim(count);
    if (target != nullptr && count > 0) {
        std::memcpy(target, source, count);
    }
    return *this;
}

WriteBuffer& WriteBuffer::WriteFloats(const float* values, uint32_t count) {
    if (uint8_t* target = Claim(count * sizeof(float))) {
        for (uint32_t i = 0; i < count; ++i) {
            Wire::Encode(values[i], target + i * sizeof(float));
        }
    }
    return *this;
}

WriteBuffer& WriteBuffer::WriteVector3(const Geometry::Vector3& v) {
    const float values[3] = {v.x, v.y, v.z};
    return WriteFloats(values, 3);
}

WriteBuffer& WriteBuffer::WriteQuaternion(const Geometry::Quaternion& q) {
    const float values[4] = {q.w, q.x, q.y, q.z};
    return WriteFloats(values, 4);
}

WriteBuffer& WriteBuffer::WriteString(const std::string& text) {
    if (text.size() > kMaxStringLength) {
        overflow = true;
        return *this;
    }
    // If the length fits but the bytes do not, the two length bytes stay written and the flag is
    // set.
    Write(static_cast<uint16_t>(text.size()));
    return WriteBytes(text.data(), static_cast<uint32_t>(text.size()));
}

WriteBuffer& WriteBuffer::WriteType(const EventType& type) {
    return Write(type.id);
}

}  // namespace EventSystem
