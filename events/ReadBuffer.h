#pragma once
// Reads an event payload from a caller-owned block. Bounded by the size it was
// given: a read that would pass the end reads nothing, zero-fills its
// destination and sets the sticky underflow flag, so the caller can tell after
// Deserialise that the payload was short and drop the event.
#include <cstdint>
#include <string>

#include "events/EventType.h"
#include "events/WireEncoding.h"

namespace Geometry {
struct Vector3;
struct Quaternion;
}  // namespace Geometry

namespace EventSystem {

class ReadBuffer {
public:
    ReadBuffer() = default;
    ReadBuffer(const void* block, uint32_t size);

    ReadBuffer& ReadBytes(void* destination, uint32_t count);

    // One fixed-width value as WriteBuffer::Write encodes it.
    template <typename T>
    ReadBuffer& Read(T& out) {
        if (const uint8_t* source = Take(sizeof(T))) {
            out = Wire::Decode<T>(source);
        } else {
            out = T{};
        }
        return *this;
    }

    // `count` floats as one read: either all of them are there or none is read.
    ReadBuffer& ReadFloats(float* values, uint32_t count);

    // x, y, z as one 12-byte read; all zero when the body is short.
    ReadBuffer& ReadVector3(Geometry::Vector3& out);
    // w, x, y, z as one 16-byte read; all zero when the body is short.
    ReadBuffer& ReadQuaternion(Geometry::Quaternion& out);

    // Makes `out` exactly the text read; empty when the text was cut short.
    ReadBuffer& ReadString(std::string& out);

    // The id read; the name becomes null.
    ReadBuffer& ReadType(EventType& out);

    uint32_t GetPosition() const { return position; }
    uint32_t GetSize() const { return size; }
    uint32_t GetRemaining() const { return size - position; }
    bool HasUnderflowed() const { return underflow; }

private:
    // The next `count` bytes, or null when they are not all there (now or
    // after an earlier short read).
    const uint8_t* Take(uint32_t count);

    const uint8_t* cursor = nullptr;
    uint32_t size = 0;
    uint32_t position = 0;
    bool underflow = false;
};

}  // namespace EventSystem
