#pragma once

#include <cmath>

#include "engine/Math.h"
#include "engine/Ray.h"

namespace engine {

// The points p with Dot(normal, p) + distance == 0; the normal is unit length.
struct Plane {
    Vector3 normal;
    float distance = 0.0f;

    Plane() = default;
    Plane(Vector3 inNormal, Vector3 inPoint)
        : normal(inNormal.normalized()), distance(-Vector3::Dot(normal, inPoint)) {}
    Plane(Vector3 inNormal, float inDistance)
        : normal(inNormal.normalized()), distance(inDistance) {}

    // Signed: positive on the side the normal points to.
    float GetDistanceToPoint(Vector3 point) const { return Vector3::Dot(normal, point) + distance; }
    bool GetSide(Vector3 point) const { return GetDistanceToPoint(point) > 0.0f; }

    // Distance along the ray to the plane. Fails for a ray parallel to the plane and for a
    // plane behind the origin (enter then holds the signed distance, or 0 when parallel).
    bool Raycast(const Ray& ray, float& enter) const {
        const float along = Vector3::Dot(ray.direction, normal);
        const float toPlane = -Vector3::Dot(ray.origin, normal) - distance;
        if (std::fabs(along) < 1e-6f) {
            enter = 0.0f;
            return false;
        }
        enter = toPlane / along;
        return enter > 0.0f;
    }
};

}  // namespace engine
