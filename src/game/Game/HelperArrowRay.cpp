/*
 * Casts a ray from the player to a target and finds the frustum plane it meets first, which gives
 * the arrow's place on the edge of the view. The plane's index then selects the icon's turn, and
 * the screen point is smoothed separately by the caller's stored position.
 */
#include "Game/HelperArrowRay.h"

#include <algorithm>
#include <limits>

namespace {

// The target point is raised to about the height of a body's middle.
constexpr engine::Vector3 kTargetRaise{0.0f, 0.8f, 0.0f};
constexpr float kSmoothingSeconds = 20.0f;

}  // namespace

HelperArrowRay HelperArrowRay::Cast(engine::Vector3 from, engine::Vector3 target,
                                    const std::array<engine::Plane, 6>& planes) {
    HelperArrowRay result;
    // Only the target end is raised; the ray still starts at the player's own position.
    const engine::Vector3 v = target - from + kTargetRaise;
    result.ray = engine::Ray(from, v);
    result.targetDistance = v.magnitude();
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k < static_cast<int>(planes.size()); ++k) {
        float enter = 0.0f;
        // Strict: the first of equally near planes wins.
        if (planes[k].Raycast(result.ray, enter) && enter < best) {
            best = enter;
            result.planeIndex = k;
        }
    }
    // With the target at 10 and the nearest plane at 6, inside is false and distance is 6; with
    // the plane at 15, inside is true and distance is 10. If no plane is hit, best stays infinite,
    // so the target counts as inside.
    result.inside = best >= result.targetDistance;
    result.distance = std::clamp(best, 0.0f, result.targetDistance);
    return result;
}

engine::Quaternion HelperArrowRay::IconRotation(int indexPlane) {
    switch (indexPlane) {
        case 0:  // left
            return engine::Quaternion::Euler(0.0f, 0.0f, 180.0f);
        case 1:  // right
            return engine::Quaternion::Euler(0.0f, 0.0f, 0.0f);
        case 2:  // bottom
            return engine::Quaternion::Euler(0.0f, 0.0f, 270.0f);
        case 3:  // top
            return engine::Quaternion::Euler(0.0f, 0.0f, 90.0f);
        default:  // near, far or no plane
            return engine::Quaternion::identity();
    }
}

engine::Vector3 HelperArrowRay::Smooth(engine::Vector3 nowPos, engine::Vector3 newPos, float time) {
    // At 5 seconds each call covers a quarter of the gap.
    const float f = std::clamp(time / kSmoothingSeconds, 0.0f, 1.0f);
    return nowPos + (newPos - nowPos) * f;
}
