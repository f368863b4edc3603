#pragma once

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace engine {

class Canvas;
class RectTransform;
class TypeRegistry;

// Something a canvas draws. Graphics are drawn in hierarchy order, later ones on top; the
// topmost active and enabled raycast target under a pointer receives its press. A graphic
// needs a RectTransform and an enabled canvas above it (or on its own object) to be drawn.
class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    // Whether pointer presses stop here; a transparent graphic still catches them.
    bool raycastTarget() const { return raycastTarget_; }
    void raycastTarget(bool value) { raycastTarget_ = value; }

    // nullptr when the object has a plain Transform.
    RectTransform* rectTransform() const;
    // The nearest active and enabled canvas on this object or its ancestors, nullptr when none
    // or when a disabled canvas hides it on the way.
    Canvas* canvas() const;

protected:
    Graphic() = default;

private:
    friend void RegisterUiTypes(TypeRegistry& types);

    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace engine
