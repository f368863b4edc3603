#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"

namespace engine {

// Position, rotation and scale of a GameObject relative to its parent, and the hierarchy.
// World = parent world * local, applied as scale, then rotation, then translation
// (left-handed, y up). Destroyed children stay in the child list until the end of the frame,
// so index loops over children keep working while they destroy.
class Transform : public Component {
public:
    Transform() = default;

    Transform* parent() const { return parent_; }
    // Appends to the new parent's children. Keeps the world pose when worldPositionStays,
    // else the local values. Refuses its own descendants (a cycle) and destroyed parents.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();

    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws EngineError when out of range.
    Transform* GetChild(int index) const;
    // A live direct child by name; "a/b" walks down through children named a and b.
    Transform* Find(const std::string& childName) const;
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 value) { localPosition_ = value; }
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(Quaternion value) { localRotation_ = value.normalized(); }
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 value) { localScale_ = value; }

    Vector3 position() const;
    void position(Vector3 worldPosition);
    Quaternion rotation() const;
    void rotation(Quaternion worldRotation);
    void SetPositionAndRotation(Vector3 worldPosition, Quaternion worldRotation);
    // Product of the scales up the chain; exact only without skew from rotated non-uniform
    // parents.
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    // Points go through scale, rotation and translation; directions through rotation only;
    // vectors through scale and rotation.
    Vector3 TransformPoint(Vector3 localPoint) const;
    Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    Vector3 TransformDirection(Vector3 localDirection) const;
    Vector3 InverseTransformDirection(Vector3 worldDirection) const;
    Vector3 TransformVector(Vector3 localVector) const;
    Vector3 InverseTransformVector(Vector3 worldVector) const;

    // Turns forward towards the point, up as close to worldUp as possible; no change when the
    // point is where this transform is.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up());

    void Translate(Vector3 worldOffset) { position(position() + worldOffset); }

private:
    friend class Scene;
    friend class GameObject;
    friend class RectTransform;

    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_ = Quaternion::identity();
    Vector3 localScale_ = Vector3::one();
};

}  // namespace engine
