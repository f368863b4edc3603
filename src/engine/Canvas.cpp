/*
 * Sizes and places root canvases so that they fill the screen or a camera's view. Setters that
 * affect the layout store their value and call Layout, which returns without effect unless the
 * canvas is active, enabled and a root. Getters for mode, camera and scale go through
 * rootCanvas(), so a nested canvas answers with its root's settings while keeping its own values
 * stored. The root is searched for on each call, so changes in the hierarchy need no notification.
 */
#include "engine/Canvas.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/EngineError.h"
#include "engine/RectTransform.h"
#include "engine/Screen.h"

namespace engine {

namespace {

bool IsPositive(float value) {
    // NaN fails the comparison; infinity passes it and is caught by isfinite.
    return value > 0.0f && std::isfinite(value);
}

// Division that maps a zero scale to zero instead of infinity.
float SafeDivide(float value, float scale) {
    return scale == 0.0f ? 0.0f : value / scale;
}

}  // namespace

bool Canvas::isRootCanvas() const {
    return &rootCanvas() == this;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        for (const Canvas* canvas : t->gameObject().GetComponents<Canvas>()) {
            if (canvas->isActiveAndEnabled()) {
                // Replaced at each higher level that has an enabled canvas, so the outermost wins.
                // The break leaves only the loop over one object's canvases; the climb goes on.
                root = canvas;
                break;
            }
        }
    }
    return *root;
}

RenderMode Canvas::renderMode() const {
    const Canvas& root = rootCanvas();
    // The call on the root goes no further, because a root finds no enabled canvas above itself.
    return &root == this ? renderMode_ : root.renderMode();
}

void Canvas::renderMode(RenderMode value) {
    renderMode_ = value;
    Layout();
}

Camera* Canvas::worldCamera() const {
    const Canvas& root = rootCanvas();
    return &root == this ? worldCamera_.get() : root.worldCamera();
}

void Canvas::worldCamera(Camera* camera) {
    worldCamera_ = RefTo(camera);
    Layout();
}

void Canvas::planeDistance(float value) {
    planeDistance_ = value;
    Layout();
}

float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    if (&root != this) {
        return root.scaleFactor();
    }
    // A bad value from a file was reported when the canvas woke.
    return IsPositive(scaleFactor_) ? scaleFactor_ : 1.0f;
}

void Canvas::scaleFactor(float value) {
    // Tested before storing, so a refused value leaves the old factor and layout in place.
    if (!IsPositive(value)) {
        throw EngineError("Canvas '" + name() + "': the scale factor must be positive, not " +
                          std::to_string(value));
    }
    scaleFactor_ = value;
    Layout();
}

Camera* Canvas::eventCamera() const {
    return renderMode() == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
}

void Canvas::Awake() {
    if (dynamic_cast<RectTransform*>(&transform()) == nullptr) {
        Debug::LogError("Canvas '" + name() + "' needs an object with a RectTransform");
    }
    if (!IsPositive(scaleFactor_)) {
        Debug::LogError("Canvas '" + name() + "': scale factor " + std::to_string(scaleFactor_) +
                        " is not positive; 1 is used");
    }
    Layout();
}

void Canvas::Layout() {
    if (isDestroyed() || !isActiveAndEnabled() || !isRootCanvas()) {
        return;
    }
    auto* area = dynamic_cast<RectTransform*>(&transform());
    if (area == nullptr) {
        return;
    }
    const float scale = scaleFactor();
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    // With both anchors on one point, sizeDelta is the full size: 1920 x 1080 at scale 2 gives 960
    // x 540 canvas units.
    area->anchorMin(Vector2::zero());
    area->anchorMax(Vector2::zero());
    area->pivot(Vector2{0.5f, 0.5f});
    area->sizeDelta(Vector2{width / scale, height / scale});

    // The overlay case: world units are pixels, so the middle of a 1920 x 1080 screen is (960,
    // 540). A camera replaces all three values below.
    Vector3 position{width * 0.5f, height * 0.5f, 0.0f};
    Quaternion rotation = Quaternion::identity();
    float worldScale = scale;
    const Camera* camera = eventCamera();
    if (camera != nullptr) {
        const Transform& eye = camera->transform();
        position = eye.position() + eye.forward() * planeDistance_;
        rotation = eye.rotation();
        // Height of the camera's view in world units at the canvas plane; only in perspective does
        // it depend on the distance.
        const float viewHeight =
            camera->orthographic()
                ? 2.0f * camera->orthographicSize()
                : 2.0f * planeDistance_ *
                      std::tan(camera->fieldOfView() * 0.5f * std::numbers::pi_v<float> / 180.0f);
        // World units per canvas unit. With a 60 degree view at distance 100 the view is about
        // 115.5 high, so 1080 canvas units get a scale of about 0.107.
        worldScale = viewHeight / (height / scale);
    }
    // Position, rotation and scale are written only when they differ, so a repeated layout with
    // the same result skips these setters.
    if (area->position() != position) {
        area->position(position);
    }
    if (area->rotation() != rotation) {
        area->rotation(rotation);
    }
    // Dividing by the parent's scale cancels it: under a parent scaled by 2, a world scale of 1
    // needs a local scale of 0.5.
    const Vector3 parentScale =
        area->parent() != nullptr ? area->parent()->lossyScale() : Vector3::one();
    const Vector3 localScale{SafeDivide(worldScale, parentScale.x),
                             SafeDivide(worldScale, parentScale.y),
                             SafeDivide(worldScale, parentScale.z)};
    if (area->localScale() != localScale) {
        area->localScale(localScale);
    }
}

void Canvas::ForceUpdateCanvases() {
    if (Engine::hasCurrent()) {
        ForceUpdateCanvases(Engine::current().scene());
    }
}

void Canvas::ForceUpdateCanvases(Scene& scene) {
    // Visits nested and disabled canvases too; Layout itself turns them away.
    scene.ForEachObjectOfType<Canvas>([](Canvas& canvas) { canvas.Layout(); });
}

}  // namespace engine
