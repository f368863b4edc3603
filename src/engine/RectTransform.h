#pragma once

#include <array>
#include <vector>

#include "engine/Math.h"
#include "engine/Transform.h"

namespace engine {

class TypeRegistry;

// The transform of a user-interface object: a rectangle laid out in its parent's rectangle.
//
// Anchors are points of the parent rectangle in normalized coordinates (0..1). The rectangle's
// size is sizeDelta plus the anchors' spread times the parent's size; its pivot (normalized
// within the rectangle) sits at anchoredPosition from the anchor reference, the point between
// the anchors weighted by the pivot. Without a RectTransform parent the anchor reference is
// the parent's origin and the size is sizeDelta. The local position's x and y follow from
// these; setting the local or world position moves anchoredPosition accordingly. Changing
// anchors, pivot or size keeps the anchored positions of this rectangle and everything laid out
// in it.
class RectTransform : public Transform {
public:
    RectTransform() = default;

    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 value);
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 value);
    Vector2 anchoredPosition() const;
    void anchoredPosition(Vector2 value);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void offsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void offsetMax(Vector2 value);

    // The rectangle in local coordinates: the pivot is the origin.
    Rect rect() const;

    // Bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

private:
    friend class Scene;
    friend void RegisterUiTypes(TypeRegistry& types);

    const RectTransform* parentRect() const;
    Vector2 AnchorReference() const;
    // Applies a change of the layout inputs, keeping every anchored position below.
    template <class F>
    void ChangeLayout(F&& change);
    void CollectLaidOut(std::vector<RectTransform*>& out);

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace engine
