/*
 * Turns each collider's local settings into a world-space ColliderShape, and any such shape into
 * axis-aligned bounds. Shapes are computed from the transform on each call, so they follow
 * movement and scaling without being told. Only the rigidbody lookup is cached, keyed by the
 * object's hierarchy version.
 */
#include "engine/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Physics.h"
#include "engine/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float AxisOf(Vector3 v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

Vector3 Axis(int axis) {
    return axis == 0 ? Vector3::right() : axis == 1 ? Vector3::up() : Vector3::forward();
}

ColliderShape Capsule(Vector3 a, Vector3 b, float radius) {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.a = a;
    shape.b = b;
    shape.center = (a + b) * 0.5f;
    shape.radius = radius;
    return shape;
}

}  // namespace

Rigidbody* Collider::attachedRigidbody() const {
    // Asked for every collider in every physics step; the answer changes only with this
    // object's components and those of its ancestors, so a death elsewhere keeps it.
    const std::uint64_t version = gameObject().hierarchyVersion();
    if (bodyVersion_ != version) {
        // A null result is remembered as well, so a collider without a rigidbody does not search
        // again until the version changes.
        body_ = GetComponentInParent<Rigidbody>(true);
        bodyVersion_ = version;
    }
    return body_;
}

void Collider::enabled(bool value) {
    // Only a collider that has been given an order but is no longer listed has to rejoin.
    // Disabling does not touch the listing here.
    if (value && listing_.order != 0 && !listing_.listed) {
        PhysicsWorld::Rejoin(*this);
    }
    enabled_ = value;
}

bool Collider::isActive() const {
    return enabled_ && !isDestroyed() && gameObject().activeInHierarchy();
}

Bounds Collider::BoundsOf(const ColliderShape& shape) {
    if (shape.kind == ColliderShape::Kind::Box) {
        const Quaternion& q = shape.rotation;
        // Each turned box axis adds its absolute reach along x, y and z. A cube with half size 0.5
        // turned 45 degrees about y reaches 0.354 + 0.354, about 0.707, along x.
        const Vector3 x = Abs(q * Vector3::right()) * shape.halfExtents.x;
        const Vector3 y = Abs(q * Vector3::up()) * shape.halfExtents.y;
        const Vector3 z = Abs(q * Vector3::forward()) * shape.halfExtents.z;
        return {shape.center, x + y + z};
    }
    const Vector3 low{std::min(shape.a.x, shape.b.x), std::min(shape.a.y, shape.b.y),
                      std::min(shape.a.z, shape.b.z)};
    const Vector3 high{std::max(shape.a.x, shape.b.x), std::max(shape.a.y, shape.b.y),
                       std::max(shape.a.z, shape.b.z)};
    const Vector3 r{shape.radius, shape.radius, shape.radius};
    // The box around the core segment, grown by the radius on each side; for a sphere the segment
    // adds nothing.
    return {(low + high) * 0.5f, (high - low) * 0.5f + r};
}

ColliderShape BoxCollider::shape() const {
    const Transform& t = transform();
    ColliderShape result;
    result.kind = ColliderShape::Kind::Box;
    result.center = t.TransformPoint(center_);
    result.rotation = t.rotation();
    // Absolute values keep the half extents from going negative under a mirrored scale or a
    // negative size.
    result.halfExtents = Vector3::Scale(Abs(size_), Abs(t.lossyScale())) * 0.5f;
    return result;
}

ColliderShape SphereCollider::shape() const {
    const Transform& t = transform();
    const Vector3 scale = Abs(t.lossyScale());
    // A radius of 0.5 under scale (1, 3, 2) becomes 1.5, so the shape stays round under uneven
    // scaling.
    const float r = std::fabs(radius_) * std::max({scale.x, scale.y, scale.z});
    const Vector3 c = t.TransformPoint(center_);
    return Capsule(c, c, r);
}

void CapsuleCollider::direction(int value) {
    if (value >= 0 && value <= 2) {
        direction_ = value;
    }
}

ColliderShape CapsuleCollider::shape() const {
    const Transform& t = transform();
    const Vector3 scale = Abs(t.lossyScale());
    // Checked again because the registration friend can reach the field without the setter; a
    // value out of range counts as y.
    const int axis = direction_ >= 0 && direction_ <= 2 ? direction_ : 1;
    const float radiusScale =
        std::max(AxisOf(scale, (axis + 1) % 3), AxisOf(scale, (axis + 2) % 3));
    const float r = std::fabs(radius_) * radiusScale;
    // Never less than the radius, so a capsule shorter than its own caps becomes a sphere.
    const float half = std::max(std::fabs(height_) * AxisOf(scale, axis) * 0.5f, r);
    const Vector3 c = t.TransformPoint(center_);
    // From the centre to either end of the core segment, caps left out: height 2 and radius 0.5 at
    // scale 1 give 1 - 0.5 = 0.5.
    const Vector3 along = (t.rotation() * Axis(axis)) * (half - r);
    return Capsule(c - along, c + along, r);
}

}  // namespace engine
