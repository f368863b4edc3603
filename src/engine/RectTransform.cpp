/*
 * Derives rectangles on demand from the anchors, pivot, sizeDelta and the parent's rectangle,
 * walking up the chain of parents. Only the local position is stored; anchoredPosition is its
 * distance from AnchorReference(), so a change of layout inputs has to go through ChangeLayout to
 * keep it.
 */
#include "engine/RectTransform.h"

#include <utility>

namespace engine {

const RectTransform* RectTransform::parentRect() const {
    return dynamic_cast<const RectTransform*>(parent());
}

// In a 200 by 100 parent with a centred pivot, both anchors at (0, 1) give (-100, 50), its top
// left corner.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (parent == nullptr) {
        return {};
    }
    const Rect area = parent->rect();
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return area.min() + Vector2::Scale(anchor, area.size());
}

// With anchors at 0 and 1, a sizeDelta of -20 in a parent 200 wide gives a width of 180, from -90
// to 90 for a centred pivot.
Rect RectTransform::rect() const {
    Vector2 size = sizeDelta_;
    if (const RectTransform* parent = parentRect()) {
        size += Vector2::Scale(anchorMax_ - anchorMin_, parent->rect().size());
    }
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const {
    const Vector3 local = localPosition();
    return Vector2{local.x, local.y} - AnchorReference();
}

void RectTransform::anchoredPosition(Vector2 value) {
    const Vector2 at = value + AnchorReference();
    localPosition_.x = at.x;
    localPosition_.y = at.y;
}

// Stops at a child that is no RectTransform: what lies below it has no parent rectangle that
// depends on this one.
void RectTransform::CollectLaidOut(std::vector<RectTransform*>& out) {
    out.push_back(this);
    for (Transform* child : children_) {
        if (auto* laidOut = dynamic_cast<RectTransform*>(child)) {
            laidOut->CollectLaidOut(out);
        }
    }
}

// The positions must be read before the change, while the old inputs still apply. Writing them
// back works in any order, because rect() does not depend on positions.
template <class F>
void RectTransform::ChangeLayout(F&& change) {
    std::vector<RectTransform*> laidOut;
    CollectLaidOut(laidOut);
    std::vector<Vector2> kept;
    kept.reserve(laidOut.size());
    for (const RectTransform* item : laidOut) {
        kept.push_back(item->anchoredPosition());
    }
    std::forward<F>(change)();
    for (std::size_t i = 0; i < laidOut.size(); ++i) {
        laidOut[i]->anchoredPosition(kept[i]);
    }
}

void RectTransform::anchorMin(Vector2 value) {
    if (value != anchorMin_) {
        ChangeLayout([&] { anchorMin_ = value; });
    }
}

void RectTransform::anchorMax(Vector2 value) {
    if (value != anchorMax_) {
        ChangeLayout([&] { anchorMax_ = value; });
    }
}

void RectTransform::pivot(Vector2 value) {
    if (value != pivot_) {
        ChangeLayout([&] { pivot_ = value; });
    }
}

void RectTransform::sizeDelta(Vector2 value) {
    if (value != sizeDelta_) {
        ChangeLayout([&] { sizeDelta_ = value; });
    }
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vector2::Scale(sizeDelta_, pivot_);
}

// Moves the lower-left corner and leaves offsetMax alone. With pivot 0.5, size 100 and position 0,
// going from -50 to -30 gives size 80 and position 10, so the upper end stays at 50.
void RectTransform::offsetMin(Vector2 value) {
    const Vector2 offset = value - offsetMin();
    sizeDelta(sizeDelta_ - offset);
    anchoredPosition(anchoredPosition() + Vector2::Scale(offset, Vector2::one() - pivot_));
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// The mirror case: the size grows by the offset and the pivot's share of it moves the position, so
// offsetMin stays.
void RectTransform::offsetMax(Vector2 value) {
    const Vector2 offset = value - offsetMax();
    sizeDelta(sizeDelta_ + offset);
    anchoredPosition(anchoredPosition() + Vector2::Scale(offset, pivot_));
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect area = rect();
    return {Vector3{area.xMin(), area.yMin(), 0.0f}, Vector3{area.xMin(), area.yMax(), 0.0f},
            Vector3{area.xMax(), area.yMax(), 0.0f}, Vector3{area.xMax(), area.yMin(), 0.0f}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& corner : corners) {
        // Replaced in place, so the order holds: the first corner is the rectangle's own bottom
        // left, even when rotation puts it elsewhere in the world.
        corner = TransformPoint(corner);
    }
    return corners;
}

}  // namespace engine
