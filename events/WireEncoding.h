#pragma once
// Little-endian byte encoding of the fixed-width values that event payloads
// carry. Only 1-, 2- and 4-byte values are allowed, so a field whose width
// depends on the platform (long, size_t, double on the wire) fails to compile
// instead of silently changing the payload layout.
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace EventSystem::Wire {

template <typename T>
constexpr bool kIsScalar = (std::is_arithmetic_v<T> || std::is_enum_v<T>)&&(sizeof(T) == 1 ||
                                                                            sizeof(T) == 2 ||
                                                                            sizeof(T) == 4);

template <typename T>
using Bits = std::conditional_t<sizeof(T) == 1, uint8_t,
                                std::conditional_t<sizeof(T) == 2, uint16_t, uint32_t>>;

template <typename T>
void Encode(T value, uint8_t* out) {
    static_assert(kIsScalar<T>, "payload values are 1, 2 or 4 bytes wide");
    Bits<T> bits;
    std::memcpy(&bits, &value, sizeof(T));
    for (unsigned i = 0; i < sizeof(T); ++i) {
        out[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

template <typename T>
T Decode(const uint8_t* in) {
    static_assert(kIsScalar<T>, "payload values are 1, 2 or 4 bytes wide");
    Bits<T> bits = 0;
    for (unsigned i = 0; i < sizeof(T); ++i) {
        bits = static_cast<Bits<T>>(bits | (static_cast<Bits<T>>(in[i]) << (8 * i)));
    }
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

}  // namespace EventSystem::Wire
