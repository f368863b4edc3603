/*
 * Moves rigidbodies, pushes solid colliders apart, raises trigger events and answers raycasts. A
 * step runs in a fixed order: bodies integrate, the list of active colliders is rebuilt, solids
 * are separated, and then triggers are compared with the pairs that touched in the step before.
 * Handlers therefore run last and see corrected positions. The shape tests at the top keep no
 * state; PhysicsWorld holds the collider and body lists, the remembered touching pairs and scratch
 * buffers that are reused from step to step. The Physics functions at the end forward to the
 * current engine's world.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Behaviour.h"
#include "engine/Bounds.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Rigidbody.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

// Lengths up to this count as zero before a division or a normal is made. Some tests below compare
// it with a squared length instead, where it stands for a length of about 0.001.
constexpr float kTiny = 1e-6f;

// Lets the box code loop over axes. Index 0 is x, 1 is y, and any other index gives z, so callers
// must stay within 0 to 2.
float Get(Vector3 v, int i) {
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

Vector3 Unit(int i) {
    return i == 0 ? Vector3::right() : i == 1 ? Vector3::up() : Vector3::forward();
}

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Closest point of a box centred at the origin with half extents h. A point already inside comes
// back unchanged, which is how CapsuleBox notices that the core has entered the box.
Vector3 ClampToBox(Vector3 p, Vector3 h) {
    return {Clamp(p.x, -h.x, h.x), Clamp(p.y, -h.y, h.y), Clamp(p.z, -h.z, h.z)};
}

Vector3 ClosestOnSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 ab = b - a;
    const float len = ab.sqrMagnitude();
    // A segment without length would divide by zero below, so its start stands for the whole
    // segment.
    if (len <= kTiny * kTiny) {
        return a;
    }
    // The projection gives the fraction of the way from a to b, and clamping it keeps the result
    // on the segment. For a at x = 0, b at x = 4 and p at x = 6 the fraction 1.5 becomes 1, which
    // is b.
    return a + ab * Clamp(Vector3::Dot(p - a, ab) / len, 0.0f, 1.0f);
}

// Closest points of segments p1q1 and p2q2.
void ClosestSegmentPoints(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1,
                          Vector3& c2) {
    // The points are p1 + d1 * s and p2 + d2 * t with s and t from 0 to 1. The code solves for s
    // on the infinite lines, clamps it, derives t, and solves s again if t had to be clamped.
    const Vector3 d1 = q1 - p1;
    const Vector3 d2 = q2 - p2;
    const Vector3 r = p1 - p2;
    const float a = d1.sqrMagnitude();
    const float e = d2.sqrMagnitude();
    const float f = Vector3::Dot(d2, r);
    float s = 0.0f;
    float t = 0.0f;
    if (a <= kTiny && e <= kTiny) {
        // both points
    } else if (a <= kTiny) {
        // The first segment is a point, so s stays 0 and only the projection onto the second
        // segment is needed.
        t = Clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = Vector3::Dot(d1, r);
        if (e <= kTiny) {
            s = Clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = Vector3::Dot(d1, d2);
            const float denom = a * e - b * b;
            // The denominator goes to zero as the segments become parallel. Then many pairs of
            // points are equally close, so s = 0 is taken and t follows from it.
            s = denom > kTiny ? Clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its range, the nearest point on the second segment is one of its ends,
            // and s has to be worked out anew for that end. Keeping the old s would give a pair
            // that is not the closest.
            if (t < 0.0f) {
                t = 0.0f;
                s = Clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = Clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    c1 = p1 + d1 * s;
    c2 = p2 + d2 * t;
}

// Two capsules overlap when their core segments are no further apart than the sum of the radii.
// Exact touching counts as a hit with depth 0. The normal points from b to a.
bool CapsuleCapsule(const ColliderShape& a, const ColliderShape& b, Contact* contact) {
    Vector3 pa;
    Vector3 pb;
    ClosestSegmentPoints(a.a, a.b, b.a, b.b, pa, pb);
    const Vector3 d = pa - pb;
    const float dist = d.magnitude();
    const float reach = a.radius + b.radius;
    if (dist > reach) {
        return false;
    }
    if (contact != nullptr) {
        // Crossing cores leave no direction to normalise, so up is used. Radii of 0.5 and 0.5 with
        // cores 0.8 apart give a depth of 0.2.
        contact->normal = dist > kTiny ? d / dist : Vector3::up();
        contact->depth = reach - dist;
    }
    return true;
}

// Contact pushing the capsule out of the box.
bool CapsuleBox(const ColliderShape& capsule, const ColliderShape& box, Contact* contact) {
    // Working in the box's own space turns the rotated box into an axis-aligned one around the
    // origin. Normals are rotated back into world space before they are returned.
    const Quaternion inverse = Quaternion::Inverse(box.rotation);
    const Vector3 p0 = inverse * (capsule.a - box.center);
    const Vector3 p1 = inverse * (capsule.b - box.center);
    const Vector3 h = box.halfExtents;
    auto pointAt = [&](float t) { return p0 + (p1 - p0) * t; };
    // Squared distance from the core point at t to the box, and 0 anywhere inside it. The search
    // only compares values, so no square root is needed.
    auto gap = [&](float t) {
        const Vector3 p = pointAt(t);
        return (p - ClampToBox(p, h)).sqrMagnitude();
    };
    // The distance to a box along a segment is convex: a fixed ternary search is exact enough
    // and takes the same steps every run.
    float lo = 0.0f;
    float hi = 1.0f;
    if ((p1 - p0).sqrMagnitude() > kTiny * kTiny) {
        // Each round keeps two thirds of the range, so 48 rounds shrink it to about 3.5e-9 of its
        // length, finer than a float can tell apart near 1.
        for (int i = 0; i < 48; ++i) {
            const float m1 = lo + (hi - lo) / 3.0f;
            const float m2 = hi - (hi - lo) / 3.0f;
            if (gap(m1) <= gap(m2)) {
                hi = m2;
            } else {
                lo = m1;
            }
        }
    } else {
        // A core without length is a single point; a range from 0 to 0 makes the midpoint below
        // that point.
        hi = 0.0f;
    }
    const Vector3 p = pointAt((lo + hi) * 0.5f);
    const Vector3 d = p - ClampToBox(p, h);
    const float dist = d.magnitude();
    // The core lies outside the box here, so the line from the nearest box point to the core gives
    // the direction in which to push.
    if (dist > kTiny) {
        if (dist > capsule.radius) {
            return false;
        }
        if (contact != nullptr) {
            contact->normal = box.rotation * (d / dist);
            contact->depth = capsule.radius - dist;
        }
        return true;
    }
    // The core is inside: out through the nearest face.
    int best = 0;
    // Depth to the nearer of the two faces on an axis is the half extent minus the distance from
    // the centre plane. With half extents (1, 2, 3) and the core at (0.5, 0, 0) the depths are
    // 0.5, 2 and 3, so the x axis wins.
    float bestDepth = h.x - std::fabs(p.x);
    for (int i = 1; i < 3; ++i) {
        const float depth = Get(h, i) - std::fabs(Get(p, i));
        if (depth < bestDepth) {
            best = i;
            bestDepth = depth;
        }
    }
    if (contact != nullptr) {
        const float sign = Get(p, best) < 0.0f ? -1.0f : 1.0f;
        contact->normal = box.rotation * (Unit(best) * sign);
        // The core must first reach the face and then clear it by the radius. A depth of 0.5 to
        // the face and a radius of 0.3 give 0.8.
        contact->depth = bestDepth + capsule.radius;
    }
    return true;
}

// Separating axis test: two boxes are apart exactly when their projections on one of 15 axes do
// not meet, namely three face axes of each box and the nine cross products of their edges. If none
// separates them, the axis with the least overlap gives the contact, with the normal pointing from
// b to a.
bool BoxBox(const ColliderShape& a, const ColliderShape& b, Contact* contact) {
    const Vector3 axesA[3] = {a.rotation * Vector3::right(), a.rotation * Vector3::up(),
                              a.rotation * Vector3::forward()};
    const Vector3 axesB[3] = {b.rotation * Vector3::right(), b.rotation * Vector3::up(),
                              b.rotation * Vector3::forward()};
    const Vector3 offset = a.center - b.center;
    float bestDepth = 0.0f;
    Vector3 bestAxis;
    bool found = false;
    // Returns false as soon as the axis separates the boxes, which ends the whole test. Otherwise
    // it keeps the axis if its overlap is the smallest so far.
    auto test = [&](Vector3 axis, bool isFace) {
        const float len = axis.magnitude();
        if (len < 1e-3f) {
            return true;  // parallel edges: covered by the face axes
        }
        axis = axis / len;
        // ra and rb are the half lengths of the boxes' projections onto the axis. Two boxes with
        // half extents 1 and centres 1.5 apart along x have 1 + 1 - 1.5 = 0.5 of overlap there.
        float ra = 0.0f;
        float rb = 0.0f;
        for (int i = 0; i < 3; ++i) {
            ra += Get(a.halfExtents, i) * std::fabs(Vector3::Dot(axesA[i], axis));
            rb += Get(b.halfExtents, i) * std::fabs(Vector3::Dot(axesB[i], axis));
        }
        const float along = Vector3::Dot(offset, axis);
        const float depth = ra + rb - std::fabs(along);
        if (depth < 0.0f) {
            return false;
        }
        // Edge axes must be clearly better to win over a face, which keeps flat stacking stable.
        if (!found || depth < bestDepth - (isFace ? 0.0f : 1e-4f)) {
            found = true;
            bestDepth = depth;
            // The offset runs from b to a, so turning the axis to agree with it makes the normal
            // push a away from b.
            bestAxis = along < 0.0f ? -axis : axis;
        }
        return true;
    };
    // Face axes go first: they set the depth that an edge axis then has to beat by the margin.
    for (int i = 0; i < 3; ++i) {
        if (!test(axesA[i], true) || !test(axesB[i], true)) {
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (!test(Vector3::Cross(axesA[i], axesB[j]), false)) {
                return false;
            }
        }
    }
    if (contact != nullptr) {
        contact->normal = bestAxis;
        contact->depth = bestDepth;
    }
    return true;
}

// Distance along the ray to the sphere's surface, from outside.
bool RaySphere(const Ray& ray, Vector3 center, float radius, float& t) {
    // Solves |m + t * direction| = radius for t, in the form that holds for a direction of length
    // 1. From 5 units away, aimed at the centre of a sphere of radius 1, b is -5, c is 24 and disc
    // is 1, so t is 4.
    const Vector3 m = ray.origin - center;
    const float b = Vector3::Dot(m, ray.direction);
    const float c = m.sqrMagnitude() - radius * radius;
    const float disc = b * b - c;
    if (disc < 0.0f) {
        return false;
    }
    t = -b - std::sqrt(disc);
    // The smaller root is the entry point. It is negative when the ray starts inside the sphere or
    // the sphere lies behind, and both count as a miss.
    return t >= 0.0f;
}

// Treats the capsule as two end spheres and a cylinder between them, and takes the nearest entry
// among the three. A capsule whose ends coincide is handled by the spheres alone.
bool RayCapsule(const Ray& ray, const ColliderShape& s, float& t, Vector3& normal) {
    const Vector3 start = ClosestOnSegment(ray.origin, s.a, s.b);
    // A ray that starts inside or on the surface reports no hit, in line with the box test.
    if ((ray.origin - start).sqrMagnitude() <= s.radius * s.radius) {
        return false;
    }
    bool hit = false;
    float best = 0.0f;
    for (const Vector3 end : {s.a, s.b}) {
        float candidate = 0.0f;
        if (RaySphere(ray, end, s.radius, candidate) && (!hit || candidate < best)) {
            hit = true;
            best = candidate;
        }
    }
    const Vector3 axis = s.b - s.a;
    const float length = axis.magnitude();
    if (length > kTiny) {
        const Vector3 u = axis / length;
        const Vector3 m = ray.origin - s.a;
        // Removing the part along the axis reduces the cylinder to a circle, seen end on. The
        // quadratic below finds where the ray enters that circle.
        const Vector3 dPerp = ray.direction - u * Vector3::Dot(ray.direction, u);
        const Vector3 mPerp = m - u * Vector3::Dot(m, u);
        const float qa = dPerp.sqrMagnitude();
        // A ray that runs almost along the axis never crosses the side in a usable way, and qa
        // would be a near-zero divisor. The end spheres decide such rays.
        if (qa > kTiny) {
            const float qb = Vector3::Dot(mPerp, dPerp);
            const float qc = mPerp.sqrMagnitude() - s.radius * s.radius;
            const float disc = qb * qb - qa * qc;
            if (disc >= 0.0f) {
                const float candidate = (-qb - std::sqrt(disc)) / qa;
                const float along = Vector3::Dot(m + ray.direction * candidate, u);
                // The quadratic describes an endless cylinder, so an entry counts only between the
                // two ends. Beyond them the surface belongs to the spheres.
                if (candidate >= 0.0f && along >= 0.0f && along <= length &&
                    (!hit || candidate < best)) {
                    hit = true;
                    best = candidate;
                }
            }
        }
    }
    if (!hit) {
        return false;
    }
    t = best;
    const Vector3 point = ray.GetPoint(best);
    // The nearest core point lies straight below the surface point, so one formula gives the
    // normal for the side and for both rounded ends.
    normal = (point - ClosestOnSegment(point, s.a, s.b)).normalized();
    return true;
}

// Slab test in the box's space: the ray is inside the box while it is between both faces on all
// three axes. That is from the latest entry to the earliest exit, and there is no hit if the entry
// comes after the exit.
bool RayBox(const Ray& ray, const ColliderShape& box, float& t, Vector3& normal) {
    const Quaternion inverse = Quaternion::Inverse(box.rotation);
    const Vector3 o = inverse * (ray.origin - box.center);
    const Vector3 d = inverse * ray.direction;
    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float oi = Get(o, i);
        const float di = Get(d, i);
        const float hi = Get(box.halfExtents, i);
        // Parallel to this pair of faces: the ray is either outside them for its whole length or
        // never limited by them. Skipping also avoids dividing by almost zero.
        if (std::fabs(di) < 1e-9f) {
            if (oi < -hi || oi > hi) {
                return false;
            }
            continue;
        }
        // t1 belongs to the negative face and t2 to the positive one. From x = -5 in direction +1
        // with half extent 1 they are 4 and 6, so the ray enters by the negative face and sign
        // stays -1.
        float t1 = (-hi - oi) / di;
        float t2 = (hi - oi) / di;
        float sign = -1.0f;
        if (t1 > t2) {
            // A ray that travels in the negative direction meets the positive face first, so the
            // times trade places and the normal flips.
            std::swap(t1, t2);
            sign = 1.0f;
        }
        if (t1 > enter) {
            enter = t1;
            enterAxis = i;
            enterSign = sign;
        }
        leave = std::min(leave, t2);
        if (enter > leave) {
            return false;
        }
    }
    // A negative entry also means a box that lies wholly behind the origin. An axis of -1 means
    // that no slab limited the ray.
    if (enterAxis < 0 || enter < 0.0f) {
        return false;  // starts inside
    }
    t = enter;
    normal = box.rotation * (Unit(enterAxis) * enterSign);
    return true;
}

template <class F>
void ForEachHandler(GameObject& object, F&& call) {
    // By index over the components there now: a handler may add (they wait for the next
    // step) or destroy (skipped as inactive) components on the way.
    const std::size_t count = object.componentCount();
    for (std::size_t i = 0; i < count; ++i) {
        Component& component = object.componentAt(i);
        // This check must come before the static_cast, which does not test the type itself.
        // Disabled or inactive behaviours are passed over below, so they get no trigger callbacks.
        if (!component.isBehaviour()) {
            continue;
        }
        auto& behaviour = static_cast<Behaviour&>(component);
        auto* handler = dynamic_cast<ITriggerHandler*>(&behaviour);
        if (handler == nullptr || !behaviour.isActiveAndEnabled()) {
            continue;
        }
        try {
            call(*handler);
        } catch (...) {
            LogCurrentException();
        }
    }
}

// Room for n in one go (and for growth), instead of doubling up to it on the way.
template <class T>
void MakeRoom(std::vector<T>& list, std::size_t n) {
    if (list.capacity() < n) {
        list.reserve(std::max(n, 2 * list.capacity()));
    }
}

// Centre minus and plus extents, all finite: NaN or an infinity would break the broad phase's
// order and make the narrow phase report contacts that are not there.
bool IsFinite(const Bounds& bounds) {
    const Vector3 low = bounds.min();
    const Vector3 high = bounds.max();
    return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(low.z) &&
           std::isfinite(high.x) && std::isfinite(high.y) && std::isfinite(high.z);
}

// A box that holds the shape, from its exact bounds: loose for rotated boxes, which is all a
// broad phase needs.
Bounds BroadBox(const ColliderShape& shape, const Bounds& exact) {
    if (shape.kind == ColliderShape::Kind::Box) {
        // Half the diagonal reaches every corner under any rotation. Half extents (1, 2, 2) give 3
        // on each axis.
        const float r = shape.halfExtents.magnitude();
        return Bounds{shape.center, {r, r, r}};
    }
    return exact;
}

}  // namespace

// Picks the test by shape kind; whatever is not a capsule is treated as a box. With a contact, the
// normal is the direction that moves a out of b, and the depth is how far. The contact is written
// only on a hit.
bool Overlap(const ColliderShape& a, const ColliderShape& b, Contact* contact) {
    using Kind = ColliderShape::Kind;
    if (a.kind == Kind::Capsule && b.kind == Kind::Capsule) {
        return CapsuleCapsule(a, b, contact);
    }
    if (a.kind == Kind::Capsule) {
        return CapsuleBox(a, b, contact);
    }
    if (b.kind == Kind::Capsule) {
        const bool hit = CapsuleBox(b, a, contact);
        if (hit && contact != nullptr) {
            // The test was run with the capsule first, so its normal pushes b out of a and has to
            // be turned round for the caller.
            contact->normal = -contact->normal;
        }
        return hit;
    }
    return BoxBox(a, b, contact);
}

// Null without a hit, and also when the collider that was hit has no rigidbody.
Rigidbody* RaycastHit::rigidbody() const {
    return collider_ != nullptr ? collider_->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    return collider_ != nullptr ? &collider_->transform() : nullptr;
}

// Tells the behaviours of `self`'s object, and of its rigidbody's object when that differs.
void PhysicsWorld::Deliver(Collider& self, Collider& other, TriggerEvent event) {
    auto call = [&](ITriggerHandler& handler) {
        switch (event) {
            case TriggerEvent::Enter:
                handler.OnTriggerEnter(other);
                break;
            case TriggerEvent::Stay:
                handler.OnTriggerStay(other);
                break;
            case TriggerEvent::Exit:
                handler.OnTriggerExit(other);
                break;
        }
    };
    GameObject& object = self.gameObject();
    ForEachHandler(object, call);
    // A handler may have destroyed self, and then its rigidbody's object is not told any more.
    if (self.isDestroyed()) {
        return;
    }
    if (Rigidbody* body = self.attachedRigidbody();
        body != nullptr && &body->gameObject() != &object) {
        ForEachHandler(body->gameObject(), call);
    }
}

void PhysicsWorld::Step(Scene& scene, float dt) {
    // Written as a negation so that a NaN time step is turned away too.
    if (!(dt > 0.0f)) {
        return;  // paused time: no step, as with no time passing
    }
    (void)scene;
    Integrate(dt);
    // Colliders that joined since the last step enter the main list here, before it is walked.
    colliders_.Merge();
    active_.clear();
    solids_.clear();
    colliders_.Retain([this](Collider& collider) {
        // A disabled or destroyed collider leaves the list; an enabled one comes back through
        // Rejoin. One on an inactive object stays listed but takes no part in this step.
        if (collider.isDestroyed() || !collider.enabled_) {
            return false;
        }
        if (collider.gameObject().activeInHierarchy()) {
            active_.push_back(&collider);
            if (!collider.isTrigger_) {
                solids_.push_back(&collider);
            }
        }
        return true;
    });
    // Triggers are tested after the solids have moved, so events match the positions the step ends
    // with.
    Separate(solids_);
    RaiseTriggers(active_);
}

void PhysicsWorld::Integrate(float dt) {
    // A kinematic body with nothing pending would do nothing here: it leaves the list after
    // its step (pending forces are cleared then) until it is made dynamic or pushed again.
    bodies_.Merge();
    const Vector3 gravity = gravity_;
    bodies_.Retain([gravity, dt](Rigidbody& body) {
        if (body.isDestroyed()) {
            return false;
        }
        // Stays in the list without being integrated, so it carries on once its object is active
        // again.
        if (!body.gameObject().activeInHierarchy()) {
            return true;
        }
        body.Integrate(gravity, dt);
        return !body.isKinematic();
    });
}

// Behaviours are turned away first, which spares them the dynamic casts. Colliders and bodies draw
// their order numbers from one rising counter, and Raycast uses those numbers to settle ties.
void PhysicsWorld::OnAttached(Component& component) {
    if (component.isBehaviour()) {
        return;
    }
    if (auto* collider = dynamic_cast<Collider*>(&component)) {
        colliders_.Attach(*collider, ++lastOrder_);
    } else if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
        bodies_.Attach(*body, ++lastOrder_);
    }
}

// Goes through the collider's own scene to its engine, so it reaches the right world even when
// another engine is the current one.
void PhysicsWorld::Rejoin(Collider& collider) {
    collider.gameObject().scene().engine().physics().colliders_.Rejoin(collider);
}

void PhysicsWorld::Rejoin(Rigidbody& body) {
    body.gameObject().scene().engine().physics().bodies_.Rejoin(body);
}

void PhysicsWorld::ForgetDestroyed() noexcept {
    colliders_.ForgetDestroyed();
    bodies_.ForgetDestroyed();
}

void PhysicsWorld::ForgetAll() noexcept {
    colliders_.Clear();
    bodies_.Clear();
}

// Triggers push nothing: `solids` are the step's active colliders that are not triggers.
void PhysicsWorld::Separate(const std::vector<Collider*>& solids) {
    for (std::size_t i = 0; i < solids.size(); ++i) {
        Collider& a = *solids[i];
        Rigidbody* bodyA = a.attachedRigidbody();
        if (bodyA == nullptr || bodyA->isKinematic()) {
            continue;
        }
        for (std::size_t j = 0; j < solids.size(); ++j) {
            Collider& b = *solids[j];
            if (j == i) {
                continue;
            }
            Rigidbody* bodyB = b.attachedRigidbody();
            const bool bDynamic = bodyB != nullptr && !bodyB->isKinematic();
            // Each dynamic pair once, in list order.
            if (bodyB == bodyA || (bDynamic && j < i)) {
                continue;
            }
            // Read anew for each pair, because an earlier pair may have moved either body.
            const ColliderShape shapeA = a.shape();
            const ColliderShape shapeB = b.shape();
            if (!IsFinite(Collider::BoundsOf(shapeA)) || !IsFinite(Collider::BoundsOf(shapeB))) {
                continue;
            }
            Contact contact;
            // Overlap also reports shapes that merely touch, and those need no push.
            if (!Overlap(shapeA, shapeB, &contact) || contact.depth <= 0.0f) {
                continue;
            }
            const Vector3 n = contact.normal;
            float shareA = 1.0f;
            if (bDynamic) {
                // The heavier body moves less. With masses 1 for A and 3 for B and a depth of 0.4,
                // shareA is 0.75, so A moves 0.3 and B moves 0.1 the other way.
                shareA = bodyB->mass() / (bodyA->mass() + bodyB->mass());
                bodyB->position(bodyB->position() - n * (contact.depth * (1.0f - shareA)));
                // The normal points from B to A, so a positive value means B is moving into A.
                // Only that part of the velocity is removed; sliding along the surface and moving
                // apart are left alone.
                const float intoB = Vector3::Dot(bodyB->velocity(), n);
                if (intoB > 0.0f) {
                    bodyB->velocity(bodyB->velocity() - n * intoB);
                }
            }
            bodyA->position(bodyA->position() + n * (contact.depth * shareA));
            const float intoA = Vector3::Dot(bodyA->velocity(), n);
            if (intoA < 0.0f) {
                bodyA->velocity(bodyA->velocity() - n * intoA);
            }
        }
    }
}

// Sorts the boxes into strips along z for RaiseTriggers. The result is one flat array,
// stripEntries_, in which strip s occupies the places from stripStart_[s] up to stripStart_[s +
// 1], sorted by low x. A box is entered in each strip it reaches.
void PhysicsWorld::FillStrips() {
    const std::size_t count = boxes_.size();
    // The strips span the finite part of the boxes' z range; a strip is some four boxes deep
    // (by the median box, so that one huge zone does not widen them), and there are never
    // more strips than boxes.
    float low = std::numeric_limits<float>::infinity();
    float high = -std::numeric_limits<float>::infinity();
    depths_.clear();
    for (const Bounds& box : boxes_) {
        const float from = box.center.z - box.extents.z;
        const float to = box.center.z + box.extents.z;
        if (std::isfinite(from))
            low = std::min(low, from);
        if (std::isfinite(to))
            high = std::max(high, to);
        if (std::isfinite(to - from))
            depths_.push_back(to - from);
    }
    std::size_t strips = 1;
    double width = 1.0;
    if (low < high && !depths_.empty()) {
        auto middle = depths_.begin() + static_cast<std::ptrdiff_t>(depths_.size() / 2);
        std::nth_element(depths_.begin(), middle, depths_.end());
        const double span = static_cast<double>(high) - static_cast<double>(low);
        // The second term keeps the strip count near the number of boxes at most, and the third
        // keeps the width above zero when the median depth is 0. With 50 boxes, a median depth of
        // 1 and a span of 100, the width is max(4, 2, 0.0001) = 4, which gives 26 strips.
        width = std::max(
            {4.0 * static_cast<double>(*middle), span / static_cast<double>(count), span * 1e-6});
        strips = std::min(count, static_cast<std::size_t>(span / width) + 1);
    }
    // Monotonic in z, so boxes that meet in z share a strip. The boxes have no NaN (colliders
    // whose bounds are not finite are left out), but a huge box may reach an infinity.
    const auto stripOf = [&](float z) {
        const double at = std::floor((static_cast<double>(z) - low) / width);
        // The negated test sends NaN to strip 0 along with values at or below the start. The cap
        // at 1e18 below comes before the conversion, since turning an infinity into an integer is
        // undefined.
        if (!(at > 0.0))
            return std::size_t{0};
        return std::min(strips - 1, static_cast<std::size_t>(std::min(at, 1e18)));
    };
    firstStrip_.resize(count);
    lastStrip_.resize(count);
    stripStart_.assign(strips + 1, 0);
    for (std::size_t i = 0; i < count; ++i) {
        firstStrip_[i] = stripOf(boxes_[i].center.z - boxes_[i].extents.z);
        lastStrip_[i] = stripOf(boxes_[i].center.z + boxes_[i].extents.z);
        for (std::size_t strip = firstStrip_[i]; strip <= lastStrip_[i]; ++strip)
            ++stripStart_[strip + 1];
    }
    for (std::size_t strip = 0; strip < strips; ++strip)
        stripStart_[strip + 1] += stripStart_[strip];
    stripEntries_.resize(stripStart_[strips]);
    // Write positions, one for each strip. They advance while the entries are filled in, and
    // stripStart_ keeps the limits.
    stripFill_.assign(stripStart_.begin(), stripStart_.end() - 1);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t strip = firstStrip_[i]; strip <= lastStrip_[i]; ++strip)
            stripEntries_[stripFill_[strip]++] = i;
    }
    const std::vector<Bounds>& boxes = boxes_;
    for (std::size_t strip = 0; strip < strips; ++strip) {
        std::sort(stripEntries_.begin() + static_cast<std::ptrdiff_t>(stripStart_[strip]),
                  stripEntries_.begin() + static_cast<std::ptrdiff_t>(stripStart_[strip + 1]),
                  [&boxes](std::size_t x, std::size_t y) {
                      const float lowX = boxes[x].center.x - boxes[x].extents.x;
                      const float lowY = boxes[y].center.x - boxes[y].extents.x;
                      // The index settles equal values, so the order is the same on every run.
                      return lowX < lowY || (lowX == lowY && x < y);
                  });
    }
}

// Finds the touching pairs of this step, compares them with those of the last step and then calls
// the handlers. The pairs are collected in full before the first callback, so what a handler
// changes cannot disturb the search.
void PhysicsWorld::RaiseTriggers(const std::vector<Collider*>& colliders) {
    parts_.clear();
    partBodies_.clear();
    shapes_.clear();
    boxes_.clear();
    MakeRoom(parts_, colliders.size());
    MakeRoom(partBodies_, colliders.size());
    MakeRoom(shapes_, colliders.size());
    MakeRoom(boxes_, colliders.size());
    for (Collider* collider : colliders) {
        const ColliderShape shape = collider->shape();
        const Bounds exact = Collider::BoundsOf(shape);
        if (!IsFinite(exact)) {
            if (!collider->nonFinite_) {
                // The flag limits the warning to one for each time the bounds turn bad; it is
                // cleared below when they are finite again.
                collider->nonFinite_ = true;
                Debug::LogWarning("Physics: the bounds of the collider of '" + collider->name() +
                                  "' are not finite; it takes part in no contact until they are");
            }
            continue;
        }
        collider->nonFinite_ = false;
        // These four lists run in parallel: one index means the same collider in each, and the
        // strips store that index.
        parts_.push_back(collider);
        partBodies_.push_back(collider->attachedRigidbody());
        shapes_.push_back(shape);
        boxes_.push_back(BroadBox(shape, exact));
    }
    // Broad phase: the ground plane is cut into strips along z, and each strip's boxes are
    // swept along x, so that a collider is tested against its neighbours only, however far
    // the field reaches. The set of touching pairs (and so every callback and its order,
    // which follows the pair keys) is the same as testing every pair.
    FillStrips();
    now_.clear();
    const std::vector<Bounds>& boxes = boxes_;
    for (std::size_t strip = 0; strip + 1 < stripStart_.size(); ++strip) {
        const std::size_t begin = stripStart_[strip];
        const std::size_t end = stripStart_[strip + 1];
        for (std::size_t k = begin; k < end; ++k) {
            const std::size_t x = stripEntries_[k];
            const Bounds& box = boxes[x];
            const float maxX = box.center.x + box.extents.x;
            for (std::size_t l = k + 1; l < end; ++l) {
                const std::size_t y = stripEntries_[l];
                const Bounds& other = boxes[y];
                // Entries are sorted by low x, so once one begins past this box's high x, all
                // later ones in the strip do too.
                if (other.center.x - other.extents.x > maxX) {
                    break;
                }
                // A pair sharing several strips is taken in the first of them only.
                if (std::max(firstStrip_[x], firstStrip_[y]) != strip) {
                    continue;
                }
                if (std::abs(box.center.y - other.center.y) > box.extents.y + other.extents.y ||
                    std::abs(box.center.z - other.center.z) > box.extents.z + other.extents.z) {
                    continue;
                }
                const std::size_t i = std::min(x, y);
                const std::size_t j = std::max(x, y);
                Collider& a = *parts_[i];
                Collider& b = *parts_[j];
                if (!a.isTrigger() && !b.isTrigger()) {
                    continue;
                }
                // A pair needs at least one rigidbody, and the two colliders must not belong to
                // the same one. A kinematic body is enough.
                if ((partBodies_[i] == nullptr && partBodies_[j] == nullptr) ||
                    partBodies_[i] == partBodies_[j]) {
                    continue;
                }
                if (!Overlap(shapes_[i], shapes_[j])) {
                    continue;
                }
                // Putting the lower ID first gives a pair the same key in each step, whichever way
                // the sweep came across it. The comparison with the last step depends on that.
                const bool aFirst = a.GetInstanceID() < b.GetInstanceID();
                Collider& first = aFirst ? a : b;
                Collider& second = aFirst ? b : a;
                now_.push_back({PairKey{first.GetInstanceID(), second.GetInstanceID()},
                                TriggerPair{RefTo(first), RefTo(second)}});
            }
        }
    }
    // The sweep finds pairs strip by strip, so they must be put in key order before the merge.
    std::sort(now_.begin(), now_.end(),
              [](const Touch& x, const Touch& y) { return x.key < y.key; });

    // Both lists are sorted by key: one merge gives every event in key order.
    events_.clear();
    std::size_t was = 0;
    std::size_t is = 0;
    // The smaller key goes first: found only in the old list it is an Exit, only in the new one an
    // Enter, and in both a Stay. With A and B touching before and B and C now, the result is Exit
    // A, Stay B, Enter C.
    while (was < touching_.size() || is < now_.size()) {
        if (is == now_.size() || (was < touching_.size() && touching_[was].key < now_[is].key)) {
            // A destroyed collider ends its contacts without callbacks.
            const Touch& ended = touching_[was++];
            if (ended.pair.first && ended.pair.second) {
                events_.push_back({ended.pair, TriggerEvent::Exit});
            }
        } else if (was == touching_.size() || now_[is].key < touching_[was].key) {
            events_.push_back({now_[is++].pair, TriggerEvent::Enter});
        } else {
            const Touch& stays = touching_[was++];
            ++is;
            if (stays.pair.first && stays.pair.second) {
                events_.push_back({stays.pair, TriggerEvent::Stay});
            }
        }
    }
    // This step's pairs become the ones to compare with next time, and the old buffer is kept for
    // reuse. The events hold their own copies of the pairs, so the swap does not affect them.
    std::swap(touching_, now_);

    // The collider with the lower ID hears of the event first. Both handles are read again for the
    // second delivery, since the first one ran handlers.
    for (const Pending& pending : events_) {
        // A callback may have destroyed either side.
        if (Collider* first = pending.pair.first.get(); first != nullptr) {
            if (Collider* second = pending.pair.second.get(); second != nullptr) {
                Deliver(*first, *second, pending.event);
            }
        }
        if (Collider* second = pending.pair.second.get(); second != nullptr) {
            if (Collider* first = pending.pair.first.get(); first != nullptr) {
                Deliver(*second, *first, pending.event);
            }
        }
    }
}

bool PhysicsWorld::Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance,
                           LayerMask layerMask, bool hitTriggers) const {
    // Without a direction there is no line to follow, and the shape tests would divide by zero or
    // solve for nothing.
    if (ray.direction == Vector3::zero()) {
        return false;
    }
    (void)scene;
    bool found = false;
    RaycastHit best;
    std::uint64_t bestOrder = 0;
    // Every enabled collider is in one of the two lists; the second is in no order, so ties
    // compare the add order.
    const auto consider = [&](Collider* collider) {
        // The lists are tidied only during a step, so a collider disabled or deactivated since
        // then may still be listed and has to be checked here.
        if (!collider->isActive() || (!hitTriggers && collider->isTrigger()) ||
            !layerMask.Contains(collider->gameObject().layer())) {
            return;
        }
        const ColliderShape shape = collider->shape();
        float t = 0.0f;
        Vector3 normal;
        const bool hitShape = shape.kind == ColliderShape::Kind::Box
                                  ? RayBox(ray, shape, t, normal)
                                  : RayCapsule(ray, shape, t, normal);
        // Ties keep the collider added first.
        const std::uint64_t order = collider->listing_.order;
        if (hitShape && t <= maxDistance &&
            (!found || t < best.distance || (t == best.distance && order < bestOrder))) {
            found = true;
            bestOrder = order;
            best.distance = t;
            best.point = ray.GetPoint(t);
            best.normal = normal;
            best.collider_ = collider;
        }
    };
    for (Collider* collider : colliders_.members()) {
        consider(collider);
    }
    // Colliders added since the last step are not merged yet, but a ray must find them at once.
    for (Collider* collider : colliders_.joining()) {
        consider(collider);
    }
    // The caller's hit is written only on success and keeps its old contents on a miss.
    if (found) {
        hit = best;
    }
    return found;
}

Vector3 Physics::gravity() {
    return Engine::current().physics().gravity();
}

void Physics::gravity(Vector3 value) {
    Engine::current().physics().gravity(value);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask layerMask,
                      bool hitTriggers) {
    Engine& engine = Engine::current();
    return engine.physics().Raycast(engine.scene(), ray, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, LayerMask layerMask, bool hitTriggers) {
    RaycastHit ignored;
    return Raycast(ray, ignored, maxDistance, layerMask, hitTriggers);
}

void RegisterPhysicsTypes(TypeRegistry& types) {
    // A Rigidbody that is already registered means this ran before for the same registry, so a
    // repeated call changes nothing.
    if (types.Find<Rigidbody>() != nullptr) {
        return;
    }
    types.Register<Rigidbody, Component>("Rigidbody")
        .Field("mass", &Rigidbody::mass_)
        .Field("drag", &Rigidbody::drag_)
        .Field("isKinematic", &Rigidbody::isKinematic_)
        .Field("useGravity", &Rigidbody::useGravity_)
        .Field("velocity", &Rigidbody::velocity_);
    // The enabled and isTrigger fields are registered once here, on the base that the three shapes
    // below name as their parent.
    types.Register<Collider, Component>("Collider")
        .Abstract()
        .Field("enabled", &Collider::enabled_)
        .Field("isTrigger", &Collider::isTrigger_);
    types.Register<BoxCollider, Collider>("BoxCollider")
        .Field("center", &BoxCollider::center_)
        .Field("size", &BoxCollider::size_);
    types.Register<SphereCollider, Collider>("SphereCollider")
        .Field("center", &SphereCollider::center_)
        .Field("radius", &SphereCollider::radius_);
    types.Register<CapsuleCollider, Collider>("CapsuleCollider")
        .Field("center", &CapsuleCollider::center_)
        .Field("radius", &CapsuleCollider::radius_)
        .Field("height", &CapsuleCollider::height_)
        .Field("direction", &CapsuleCollider::direction_);
}

}  // namespace engine
