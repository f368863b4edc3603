#pragma once

#include <array>

#include "engine/Behaviour.h"
#include "engine/Bounds.h"
#include "engine/Math.h"
#include "engine/Plane.h"
#include "engine/Ray.h"

namespace engine {

class TypeRegistry;

// A view into the scene covering the whole screen. It looks along its transform's forward
// (+z), y up; its transform's scale is ignored. Screen points are pixels with the origin at
// the bottom left and z the distance in front of the camera along its forward axis.
class Camera : public Behaviour {
public:
    // The first active and enabled camera on an object tagged "MainCamera", in creation order;
    // nullptr when there is none or no engine runs. Looked up on every call.
    static Camera* main();

    bool orthographic() const { return orthographic_; }
    void orthographic(bool value) { orthographic_ = value; }
    // Vertical field of view in degrees, used within [0.00001, 179].
    float fieldOfView() const;
    void fieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Half the vertical extent of the orthographic view, in world units.
    float orthographicSize() const { return orthographicSize_; }
    void orthographicSize(float value) { orthographicSize_ = value; }
    float nearClipPlane() const { return nearClipPlane_; }
    void nearClipPlane(float value) { nearClipPlane_ = value; }
    float farClipPlane() const { return farClipPlane_; }
    void farClipPlane(float value) { farClipPlane_ = value; }

    // Width over height of the screen.
    float aspect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    // Points behind the camera come out mirrored with a negative z, as the projection gives
    // them; a point in the camera's own plane is pushed just in front of it to stay finite.
    Vector3 WorldToScreenPoint(Vector3 worldPoint) const;
    // The world point at screenPoint.z in front of the camera under the pixel (x, y).
    Vector3 ScreenToWorldPoint(Vector3 screenPoint) const;
    // From the near plane through the pixel (z ignored): away from the eye in perspective,
    // along forward in orthographic projection.
    Ray ScreenPointToRay(Vector3 screenPoint) const;
    Ray ScreenPointToRay(Vector2 screenPoint) const {
        return ScreenPointToRay(Vector3{screenPoint.x, screenPoint.y, 0.0f});
    }

private:
    friend void RegisterUiTypes(TypeRegistry& types);
    friend struct GeometryUtility;

    // Half extents of the view at distance 1 (perspective) or in world units (orthographic).
    Vector2 HalfExtents() const;

    bool orthographic_ = false;
    float fieldOfView_ = 60.0f;
    float orthographicSize_ = 5.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
};

// ---- view volume tests ----
struct GeometryUtility {
    // The six planes bounding the camera's view, in the order left, right, bottom, top, near,
    // far, with their normals pointing into the view.
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera);
    // False only when the box lies wholly outside one of the planes; a box near a corner of
    // the volume may pass without touching it, which is fine for culling.
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds);
};

}  // namespace engine
