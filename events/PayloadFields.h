#pragma once
// The two directions of an event payload. Every data record lists its wire
// fields once, in wire order:
//
//     template <class Record, class Codec>
//     static void Fields(Record& record, Codec& codec) { codec(record.a); codec(record.b); }
//
// Serialise runs that list with a Payload::Writer, Deserialise with a
// Payload::Reader, so the two can never disagree about order or widths. Each
// field goes to the buffer as one write (a vector as 12 bytes, an orientation
// as 16, a fixed array or socket address as one block), so a field that does
// not fit is never written in part.
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>

#include "events/ReadBuffer.h"
#include "events/WireEncoding.h"
#include "events/WriteBuffer.h"
#include "gamelogic/ObjectStateTags.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace EventTypes::Payload {

// The Windows-era sockaddr_in the protocol copies byte for byte has the same
// 16-byte layout as the POSIX one.
static_assert(sizeof(sockaddr_in) == 16, "the host address travels as 16 bytes");

inline constexpr uint32_t kObjectStateTagsSize = 32;

class Writer {
public:
    explicit Writer(EventSystem::WriteBuffer& out) : out(out) {}

    template <typename T>
    std::enable_if_t<EventSystem::Wire::kIsScalar<T>> operator()(const T& value) {
        out.Write(value);
    }

    void operator()(const Geometry::Vector3& v) {
        const float values[3] = {v.x, v.y, v.z};
        out.WriteFloats(values, 3);
    }

    // w first, as the quaternion keeps it.
    void operator()(const Geometry::Quaternion& q) {
        const float values[4] = {q.w, q.x, q.y, q.z};
        out.WriteFloats(values, 4);
    }

    void operator()(const std::string& text) { out.WriteString(text); }

    // Words 0, 6, 2, 3, 4, 5, 7, 1: the state tag, the technique tag, the
    // other four asset tags, the alpha and last the flags.
    void operator()(const GameLogicView::ObjectStateTags& tags) {
        uint8_t bytes[kObjectStateTagsSize];
        uint8_t* at = bytes;
        const auto put = [&at](auto value) {
            EventSystem::Wire::Encode(value, at);
            at += sizeof(value);
        };
        put(tags.stateTag);
        put(tags.techniqueTag);
        put(tags.modelTag);
        put(tags.materialTag);
        put(tags.effectTag);
        put(tags.textureTag);
        put(tags.alpha);
        put(tags.flags);
        out.WriteBytes(bytes, kObjectStateTagsSize);
    }

    template <std::size_t N>
    void operator()(const std::array<uint16_t, N>& ids) {
        uint8_t bytes[2 * N];
        for (std::size_t i = 0; i < N; ++i) {
            EventSystem::Wire::Encode(ids[i], bytes + 2 * i);
        }
        out.WriteBytes(bytes, 2 * N);
    }

    void operator()(const sockaddr_in& address) { out.WriteBytes(&address, sizeof(address)); }

private:
    EventSystem::WriteBuffer& out;
};

// Reads each field as the Writer wrote it. A short payload sets the buffer's
// underflow flag; fields past that point keep whatever the reader could not
// fill, and the caller drops the record.
class Reader {
public:
    explicit Reader(EventSystem::ReadBuffer& in) : in(in) {}

    template <typename T>
    std::enable_if_t<EventSystem::Wire::kIsScalar<T>> operator()(T& value) {
        in.Read(value);
    }

    void operator()(Geometry::Vector3& v) {
        float values[3] = {v.x, v.y, v.z};
        in.ReadFloats(values, 3);
        v = Geometry::Vector3{values[0], values[1], values[2]};
    }

    void operator()(Geometry::Quaternion& q) {
        float values[4] = {q.w, q.x, q.y, q.z};
        in.ReadFloats(values, 4);
        q = Geometry::Quaternion{values[0], values[1], values[2], values[3]};
    }

    void operator()(std::string& text) { in.ReadString(text); }

    void operator()(GameLogicView::ObjectStateTags& tags) {
        uint8_t bytes[kObjectStateTagsSize] = {};
        in.ReadBytes(bytes, kObjectStateTagsSize);
        const uint8_t* at = bytes;
        const auto take = [&at](auto& value) {
            value = EventSystem::Wire::Decode<std::remove_reference_t<decltype(value)>>(at);
            at += sizeof(value);
        };
        take(tags.stateTag);
        take(tags.techniqueTag);
        take(tags.modelTag);
        take(tags.materialTag);
        take(tags.effectTag);
        take(tags.textureTag);
        take(tags.alpha);
        take(tags.flags);
    }

    template <std::size_t N>
    void operator()(std::array<uint16_t, N>& ids) {
        uint8_t bytes[2 * N] = {};
        in.ReadBytes(bytes, 2 * N);
        for (std::size_t i = 0; i < N; ++i) {
            ids[i] = EventSystem::Wire::Decode<uint16_t>(bytes + 2 * i);
        }
    }

    void operator()(sockaddr_in& address) { in.ReadBytes(&address, sizeof(address)); }

private:
    EventSystem::ReadBuffer& in;
};

}  // namespace EventTypes::Payload
