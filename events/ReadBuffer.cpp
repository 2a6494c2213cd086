/*
 * Provides bounds-checked reads over a caller's block. Every read goes through Take, which hands
 * out the next bytes only when all of them remain and no earlier read failed. A failed read
 * zero-fills or clears its output, so the fields after the first short one come back empty.
 */
#include "events/ReadBuffer.h"

#include <cstring>

#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace EventSystem {

ReadBuffer::ReadBuffer(const void* block, uint32_t blockSize)
    : cursor(static_cast<const uint8_t*>(block)), size(blockSize) {}

const uint8_t* ReadBuffer::Take(uint32_t count) {
    if (underflow) {
        return nullptr;
    }
    // Subtracting keeps the check free of overflow, because position never exceeds size; with size
    // 10 and position 8, a 2-byte read passes and a 4-byte read fails.
    if (count > size - position) {
        underflow = true;
        return nullptr;
    }
    const uint8_t* source = cursor;
    cursor += count;
    position += count;
    return source;
}

ReadBuffer& ReadBuffer::ReadBytes(void* destination, uint32_t count) {
    if (count == 0) {
        // A zero-length read moves nothing and never sets the flag, even at the end of the block.
        Take(0);
        return *this;
    }
    if (const uint8_t* source = Take(count)) {
        std::memcpy(destination, source, count);
    } else {
        std::memset(destination, 0, count);
    }
    return *this;
}

ReadBuffer& ReadBuffer::ReadFloats(float* values, uint32_t count) {
    const uint8_t* source = Take(count * sizeof(float));
    for (uint32_t i = 0; i < count; ++i) {
        values[i] = source != nullptr ? Wire::Decode<float>(source + i * sizeof(float)) : 0.0f;
    }
    return *this;
}

ReadBuffer& ReadBuffer::ReadVector3(Geometry::Vector3& out) {
    float values[3];
    ReadFloats(values, 3);
    out = Geometry::Vector3{values[0], values[1], values[2]};
    return *this;
}

ReadBuffer& ReadBuffer::ReadQuaternion(Geometry::Quaternion& out) {
    float values[4];
    ReadFloats(values, 4);
    out.w = values[0];
    out.x = values[1];
    out.y = values[2];
    out.z = values[3];
    return *this;
}

ReadBuffer& ReadBuffer::ReadString(std::string& out) {
    uint16_t length = 0;
    Read(length);
    // After a short length read the length is 0 and Take fails on the sticky flag, so the string
    // is cleared either way.
    if (const uint8_t* source = Take(length)) {
        out.assign(reinterpret_cast<const char*>(source), length);
    } else {
        out.clear();
    }
    return *this;
}

ReadBuffer& ReadBuffer::ReadType(EventType& out) {
    uint32_t id = 0;
    Read(id);
    out = EventType(nullptr, id);
    return *this;
}

}  // namespace EventSystem
