#pragma once
// The concrete random sources behind Utility::CreateRandLong and Utility::CreateRandFloat.
#include <boost/random/lagged_fibonacci.hpp>
#include <boost/random/mersenne_twister.hpp>
#include <boost/random/uniform_int.hpp>
#include <boost/random/uniform_real.hpp>
#include <cstdint>
#include <utility>

#include "util/Rand.h"

namespace Utility {
namespace Implementation {

template <class T, class Engine, class Distribution>
class RandImplWorker : public IRandImpl<T> {
public:
    RandImplWorker(T initialMin, T initialMax) : min(initialMin), max(initialMax) {}

    void SetRange(T newMin, T newMax) override {
        if (newMax < newMin) std::swap(newMin, newMax);
        if (newMin == min && newMax == max) return;
        min = newMin;
        max = newMax;
    }

    void Seed(std::uint32_t seed) override {
        // The engines give different sequences for 0 and 1; 0 is documented to act as 1.
        engine.seed(seed == 0 ? 1u : seed);
    }

    T Next() override {
        // A range of one value needs no draw; for floats, [min, min) has nothing to draw from
        // and the distribution would never return.
        if (!(min < max)) return min;
        Distribution distribution(min, max);
        return distribution(engine);
    }

private:
    Engine engine;
    T min;
    T max;
};

template <class T>
class RandImpl;

template <>
class RandImpl<long>
    : public RandImplWorker<long, boost::random::mt11213b, boost::uniform_int<long>> {
public:
    RandImpl() : RandImplWorker(0, 1) {}
};

template <>
class RandImpl<float>
    : public RandImplWorker<float, boost::random::lagged_fibonacci607, boost::uniform_real<float>> {
public:
    RandImpl() : RandImplWorker(0.0f, 1.0f) {}
};

}  // namespace Implementation
}  // namespace Utility
