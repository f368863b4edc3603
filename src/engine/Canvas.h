#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace engine {

class Camera;
class RectTransform;
class TypeRegistry;

enum class RenderMode : std::int32_t {
    // Drawn over everything; one canvas unit is scaleFactor pixels, world units are pixels.
    ScreenSpaceOverlay = 0,
    // Drawn by worldCamera on a plane planeDistance in front of it, filling its view; without
    // a camera it behaves as an overlay.
    ScreenSpaceCamera = 1,
};

// The root of a user interface. A root canvas (no enabled canvas above it) lays out its own
// RectTransform to cover the screen: size Screen / scaleFactor, pivot in the middle. It does so
// when it wakes, when one of its settings changes, when the resolution changes and at every
// input step. A nested canvas is laid out by its parent like any rectangle and takes render
// mode, camera and scale factor from its root canvas.
class Canvas : public Behaviour {
public:
    RenderMode renderMode() const;
    void renderMode(RenderMode value);
    // The camera of a ScreenSpaceCamera canvas; may be null.
    Camera* worldCamera() const;
    void worldCamera(Camera* camera);
    float planeDistance() const { return planeDistance_; }
    void planeDistance(float value);
    // Pixels per canvas unit; throws EngineError unless positive and finite.
    float scaleFactor() const;
    void scaleFactor(float value);
    // Root canvases are drawn in this order (higher on top), then in hierarchy order.
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value) { sortingOrder_ = value; }

    bool isRootCanvas() const;
    // The outermost enabled canvas on this object or its ancestors (this one when root).
    const Canvas& rootCanvas() const;
    // The camera that screen points are converted through: nullptr for overlays.
    Camera* eventCamera() const;

    // Lays out every active and enabled root canvas of the current engine / the scene now.
    static void ForceUpdateCanvases();
    static void ForceUpdateCanvases(Scene& scene);

protected:
    void Awake() override;

private:
    friend void RegisterUiTypes(TypeRegistry& types);

    void Layout();

    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    float scaleFactor_ = 1.0f;
    int sortingOrder_ = 0;
};

}  // namespace engine
