#pragma once
// The identity of an event kind: its name and the 32-bit hash of that name.
#include <cstdint>

namespace EventSystem {

// hash_combine over the name's characters, each taken as a signed byte, so a
// byte of 0x80 or above counts as a negative number. Case-sensitive.
constexpr uint32_t HashName(const char* name) {
    uint32_t seed = 0;
    if (name == nullptr) {
        return seed;
    }
    for (; *name != '\0'; ++name) {
        const auto c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*name)));
        seed ^= c + 0x9E3779B9u + (seed << 6) + (seed >> 2);
    }
    return seed;
}

// A plain value, copied freely. `name` points at a string literal that lives
// for the whole run and is never owned; it is null for a type read off the
// network, which carries only the id.
struct EventType {
    const char* name = nullptr;
    uint32_t id = 0;

    constexpr EventType() = default;
    // The usual way: the id is the hash of the name.
    constexpr explicit EventType(const char* eventName)
        : name(eventName), id(HashName(eventName)) {}
    constexpr EventType(const char* eventName, uint32_t eventId) : name(eventName), id(eventId) {}
};

}  // namespace EventSystem
