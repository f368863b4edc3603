#pragma once

#include "engine/Math.h"
#include "engine/Ray.h"

namespace engine {

class Camera;
class RectTransform;

// Conversions between screen pixels and rectangles. The camera is the one that draws the
// rectangle's canvas (Canvas::eventCamera()); pass nullptr for overlay canvases, whose world
// units are pixels.
class RectTransformUtility {
public:
    // Where the ray through the pixel meets the rectangle's plane, in the rectangle's local
    // coordinates (pivot at the origin; the point need not lie inside the rectangle). False,
    // leaving localPoint alone, when the ray runs parallel to the plane or the plane is behind
    // the camera.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    // The same meeting point in world coordinates.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint,
                                             const Camera* camera);
    // Pixels of a world point; without a camera its x and y.
    static Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
    // Through the camera, or straight along +z from (x, y, 0) without one.
    static Ray ScreenPointToRay(const Camera* camera, Vector2 screenPoint);
    // The bounding box of the rectangle's corners on the screen.
    static Rect ScreenRect(const RectTransform& rect, const Camera* camera);
};

}  // namespace engine
