/*
 * Converts points between world space and screen pixels and builds the planes of the view volume.
 * Points pass through view space (camera at the origin, looking along +z) and a normalized range
 * of -1 to 1 across the screen. HalfExtents ties the conversions and the planes together, so they
 * agree on what is visible. Screen size and transform are read on each call, so results follow a
 * resize or a moved camera at once.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Engine.h"
#include "engine/Screen.h"

namespace engine {

namespace {

// Keeps the projection finite for points in the camera's own plane.
constexpr float kMinimumDepth = 1e-6f;

}  // namespace

Camera* Camera::main() {
    if (!Engine::hasCurrent()) {
        return nullptr;
    }
    for (GameObject* object : Engine::current().scene().FindGameObjectsWithTag("MainCamera")) {
        for (Camera* camera : object->GetComponents<Camera>()) {
            // A tagged camera that is off is passed over, so a later one can still be chosen.
            if (camera->isActiveAndEnabled()) {
                return camera;
            }
        }
    }
    return nullptr;
}

float Camera::fieldOfView() const {
    // Written as a negated comparison so that NaN also takes the lower limit; a plain less-than
    // test would let it through.
    if (!(fieldOfView_ >= 0.00001f)) {
        return 0.00001f;
    }
    return std::min(fieldOfView_, 179.0f);
}

float Camera::aspect() const {
    // Converted before dividing, as whole numbers would turn 1920 / 1080 into 1 instead of about
    // 1.78.
    return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

Vector2 Camera::HalfExtents() const {
    // At 60 degrees the half height is tan(30°), about 0.577, and a 16:9 screen makes the half
    // width about 1.026.
    const float halfHeight =
        orthographic_ ? orthographicSize_
                      : std::tan(fieldOfView() * 0.5f * std::numbers::pi_v<float> / 180.0f);
    return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
    const Transform& eye = transform();
    // The position is subtracted before the turn is undone, the reverse of ScreenToWorldPoint. The
    // transform's scale is left out in both directions.
    const Vector3 view = Quaternion::Inverse(eye.rotation()) * (worldPoint - eye.position());
    const Vector2 half = HalfExtents();
    Vector2 ndc;
    if (orthographic_) {
        ndc = {view.x / half.x, view.y / half.y};
    } else {
        float depth = view.z;
        // A tiny negative depth becomes positive too, so such a point is not mirrored. The
        // returned z is still the unchanged view.z.
        if (std::fabs(depth) < kMinimumDepth) {
            depth = kMinimumDepth;
        }
        ndc = {view.x / (depth * half.x), view.y / (depth * half.y)};
    }
    // Maps -1..1 to 0..size: on a screen 1920 wide, 0 gives pixel 960 and 1 gives 1920.
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(pixelWidth()),
            (ndc.y + 1.0f) * 0.5f * static_cast<float>(pixelHeight()), view.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screenPoint) const {
    const Vector2 ndc{screenPoint.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f,
                      screenPoint.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f};
    const Vector2 half = HalfExtents();
    // In perspective the view widens with distance, so the offset grows with z; at z 0 each pixel
    // gives the eye position itself.
    const float scale = orthographic_ ? 1.0f : screenPoint.z;
    const Vector3 view{ndc.x * half.x * scale, ndc.y * half.y * scale, screenPoint.z};
    const Transform& eye = transform();
    return eye.position() + eye.rotation() * view;
}

Ray Camera::ScreenPointToRay(Vector3 screenPoint) const {
    const Vector3 onNear =
        ScreenToWorldPoint(Vector3{screenPoint.x, screenPoint.y, nearClipPlane_});
    if (orthographic_) {
        return Ray(onNear, transform().forward());
    }
    const Vector3 direction = onNear - transform().position();
    // A zero near plane would leave no direction; the pixel's direction at distance 1 is the same.
    if (direction.sqrMagnitude() < 1e-12f) {
        return Ray(onNear, ScreenToWorldPoint(Vector3{screenPoint.x, screenPoint.y, 1.0f}) -
                               transform().position());
    }
    return Ray(onNear, direction);
}

// ---- view volume tests ----

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Camera& camera) {
    const Transform& eye = camera.transform();
    const Vector3 origin = eye.position();
    const Quaternion turn = eye.rotation();
    const Vector2 half = camera.HalfExtents();
    const Vector3 forward = turn * Vector3::forward();
    // Takes a normal and a point on the plane in view space and turns both into world space; only
    // the point is moved by the eye position.
    const auto side = [&](Vector3 viewNormal, Vector3 viewPoint) {
        return Plane(turn * viewNormal, origin + turn * viewPoint);
    };
    std::array<Plane, 6> planes;
    if (camera.orthographic()) {
        planes[0] = side({1, 0, 0}, {-half.x, 0, 0});
        planes[1] = side({-1, 0, 0}, {half.x, 0, 0});
        planes[2] = side({0, 1, 0}, {0, -half.y, 0});
        planes[3] = side({0, -1, 0}, {0, half.y, 0});
    } else {
        // Each side holds the eye and the edge of the view at distance 1.
        planes[0] = side({1, 0, half.x}, Vector3::zero());
        // The normal is at right angles to the edge: the right edge at distance 1 has x = half.x,
        // and -half.x + half.x gives 0.
        planes[1] = side({-1, 0, half.x}, Vector3::zero());
        planes[2] = side({0, 1, half.y}, Vector3::zero());
        planes[3] = side({0, -1, half.y}, Vector3::zero());
    }
    planes[4] = Plane(forward, origin + forward * camera.nearClipPlane());
    planes[5] = Plane(-forward, origin + forward * camera.farClipPlane());
    return planes;
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& bounds) {
    for (const Plane& plane : planes) {
        // The corner furthest along the normal decides.
        const Vector3 corner{
            bounds.center.x + (plane.normal.x >= 0.0f ? bounds.extents.x : -bounds.extents.x),
            bounds.center.y + (plane.normal.y >= 0.0f ? bounds.extents.y : -bounds.extents.y),
            bounds.center.z + (plane.normal.z >= 0.0f ? bounds.extents.z : -bounds.extents.z)};
        // If even this corner is behind the plane, the whole box is. For a plane at x = -5 facing
        // +x, a box centred at -7 with extent 1 reaches -6 and is rejected; with extent 3 it
        // reaches -4 and goes on to the next plane.
        if (plane.GetDistanceToPoint(corner) < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace engine
