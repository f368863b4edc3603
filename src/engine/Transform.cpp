/*
 * Keeps the tree of transforms and works out world placement from it. Each transform stores only
 * local position, rotation and scale; world values are computed on demand by recursing through
 * parent_ up to the root, so a moved parent shows in its descendants at the next read. World
 * setters convert into the parent's space and store the local result. Links run both ways, through
 * parent_ and through the parent's children_ or, for a root, the scene's roots_, and SetParent
 * must keep the two in step.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineError.h"
#include "engine/Scene.h"

namespace engine {

namespace {

// Division that maps a zero scale to zero instead of infinity.
float SafeDivide(float value, float scale) {
    return scale == 0.0f ? 0.0f : value / scale;
}

Vector3 SafeDivide(Vector3 value, Vector3 scale) {
    return {SafeDivide(value.x, scale.x), SafeDivide(value.y, scale.y),
            SafeDivide(value.z, scale.z)};
}

}  // namespace

// Every check comes before the first change, so a refused move leaves the hierarchy as it was. A
// moved transform becomes the last of its new siblings.
void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) {
        return;
    }
    if (isDestroyed()) {
        throw EngineError("SetParent: '" + name() + "' has been destroyed");
    }
    if (newParent != nullptr) {
        if (newParent->isDestroyed()) {
            throw EngineError("SetParent: the new parent of '" + name() + "' has been destroyed");
        }
        // IsChildOf counts the transform itself, so this also refuses self-parenting. A loop would
        // make every walk up parent_ endless.
        if (newParent->IsChildOf(*this)) {
            throw EngineError("SetParent: '" + newParent->name() + "' is '" + name() +
                              "' or one of its descendants");
        }
        if (&newParent->gameObject().scene() != &gameObject().scene()) {
            throw EngineError("SetParent: the new parent is in another scene");
        }
    }

    // Read before relinking, because these values are computed through the old parent.
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    const bool wasActive = gameObject().activeInHierarchy();

    // Must run while parent_ still names the old parent, since that decides which list to remove
    // from.
    DetachFromParent();
    parent_ = newParent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    } else {
        gameObject().scene().roots_.push_back(this);
    }

    // Otherwise the local values stay and the object may jump in the world. When kept, world x 5
    // under an unrotated parent at x 2 with scale 2 becomes local x 1.5.
    if (worldPositionStays) {
        localPosition_ =
            parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ =
            parent_ != nullptr
                ? (Quaternion::Inverse(parent_->rotation()) * worldRotation).normalized()
                : worldRotation;
        localScale_ =
            parent_ != nullptr ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
    }
    // Runs once the new links stand; the scene also gets the active state from before the move.
    gameObject().UpdateActiveInHierarchy();
    gameObject().scene().Touch(gameObject());
    gameObject().scene().OnActivityChanged(gameObject(), wasActive);
}

// Leaves parent_ itself unchanged, so the caller has to set it next.
void Transform::DetachFromParent() {
    std::vector<Transform*>& siblings =
        parent_ != nullptr ? parent_->children_ : gameObject().scene().roots_;
    std::erase(siblings, this);
}

Transform& Transform::root() {
    Transform* top = this;
    while (top->parent_ != nullptr) {
        top = top->parent_;
    }
    return *top;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        throw EngineError("GetChild: index " + std::to_string(index) + " out of range for '" +
                          name() + "' with " + std::to_string(childCount()) + " children");
    }
    return children_[static_cast<std::size_t>(index)];
}

// Walks a path one level at a time: "Arm/Hand" looks for Arm among the direct children, then Hand
// among Arm's. The first live match is final: if two children are called Arm and only the second
// has a Hand, the result is null.
Transform* Transform::Find(const std::string& childName) const {
    const Transform* current = this;
    std::size_t start = 0;
    // After a trailing slash start equals the size; substr accepts that and gives an empty name to
    // look for.
    while (current != nullptr && start <= childName.size()) {
        const std::size_t slash = childName.find('/', start);
        const std::string part =
            childName.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (!child->isDestroyed() && child->name() == part) {
                next = child;
                break;
            }
        }
        if (slash == std::string::npos) {
            return const_cast<Transform*>(next);
        }
        current = next;
        start = slash + 1;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>& siblings =
        parent_ != nullptr ? parent_->children_ : gameObject().scene().roots_;
    const auto found = std::find(siblings.begin(), siblings.end(), this);
    // -1 means the transform is not in its sibling list, as between a detach and the relinking.
    return found == siblings.end() ? -1 : static_cast<int>(found - siblings.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Vector3 Transform::position() const {
    return parent_ != nullptr ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::position(Vector3 worldPosition) {
    localPosition_ =
        parent_ != nullptr ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
}

Quaternion Transform::rotation() const {
    // Order matters: the local rotation applies first, then the parent's.
    return parent_ != nullptr ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::rotation(Quaternion worldRotation) {
    const Quaternion unit = worldRotation.normalized();
    localRotation_ =
        parent_ != nullptr ? (Quaternion::Inverse(parent_->rotation()) * unit).normalized() : unit;
}

// The order of the two is free, since the local position depends on the parent and not on this
// rotation.
void Transform::SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation) {
    position(worldPosition);
    rotation(worldRotation);
}

// Multiplies axis by axis and leaves rotation out, so it is only approximate for a rotated child
// under an unevenly scaled parent.
Vector3 Transform::lossyScale() const {
    return parent_ != nullptr ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

// Scales, rotates, then shifts, and passes the result up. Unrotated, with scale 2 at x 5, local x
// 1 becomes 7 in the parent's space.
Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    const Vector3 inParent =
        localPosition_ + localRotation_ * Vector3::Scale(localScale_, localPoint);
    return parent_ != nullptr ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint in reverse, outermost parent first: 7 becomes (7 - 5) / 2 = 1. An axis
// with zero scale comes back as 0, as its original value cannot be recovered.
Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    const Vector3 inParent =
        parent_ != nullptr ? parent_->InverseTransformPoint(worldPoint) : worldPoint;
    return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_),
                      localScale_);
}

// Applies rotation only, so neither scale nor position affects a direction.
Vector3 Transform::TransformDirection(Vector3 localDirection) const {
    return rotation() * localDirection;
}

Vector3 Transform::InverseTransformDirection(Vector3 worldDirection) const {
    return Quaternion::Inverse(rotation()) * worldDirection;
}

// Applies scale and rotation at each level but no position, as suits an offset between two points.
Vector3 Transform::TransformVector(Vector3 localVector) const {
    const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, localVector);
    return parent_ != nullptr ? parent_->TransformVector(inParent) : inParent;
}

Vector3 Transform::InverseTransformVector(Vector3 worldVector) const {
    const Vector3 inParent =
        parent_ != nullptr ? parent_->InverseTransformVector(worldVector) : worldVector;
    return SafeDivide(Quaternion::Inverse(localRotation_) * inParent, localScale_);
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    const Vector3 direction = worldTarget - position();
    // Closer than about a millionth of a unit there is no usable direction, so the rotation stays
    // as it is.
    if (direction.sqrMagnitude() < 1e-12f) {
        return;
    }
    rotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, Vector3 worldUp) {
    LookAt(target.position(), worldUp);
}

}  // namespace engine
