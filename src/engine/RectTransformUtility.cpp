/*
 * Converts between screen pixels and points on a rectangle's plane by casting a line through the
 * pixel and intersecting it with that plane. The local conversion adds an inverse transform to the
 * world one, and the hit test adds a containment check to the local one. The same camera pointer
 * is handed down through each step, and null selects the overlay case, where world x and y already
 * are pixels. No state is kept between calls, and output parameters are written only on success.
 */
#include "engine/RectTransformUtility.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Plane.h"
#include "engine/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector3& worldPoint) {
    // The plane goes through the rectangle's position and faces back along its own z axis, so an
    // unrotated rectangle has its normal opposite to the overlay ray.
    const Plane plane(rect.rotation() * Vector3::back(), rect.position());
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    if (camera != nullptr) {
        float enter = 0.0f;
        if (!plane.Raycast(ray, enter)) {
            return false;
        }
        worldPoint = ray.GetPoint(enter);
        return true;
    }
    // Overlays have no eye: the pixel's line meets the plane on either side of z = 0.
    const float along = Vector3::Dot(ray.direction, plane.normal);
    // A line almost parallel to the plane has no usable meeting point, and the division below
    // would give a huge or infinite step.
    if (std::fabs(along) < 1e-6f) {
        return false;
    }
    // The step may be negative. With the plane at z = 5 and its normal along -z, the origin's
    // distance is 5 and along is -1, so the step is -5 / -1 = 5.
    worldPoint = ray.GetPoint(-plane.GetDistanceToPoint(ray.origin) / along);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              Vector2 screenPoint,
                                                              const Camera* camera,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) {
        return false;
    }
    const Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect,
                                                        Vector2 screenPoint, const Camera* camera) {
    // A rectangle scaled flat covers nothing, whatever its local rectangle says.
    const Vector3 scale = rect.lossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) {
        return false;
    }
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().Contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    if (camera == nullptr) {
        return {worldPoint.x, worldPoint.y};
    }
    const Vector3 screen = camera->WorldToScreenPoint(worldPoint);
    return {screen.x, screen.y};
}

Ray RectTransformUtility::ScreenPointToRay(const Camera* camera, Vector2 screenPoint) {
    if (camera != nullptr) {
        return camera->ScreenPointToRay(screenPoint);
    }
    return Ray(Vector3{screenPoint.x, screenPoint.y, 0.0f}, Vector3::forward());
}

Rect RectTransformUtility::ScreenRect(const RectTransform& rect, const Camera* camera) {
    const auto corners = rect.GetWorldCorners();
    // Both bounds start at a real corner, so the origin does not stretch the box: corners at x 10
    // and 30 give 10 to 30, not 0 to 30.
    Vector2 low = WorldToScreenPoint(camera, corners[0]);
    Vector2 high = low;
    for (const Vector3& corner : corners) {
        const Vector2 point = WorldToScreenPoint(camera, corner);
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    return Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

}  // namespace engine
