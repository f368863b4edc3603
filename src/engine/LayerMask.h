#pragma once

#include <cstdint>

namespace engine {

// A set of up to 32 layers, one bit per layer.
struct LayerMask {
    std::int32_t value = 0;

    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<std::uint32_t>(value) >> layer) & 1u) != 0;
    }

    friend constexpr bool operator==(LayerMask, LayerMask) = default;
};

}  // namespace engine
