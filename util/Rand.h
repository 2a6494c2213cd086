#pragma once
// Random-number sources. Every user owns its own source, seeds it and draws from it on the main
// thread; sources have no locks.
#include <cstdint>
#include <memory>

namespace Utility {
namespace Implementation {

template <class T>
class IRandImpl {
public:
    virtual ~IRandImpl() = default;
    // Integers are drawn from [min, max], floats from [min, max). Reversed bounds are put in
    // order; setting the bounds already in use changes nothing.
    virtual void SetRange(T min, T max) = 0;
    // Restarts the sequence; 0 acts as 1.
    virtual void Seed(std::uint32_t seed) = 0;
    virtual T Next() = 0;
};

}  // namespace Implementation

// A Mersenne-twister (mt11213b) integer source, range 0 to 1, seeded with seed (0 acts as 1).
std::shared_ptr<Implementation::IRandImpl<long>> CreateRandLong(std::uint32_t seed);
// A lagged-Fibonacci (lagged_fibonacci607) float source, range [0, 1), seeded with seed (0 acts
// as 1).
std::shared_ptr<Implementation::IRandImpl<float>> CreateRandFloat(std::uint32_t seed);

}  // namespace Utility

namespace RandomRange {

// Sets the source's range to [a, b) and draws one float from it.
float Draw(Utility::Implementation::IRandImpl<float>& source, float a, float b);
float Draw(const std::shared_ptr<Utility::Implementation::IRandImpl<float>>& source, float a,
           float b);

}  // namespace RandomRange
