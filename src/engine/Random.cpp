/*
 * Draws 32-bit words from a seeded generator or an injected source and scales them to ints and
 * floats. Each number takes one word, except that an empty int range takes none and so leaves the
 * sequence where it was.
 */
#include "engine/Random.h"

#include <utility>

namespace engine {

namespace {

// xorshift128: small, fast, and fully specified, so sequences never change with the compiler
// or the standard library.
struct Generator {
    std::uint32_t x = 123456789u;
    std::uint32_t y = 362436069u;
    std::uint32_t z = 521288629u;
    std::uint32_t w = 88675123u;

    void Seed(int seed) {
        // Spread the seed over the whole state; the state must never be all zero.
        std::uint32_t s = static_cast<std::uint32_t>(seed);
        // Advances s before scrambling it, so the four state words come from four different
        // inputs, even for seed 0.
        auto mix = [&s]() {
            s += 0x9E3779B9u;
            std::uint32_t v = s;
            v = (v ^ (v >> 16)) * 0x85EBCA6Bu;
            v = (v ^ (v >> 13)) * 0xC2B2AE35u;
            return v ^ (v >> 16);
        };
        x = mix();
        y = mix();
        z = mix();
        w = mix();
        // From an all-zero state the shifts and xors in Next() would give zero forever.
        if ((x | y | z | w) == 0u) {
            w = 1u;
        }
    }

    std::uint32_t Next() {
        const std::uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

Generator& generator() {
    static Generator instance;
    return instance;
}

Random::Source& source() {
    static Random::Source instance;
    return instance;
}

}  // namespace

void Random::InitState(int seed) {
    generator().Seed(seed);
}

std::uint32_t Random::Next() {
    const Source& injected = source();
    return injected ? injected() : generator().Next();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Widened because the span can exceed int, up to 2^32 - 1. The product still fits 64 bits, and
    // its upper half is the offset: for Range(0, 10) the word 2^31 gives 5 and the largest word
    // gives 9.
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    const std::uint64_t offset = (static_cast<std::uint64_t>(Next()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(offset));
}

float Random::Range(float minInclusive, float maxInclusive) {
    // Dividing by 2^32 - 1 lets the largest word reach exactly 1; double holds every 32-bit word
    // exactly, which float does not.
    const double unit = static_cast<double>(Next()) / 4294967295.0;
    return static_cast<float>(minInclusive +
                              (static_cast<double>(maxInclusive) - minInclusive) * unit);
}

float Random::value() {
    return Range(0.0f, 1.0f);
}

void Random::SetSource(Source replacement) {
    source() = std::move(replacement);
}

}  // namespace engine
