/*
 * Creates seeded random sources and draws floats within a given range. Each Create call returns a
 * new shared source that is already seeded, and Draw resets the range on every call before taking
 * one value.
 */
#include "util/Rand.h"

#include "util/RandImpl.h"

namespace Utility {

std::shared_ptr<Implementation::IRandImpl<long>> CreateRandLong(std::uint32_t seed) {
    auto source = std::make_shared<Implementation::RandImpl<long>>();
    source->Seed(seed);
    return source;
}

std::shared_ptr<Implementation::IRandImpl<float>> CreateRandFloat(std::uint32_t seed) {
    auto source = std::make_shared<Implementation::RandImpl<float>>();
    source->Seed(seed);
    return source;
}

}  // namespace Utility

namespace RandomRange {

float Draw(Utility::Implementation::IRandImpl<float>& source, float a, float b) {
    source.SetRange(a, b);
    return source.Next();
}

float Draw(const std::shared_ptr<Utility::Implementation::IRandImpl<float>>& source, float a,
           float b) {
    // The pointer must not be null; it is dereferenced without a check.
    return Draw(*source, a, b);
}

}  // namespace RandomRange
