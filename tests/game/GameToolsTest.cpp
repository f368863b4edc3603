// The geometry helpers at the edges that matter: boundaries, clamps and degenerate input.
#include "GameTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineTestSupport.h"

namespace {

using engine::Vector3;

// Compares per component with a tolerance of 1e-4, since rotations and curve points carry float
// rounding that an exact comparison would trip over.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(GameToolsTest, RangeTestsCountTheRangeItselfAndAreasOnlyTheirInside) {
    float sqrDistance = -1.0f;
    // A 3-4-5 triangle: the squared distance is 9 + 16 = 25, which equals 5 * 5 and still counts
    // as in range, while 4.99 * 4.99 is about 24.9 and does not.
    const Vector3 source{3, 4, 0};
    const Vector3 target{0, 0, 0};
    float range = 5.0f;
    EXPECT_TRUE(GameTools::IsInRange(source, target, range, sqrDistance));
    EXPECT_EQ(sqrDistance, 25.0f);
    range = 4.99f;
    // Reset so that the 25 expected below must come from the failing call and not from the
    // successful one before it.
    sqrDistance = -1.0f;
    EXPECT_FALSE(GameTools::IsInRange(source, target, range, sqrDistance));
    EXPECT_EQ(sqrDistance, 25.0f) << "written whatever the result";
    EXPECT_FALSE(GameTools::IsInRange(source, target, range));

    // The cases place the side and top faces at 1, so the second triple is the half size and the
    // box spans -1 to 1 on each axis. The flat test ignores y: a point at height 5 passes it but
    // fails the full one.
    const engine::Bounds box{{0, 0, 0}, {1, 1, 1}};
    struct Case {
        const char* name;
        Vector3 point;
        bool flat, full;
    };
    const Case cases[] = {
        {"inside", {0.5f, 0.5f, 0.5f}, true, true},    {"on a side face", {1, 0, 0}, false, false},
        {"on the top face", {0, 1, 0}, true, false},   {"above", {0, 5, 0}, true, false},
        {"outside on z", {0, 0, -1.5f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameTools::IsInFlatArea(c.point, box), c.flat);
        EXPECT_EQ(GameTools::IsInArea(c.point, box), c.full);
    }
}

TEST(GameToolsTest, OffsetPositionAndLookRotation) {
    const Vector3 source{0, 0, 0};
    const Vector3 target{10, 0, 0};
    // A positive offset stops short of the target and a negative one goes past it: 2 gives x = 8,
    // -2 gives x = 12, and 0 lands on the target.
    for (const float offset : {2.0f, -2.0f, 0.0f}) {
        SCOPED_TRACE(offset);
        ExpectNear(GameTools::GetOffsetPosition(source, target, offset), {10 - offset, 0, 0});
    }

    // Faces from the target towards the source, level with the ground.
    const engine::Quaternion look = GameTools::LookAtTarget({0, 5, 0}, {0, 0, 10});
    ExpectNear(look * Vector3::forward(), {0, 0, -1});
    ExpectNear(look * Vector3::up(), {0, 1, 0});
    // Source minus target is (4, -9, 0). Dropping the height leaves (4, 0, 0), hence a forward of
    // (1, 0, 0).
    ExpectNear(GameTools::LookAtTarget({4, 0, 0}, {0, 9, 0}) * Vector3::forward(), {1, 0, 0});
}

// The fraction is cut off, so a mask with several bits gives the index of its highest one: 3 has
// log2 of about 1.58 and yields 1. Zero and negative masks, which have no usable logarithm, yield
// 0.
TEST(GameToolsTest, LayerIndexIsTheSinglePrecisionLogarithm) {
    struct Case {
        std::int32_t mask;
        int index;
    };
    const Case cases[] = {
        {0, 0},        {1, 0},           {256, 8},
        {3, 1},        {-1, 0},          {std::numeric_limits<std::int32_t>::min(), 0},
        {1 << 30, 30}, {0x7FFFFFFF, 31},  // rounds up to 2^31 as a float
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(GameTools::GetLayerIndexFromLayerMask(engine::LayerMask{c.mask}), c.index);
    }
}

TEST(GameToolsTest, EnumBoundsAndRanges) {
    EXPECT_EQ(GameTools::GetMinIndexOfEnum<TrapType>(), 0);
    EXPECT_EQ(GameTools::GetMaxIndexOfEnum<TrapType>(), 3);

    // A maximum below the minimum is raised to it, so the length becomes 0 and not -2.
    const GameTools::Range raised(5.0f, 3.0f);
    EXPECT_EQ(raised.min, 5.0f);
    EXPECT_EQ(raised.max, 5.0f);
    EXPECT_EQ(raised.Length(), 0.0f);
    EXPECT_EQ(GameTools::Range(-1.0f, 2.5f).Length(), 3.5f);
}

TEST(GameToolsTest, BezierPointsClampAndCurvesHaveAtLeastFivePoints) {
    const Vector3 p0{0, 0, 0};
    const Vector3 p1{1, 2, 0};
    const Vector3 p2{2, 0, 4};
    ExpectNear(GameTools::QuadraticBezierCurvePoint(p0, p1, p2, 1.5f), p2);
    ExpectNear(GameTools::QuadraticBezierCurvePoint(p0, p1, p2, -1.0f), p0);
    // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x = 0.5 + 0.5, y = 1 and z = 1.
    ExpectNear(GameTools::QuadraticBezierCurvePoint(p0, p1, p2, 0.5f), {1, 1, 1});

    struct Case {
        int numPoints;
        std::size_t size;
    };
    // The count acts as a number of segments with a floor of four, and the result holds one point
    // more: 10 gives 11, while 2, -3 and 4 all give 5.
    for (const Case c : {Case{2, 5}, Case{-3, 5}, Case{4, 5}, Case{10, 11}}) {
        SCOPED_TRACE(c.numPoints);
        // Starts with 20 filler points, more than any case yields, so the call has to shrink the
        // vector and overwrite what was in it.
        std::vector<Vector3> points(20, Vector3{9, 9, 9});
        GameTools::QuadraticBezierCurve(p0, p1, p2, c.numPoints, points);
        ASSERT_EQ(points.size(), c.size);
        // Points are spaced evenly in t: with 5 points n is 4 and t runs 0, 0.25, 0.5, 0.75, 1, so
        // the first and last fall on the curve's ends.
        const float n = static_cast<float>(c.size - 1);
        for (std::size_t i = 0; i < points.size(); ++i) {
            ExpectNear(points[i],
                       GameTools::QuadraticBezierCurvePoint(p0, p1, p2, static_cast<float>(i) / n));
        }
        ExpectNear(points.front(), p0);
        ExpectNear(points.back(), p2);
    }
}

TEST(GameToolsTest, TheChaseStepMovesByTheFrameDeltaAndReportsTheRatioBeforeTheMove) {
    enginetest::TempDir dir;
    engine::EngineOptions options = enginetest::OptionsIn(dir);
    options.frameDelta = 0.5;
    // Must be alive during the calls below: the chase step takes no time argument and reads the
    // 0.5 second frame delta from the running engine.
    engine::Engine engine(options);

    const Vector3 origin{0, 0, 0};
    const Vector3 target{10, 0, 0};
    Vector3 chaser{4, 0, 0};
    float ratio = -1.0f;
    // remaining 6 of 10 before the move: t = 0.4; the chaser moves 0.5 * 2 = 1.
    const Vector3 point =
        GameTools::CalculateBezierPoint(origin, target, 2.0f, chaser, 0.5f, 1.0f, ratio);
    EXPECT_FLOAT_EQ(ratio, 0.4f);
    ExpectNear(chaser, {5, 0, 0});
    // The handle is built from the chaser after its move: d is (5, 0, 0), so the handle is (7.5,
    // 5, 0), while t stays at the 0.4 taken before the move.
    const Vector3 d = target - chaser;
    const Vector3 handle = chaser + d * 0.5f + Vector3::up() * d.magnitude();
    ExpectNear(point, GameTools::QuadraticBezierCurvePoint(origin, handle, target, 0.4f));

    // A step longer than what is left stops on the target.
    Vector3 close{9.5f, 0, 0};
    // The step of 50 exceeds the 0.5 that is left. The ratio before the move is 1 - 0.5 / 10 =
    // 0.95, and with the chaser on the target the handle collapses onto the target too.
    ExpectNear(GameTools::CalculateBezierPoint(origin, target, 100.0f, close, 0.5f, 1.0f),
               GameTools::QuadraticBezierCurvePoint(origin, target, target, 0.95f));
    ExpectNear(close, target);
}

}  // namespace
