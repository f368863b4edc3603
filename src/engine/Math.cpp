/*
 * Implements the vector and quaternion operations that need square roots or trigonometry. The
 * functions share no state and work purely on their arguments. Input too short to give a direction
 * yields a zero vector or the identity rotation, and the quaternion builders test for exactly that
 * zero before they go on. Degrees are converted to radians just before sine and cosine, and
 * inverse results are converted back.
 */
#include "engine/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
// Below this length a vector has no usable direction.
constexpr float kNormalizeEpsilon = 1e-5f;

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

float AngleFromDot(float dot, float sqrMagnitudes) {
    // One root of the product of both squared lengths replaces two separate roots.
    const float denominator = std::sqrt(sqrMagnitudes);
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. For (1,
    // 0) and (1, 1) it is 1 / 1.414 = 0.707, which gives 45 degrees.
    return std::acos(std::clamp(dot / denominator, -1.0f, 1.0f)) * kRad2Deg;
}

// Any unit vector perpendicular to v (v assumed non-zero).
Vector3 Perpendicular(Vector3 v) {
    // The 0.9 limit expects a unit v: if |x| is at least 0.9, y is at most about 0.44, so v is far
    // from parallel to up and the cross product keeps a usable length.
    const Vector3 axis = std::fabs(v.x) < 0.9f ? Vector3::right() : Vector3::up();
    return Vector3::Cross(axis, v).normalized();
}

}  // namespace

float Vector2::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector2 Vector2::normalized() const {
    const float length = magnitude();
    return length > kNormalizeEpsilon ? *this / length : zero();
}

float Vector2::Distance(Vector2 a, Vector2 b) {
    return (a - b).magnitude();
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    return AngleFromDot(Dot(from, to), from.sqrMagnitude() * to.sqrMagnitude());
}

float Vector3::magnitude() const {
    return std::sqrt(sqrMagnitude());
}

Vector3 Vector3::normalized() const {
    const float length = magnitude();
    return length > kNormalizeEpsilon ? *this / length : zero();
}

float Vector3::Distance(Vector3 a, Vector3 b) {
    return (a - b).magnitude();
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    return AngleFromDot(Dot(from, to), from.sqrMagnitude() * to.sqrMagnitude());
}

Quaternion Quaternion::normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    if (length < 1e-12f) {
        return identity();
    }
    return {x / length, y / length, z / length, w / length};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.normalized();
    // The exact comparison works because normalized() returns precisely zero() for a short axis.
    if (unit == Vector3::zero()) {
        return identity();
    }
    // A quaternion stores the half angle: 90 degrees about y gives sine and cosine of 45, so (0,
    // 0.707, 0, 0.707).
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    const Quaternion q = normalized();
    const Vector3 vector{q.x, q.y, q.z};
    // The vector part's length is the half angle's sine, more exact than from w near 1.
    const float halfSin = vector.magnitude();
    // Guards the division by halfSin below. Nearly full turns, with w close to -1, also end here
    // and report 0.
    if (halfSin < 1e-7f) {
        angle = 0.0f;
        axis = Vector3::right();
        return;
    }
    // Since halfSin is not negative, atan2 gives 0 to 180 and doubling covers 0 to 360. With
    // halfSin 0.707 and w -0.707 the half angle is 135, so the result is 270.
    angle = 2.0f * std::atan2(halfSin, q.w) / kDeg2Rad;
    axis = vector / halfSin;
}

Quaternion Quaternion::Euler(float x, float y, float z) {
    // The rightmost factor acts first.
    return AngleAxis(y, Vector3::up()) * AngleAxis(x, Vector3::right()) *
           AngleAxis(z, Vector3::forward());
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) {
        return identity();
    }
    const float dot = Vector3::Dot(a, b);
    // Near opposite directions both the cross product and 1 + dot shrink to nothing, leaving no
    // axis to normalize.
    if (dot < -1.0f + 1e-6f) {
        // Opposite directions: half a turn about any perpendicular axis.
        const Vector3 axis = Perpendicular(a);
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vector3 c = Vector3::Cross(a, b);
    // For an angle t between a and b this is (axis * sin t, 1 + cos t), the half-angle quaternion
    // scaled by 2 cos(t / 2). Normalizing removes the scale, so no trigonometric call is needed.
    return Quaternion{c.x, c.y, c.z, 1.0f + dot}.normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 upwards) {
    const Vector3 f = forward.normalized();
    if (f == Vector3::zero()) {
        return identity();
    }
    const Vector3 r = Vector3::Cross(upwards, f).normalized();
    if (r == Vector3::zero()) {
        return FromToRotation(Vector3::forward(), f);
    }
    // Already unit length, because f and r are perpendicular unit vectors.
    const Vector3 u = Vector3::Cross(f, r);

    // Rotation matrix with columns r, u, f to quaternion.
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch takes the root for a component that is not small, so s, four times that
    // component, is a safe divisor. Identity has trace 3, so s = 4 and w = 1. A half turn about y
    // has trace -1 and m11 = 1, so the third branch gives y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float dot = Dot(a, b);
    // q and -q are the same rotation; negating b when the dot is negative selects the shorter arc.
    if (dot < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        dot = -dot;
    }
    float wa;
    float wb;
    if (dot > 0.9995f) {
        // Nearly equal: the sine below would lose all precision.
        wa = 1.0f - t;
        wb = t;
    } else {
        const float theta = std::acos(std::min(dot, 1.0f));
        const float sinTheta = std::sin(theta);
        // The weights keep the turning speed constant over t. For theta 60 degrees and t 0.5 both
        // are 0.5 / 0.866 = 0.577.
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    // Flipping the sign of b's weight picks the shorter arc, as negating b does in SlerpUnclamped.
    const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const float wa = 1.0f - t;
    const float wb = t * sign;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb,
                      a.w * wa + b.w * wb}
        .normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // atan2 of the relative rotation stays accurate for tiny angles, where acos of a dot
    // product close to 1 does not.
    const Quaternion d = Inverse(a.normalized()) * b.normalized();
    const float vectorPart = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Taking |w| treats d and -d alike and keeps the result within 0 to 180: a relative turn of
    // 270 has w = -0.707 and reports 90.
    return 2.0f * std::atan2(vectorPart, std::fabs(d.w)) * kRad2Deg;
}

}  // namespace engine
