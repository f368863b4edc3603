#pragma once

#include "engine/Math.h"

namespace engine {

// A half line. The direction is normalized on construction (zero stays zero).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(Vector3 rayOrigin, Vector3 rayDirection)
        : origin(rayOrigin), direction(rayDirection.normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
