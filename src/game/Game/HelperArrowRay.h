#pragma once

#include <array>

#include "engine/Math.h"
#include "engine/Plane.h"
#include "engine/Ray.h"

// Where the line of sight from the player to a target leaves the camera's view: the common
// work of the enemy and helicopter arrows.
struct HelperArrowRay {
    engine::Ray ray;
    // Along the ray to the arrow point: where the ray leaves the view, or the target itself.
    float distance = 0.0f;
    // The frustum plane the ray leaves through first, or -1 for none.
    int planeIndex = -1;
    // Length of the offset from the player to the raised target point.
    float targetDistance = 0.0f;
    // The raised target point lies before the ray leaves the view.
    bool inside = false;

    engine::Vector3 point() const { return ray.GetPoint(distance); }

    static HelperArrowRay Cast(engine::Vector3 from, engine::Vector3 target,
                               const std::array<engine::Plane, 6>& planes);
    // The icon points right at rest: turned towards the side of the view it sits on.
    static engine::Quaternion IconRotation(int indexPlane);
    // Follows the point more closely as the application runs: exactly from 20 seconds on.
    static engine::Vector3 Smooth(engine::Vector3 nowPos, engine::Vector3 newPos, float time);
};
