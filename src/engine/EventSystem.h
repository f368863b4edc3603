#pragma once

#include "engine/Math.h"

namespace engine {

class Graphic;
class Scene;

// What a pointer handler is told. The pointer is a finger (pointerId is its fingerId).
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
    // Where the pointer went down.
    Vector2 pressPosition;
    // Movement since the previous frame.
    Vector2 delta;
};

// Implemented by behaviours next to (or above) a raycast target. In the input step a finger
// going down is sent to the topmost raycast target under it: the first object from the
// target up through its parents with an active and enabled down handler receives
// OnPointerDown on each such behaviour, in component order, and becomes the pressed object
// (without any down handler, the first such object with an up handler). The finger's lift
// sends OnPointerUp to the pressed object, or the first of its parents with an up handler,
// wherever the finger is by then, provided the pressed object is still live and active.
// A cancelled finger sends nothing: the press is dropped.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Pointer hit testing over every canvas of a scene.
class EventSystem {
public:
    // The topmost active and enabled graphic with raycastTarget set whose rectangle contains
    // the pixel, or nullptr. Root canvases stack by sortingOrder, then hierarchy order; within
    // a canvas later graphics in hierarchy order are on top.
    static Graphic* RaycastTopmost(Scene& scene, Vector2 screenPoint);
    // In the current engine's scene.
    static Graphic* RaycastTopmost(Vector2 screenPoint);
};

}  // namespace engine
