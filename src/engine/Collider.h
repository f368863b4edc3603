#pragma once

#include <cstdint>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PhysicsListing.h"

namespace engine {

class Collider;
class Rigidbody;
class TypeRegistry;

// Implemented by behaviours that want trigger contacts of their object (or of the colliders
// of their rigidbody). Called in the physics step, only while the behaviour is active and
// enabled; `other` is the collider of the other object.
class ITriggerHandler {
public:
    virtual ~ITriggerHandler() = default;
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    // Every physics step after the enter while the two still overlap.
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
};

// A collider in world space: a box, or a segment swept by a radius (spheres and capsules).
struct ColliderShape {
    enum class Kind { Box, Capsule };
    Kind kind = Kind::Box;
    // Box: centre, rotation, half extents.
    Vector3 center;
    Quaternion rotation;
    Vector3 halfExtents;
    // Capsule: the core segment and the radius (a == b for a sphere).
    Vector3 a;
    Vector3 b;
    float radius = 0.0f;
};

class Collider : public Component {
public:
    bool enabled() const { return enabled_; }
    void enabled(bool value);
    bool isTrigger() const { return isTrigger_; }
    void isTrigger(bool value) { isTrigger_ = value; }

    // The rigidbody on this object or the nearest above it, or nullptr.
    Rigidbody* attachedRigidbody() const;
    // World-space axis-aligned bounds.
    Bounds bounds() const { return BoundsOf(shape()); }
    // Enabled, live and on an active object.
    bool isActive() const;

    virtual ColliderShape shape() const = 0;

    static Bounds BoundsOf(const ColliderShape& shape);

private:
    friend class PhysicsWorld;
    friend class PhysicsRoster<Collider>;
    friend void RegisterPhysicsTypes(TypeRegistry& types);

    bool enabled_ = true;
    bool isTrigger_ = false;
    // Warned of bounds that are not finite, and not finite since.
    bool nonFinite_ = false;
    PhysicsListing listing_;
    // attachedRigidbody() as of the object's hierarchy version it was found in.
    mutable Rigidbody* body_ = nullptr;
    mutable std::uint64_t bodyVersion_ = 0;
};

// Centre and size in local space; follows the object's position, rotation and lossy scale.
class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void center(Vector3 value) { center_ = value; }
    Vector3 size() const { return size_; }
    void size(Vector3 value) { size_ = value; }

    ColliderShape shape() const override;

private:
    friend void RegisterPhysicsTypes(TypeRegistry& types);

    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

// The radius grows with the largest axis of the lossy scale.
class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void center(Vector3 value) { center_ = value; }
    float radius() const { return radius_; }
    void radius(float value) { radius_ = value; }

    ColliderShape shape() const override;

private:
    friend void RegisterPhysicsTypes(TypeRegistry& types);

    Vector3 center_;
    float radius_ = 0.5f;
};

// Height (end to end, caps included) along `direction` (0 x, 1 y, 2 z, local); the height
// scales with that axis, the radius with the larger of the other two.
class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void center(Vector3 value) { center_ = value; }
    float radius() const { return radius_; }
    void radius(float value) { radius_ = value; }
    float height() const { return height_; }
    void height(float value) { height_ = value; }
    // 0, 1 or 2; other values are ignored.
    int direction() const { return direction_; }
    void direction(int value);

    ColliderShape shape() const override;

private:
    friend void RegisterPhysicsTypes(TypeRegistry& types);

    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
