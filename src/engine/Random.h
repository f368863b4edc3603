#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The engine's seeded random numbers. Deterministic: the same seed gives the same sequence on
// every machine. The engine seeds it from its options.
class Random {
public:
    // A source of uniformly distributed 32-bit words.
    using Source = std::function<std::uint32_t()>;

    static void InitState(int seed);

    // [minInclusive, maxExclusive); minInclusive when the range is empty.
    // One word w maps to minInclusive + floor(w * (max - min) / 2^32).
    static int Range(int minInclusive, int maxExclusive);
    // [minInclusive, maxInclusive]; one word w maps to min + (max - min) * w / (2^32 - 1).
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1].
    static float value();

    // Replaces the built-in generator, e.g. with a scripted sequence in a test; an empty
    // source restores the built-in one (keeping its state).
    static void SetSource(Source source);

private:
    static std::uint32_t Next();
};

}  // namespace engine
