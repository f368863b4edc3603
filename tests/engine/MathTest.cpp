/*
 * Checks the vector, quaternion and rectangle types against results worked out by hand. Together
 * the tests fix the conventions other code relies on: a left-handed space with y up, angles in
 * degrees, and products that apply their right-hand rotation first. Values that come out exact are
 * compared with ==, rotated ones within a tolerance. Degenerate input such as zero vectors or
 * opposite directions is expected to give a defined result.
 */
#include "engine/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {

// Readable failure output.
void PrintTo(Vector2 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}
// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// namespace of the types they print.
void PrintTo(Vector3 v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
void PrintTo(Quaternion q, std::ostream* os) {
    *os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}
void PrintTo(const Rect& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

}  // namespace engine

namespace {

using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;

// Absolute tolerance per component, meant for values around 1; larger results would need a wider
// one.
constexpr float kEps = 1e-5f;

void ExpectNear(Vector3 actual, Vector3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// q and -q are the same rotation.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and its
    // sign tells only q from -q. A difference of 1e-5 here allows about half a degree, so this
    // check is coarser than it looks.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(actual, expected)), 1.0f, kEps);
}

TEST(MathTest, VectorsAreValueInitialisedAndCompareExactly) {
    EXPECT_EQ(Vector3{}, Vector3::zero());
    // A default quaternion is all zeros and not the identity, so it has to be set before it is
    // used as a rotation.
    EXPECT_EQ((Quaternion{}), (Quaternion{0, 0, 0, 0}));
    // 3.0000002f is the next float above 3: equality has no tolerance at all.
    EXPECT_NE((Vector3{1.0f, 2.0f, 3.0f}), (Vector3{1.0f, 2.0f, 3.0000002f}));
    // Worked through: (5, 7, 9) doubled is (10, 14, 18), less one is (9, 13, 17).
    EXPECT_EQ(((Vector3{1, 2, 3} + Vector3{4, 5, 6}) * 2.0f - Vector3{1, 1, 1}),
              (Vector3{9, 13, 17}));
    EXPECT_EQ((Vector2{6, 8} / 2.0f), (Vector2{3, 4}));
    EXPECT_EQ((Vector2{2, 3} * Vector2{4, 5}), (Vector2{8, 15}));
    // The order matters; swapping the operands would give left.
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
}

TEST(MathTest, LengthsAndNormalization) {
    EXPECT_FLOAT_EQ((Vector2{3, 4}).magnitude(), 5.0f);
    EXPECT_FLOAT_EQ((Vector3{1, 2, 2}).sqrMagnitude(), 9.0f);
    // The difference is (0, 3, 4), hence 5.
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
    ExpectNear((Vector3{0, 0, 10}).normalized(), Vector3::forward());
    // Too short to have a direction: zero rather than a blown-up vector.
    EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero());
    // A zero vector comes back as zero, where dividing by its length would give NaN.
    EXPECT_EQ(Vector2::Normalize({0, 0}), Vector2::zero());
}

TEST(MathTest, LerpClampsAndLerpUnclampedExtrapolates) {
    const Vector3 a{0, 0, 0};
    const Vector3 b{10, 20, 30};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), (Vector3{5, 10, 15}));
    // A factor beyond 0 to 1 is pulled back to the nearer end, so 2 gives exactly b and -1 exactly
    // a.
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), (Vector3{20, 40, 60}));
    EXPECT_EQ(Vector2::Lerp({0, 0}, {4, 8}, 1.5f), (Vector2{4, 8}));
}

TEST(MathTest, VectorAngle) {
    EXPECT_NEAR(Vector3::Angle(Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    // Lengths do not matter: -3 divided by 1 * 3 is a cosine of -1, which is 180 degrees.
    EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {-3, 0, 0}), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle({1, 0}, {1, 1}), 45.0f, 1e-4f);
    // No angle is defined for a zero vector; the answer is a plain 0 and not NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::zero(), Vector3::up()), 0.0f);
}

TEST(MathTest, SingleAxisRotationsAreLeftHandedYUp) {
    struct Case {
        Quaternion rotation;
        Vector3 input;
        Vector3 expected;
    };
    // A positive turn about y takes forward to right, and a positive turn about x tips forward
    // down. The axis {0, 5, 0} shows that AngleAxis normalizes its axis, and a zero axis gives no
    // rotation.
    const Case cases[] = {
        {Quaternion::Euler(0, 90, 0), Vector3::forward(), Vector3::right()},
        {Quaternion::Euler(90, 0, 0), Vector3::forward(), Vector3::down()},
        {Quaternion::Euler(0, 0, 90), Vector3::right(), Vector3::up()},
        {Quaternion::AngleAxis(90, {0, 5, 0}), Vector3::forward(), Vector3::right()},
        {Quaternion::AngleAxis(-90, Vector3::up()), Vector3::forward(), Vector3::left()},
        {Quaternion::AngleAxis(30, Vector3::zero()), Vector3::forward(), Vector3::forward()},
        {Quaternion::identity(), Vector3{1, 2, 3}, Vector3{1, 2, 3}},
    };
    for (const Case& c : cases) {
        ExpectNear(c.rotation * c.input, c.expected);
    }
}

TEST(MathTest, EulerRotatesAboutZThenXThenY) {
    // x first would leave forward on the horizon; y first would keep the result sideways.
    ExpectNear(Quaternion::Euler(90, 90, 0) * Vector3::forward(), Vector3::down());
    // The turn about z takes right to up, then the turn about x takes up to forward. The other
    // order would leave right where it is at first and end at up.
    ExpectNear(Quaternion::Euler(90, 0, 90) * Vector3::right(), Vector3::forward());
    // Products apply from right to left, so z stands last and acts first. Euler takes its angles
    // as x, y, z, which is why 20, 30, 10 matches 30 about up, 20 about right and 10 about
    // forward.
    const Quaternion composed = Quaternion::AngleAxis(30, Vector3::up()) *
                                Quaternion::AngleAxis(20, Vector3::right()) *
                                Quaternion::AngleAxis(10, Vector3::forward());
    ExpectSameRotation(Quaternion::Euler(20, 30, 10), composed);
    ExpectSameRotation(Quaternion::Euler(Vector3{20, 30, 10}), composed);
}

TEST(MathTest, QuaternionCompositionAndInverse) {
    const Quaternion a = Quaternion::Euler(10, 40, -25);
    const Quaternion b = Quaternion::Euler(-60, 5, 80);
    const Vector3 v{0.3f, -2.0f, 1.5f};
    // The product must rotate like b followed by a; the uneven angles keep a swapped order from
    // passing by chance.
    ExpectNear((a * b) * v, a * (b * v));
    ExpectNear(Quaternion::Inverse(a) * (a * v), v);
    ExpectSameRotation(a * Quaternion::identity(), a);
}

TEST(MathTest, LookRotation) {
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right()), Quaternion::Euler(0, 90, 0));
    // Off every axis, so a mixed-up component or sign cannot cancel out.
    const Vector3 forward = Vector3{1, -2, 3}.normalized();
    const Quaternion look = Quaternion::LookRotation(forward, Vector3::up());
    ExpectNear(look * Vector3::forward(), forward);
    // Up stays in the vertical plane through forward, on the upper side.
    EXPECT_NEAR(Vector3::Dot(look * Vector3::right(), Vector3::up()), 0.0f, kEps);
    EXPECT_GT((look * Vector3::up()).y, 0.0f);
    // Degenerate inputs still give a rotation.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Forward parallel to up leaves the roll undefined, so only the direction is checked.
    ExpectNear(Quaternion::LookRotation(Vector3::up(), Vector3::up()) * Vector3::forward(),
               Vector3::up());
    // Opposite directions have a zero cross product and so give no axis; any half turn that
    // reaches back is accepted.
    ExpectNear(Quaternion::FromToRotation(Vector3::forward(), Vector3::back()) * Vector3::forward(),
               Vector3::back());
}

TEST(MathTest, SlerpAndAngle) {
    const Quaternion from = Quaternion::identity();
    const Quaternion to = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0));
    // Slerp stops at the target for a factor of 2, while the unclamped form below goes on to 180
    // degrees.
    ExpectSameRotation(Quaternion::Slerp(from, to, 2.0f), to);
    ExpectSameRotation(Quaternion::SlerpUnclamped(from, to, 2.0f), Quaternion::Euler(0, 180, 0));
    // The negated target is the same rotation: still the short way round.
    const Quaternion negated{-to.x, -to.y, -to.z, -to.w};
    // Blending the raw components without first flipping the sign would take the long way, through
    // 270 degrees.
    ExpectSameRotation(Quaternion::Slerp(from, negated, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Lerp(from, to, 1.0f), to);

    EXPECT_NEAR(Quaternion::Angle(from, to), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(to, negated), 0.0f, 1e-3f);
    // The cosine of half this angle differs from 1 by about 4e-9, which a float cannot hold. An
    // angle taken from a float dot product through acos would come out as 0 and fail.
    EXPECT_NEAR(Quaternion::Angle(from, Quaternion::Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
}

TEST(MathTest, RectIsHalfOpen) {
    const Rect rect{10, 20, 30, 40};
    EXPECT_EQ(rect.min(), (Vector2{10, 20}));
    // Position plus size: 10 + 30 and 20 + 40.
    EXPECT_EQ(rect.max(), (Vector2{40, 60}));
    EXPECT_EQ(rect.center(), (Vector2{25, 40}));
    EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), rect);

    struct Case {
        Vector2 point;
        bool inside;
    };
    // The lower edges belong to the rectangle and the upper ones do not, so rectangles side by
    // side never both claim a point on their shared edge.
    const Case cases[] = {
        {{10, 20}, true},  {{25, 40}, true},     {{39.99f, 59.99f}, true}, {{40, 40}, false},
        {{25, 60}, false}, {{9.99f, 40}, false}, {{25, 19.99f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;
    }
    // With a negative width the range runs from 10 to 5 and holds nothing, even though 8 lies
    // between the two; the edges are not swapped.
    EXPECT_FALSE((Rect{10, 10, -5, 5}).Contains({8, 12}));
}

}  // namespace
