#pragma once

#include "engine/Math.h"

namespace engine {

// An axis-aligned box given by its centre and its extents (half sizes).
struct Bounds {
    Vector3 center;
    Vector3 extents;

    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }

    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace engine
