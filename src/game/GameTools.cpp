/*
 * Computes stateless geometry for gameplay: range and area tests, positions, rotations and
 * quadratic curves. The curved chase keeps its progress in the caller's virtualPosition, which
 * moves straight towards the target while the returned point follows the bend. Both
 * CalculateBezierPoint overloads end in CalculateBezierPointWithDelta, which turns that
 * straight-line progress into a curve parameter.
 */
#include "GameTools.h"

#include <cmath>

#include "engine/Time.h"

namespace {

engine::Vector3 MoveTowards(engine::Vector3 current, engine::Vector3 target, float maxDelta) {
    const engine::Vector3 d = target - current;
    const float distance = d.magnitude();
    // Returning the target prevents overshoot: 0.3 left with a step of 0.5 lands on it. The zero
    // test matters for a negative maxDelta, where the first test fails and the division below
    // would be by zero.
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + d / distance * maxDelta;
}

}  // namespace

bool GameTools::IsInRange(const engine::Vector3& source, const engine::Vector3& target,
                          const float& range) {
    float sqrDistance = 0.0f;
    return IsInRange(source, target, range, sqrDistance);
}

bool GameTools::IsInRange(const engine::Vector3& source, const engine::Vector3& target,
                          const float& range, float& sqrDistance) {
    // Comparing squares avoids a square root; the squared distance is written even when the answer
    // is false.
    sqrDistance = (source - target).sqrMagnitude();
    return sqrDistance <= range * range;
}

bool GameTools::IsInFlatArea(engine::Vector3 p, const engine::Bounds& area) {
    const engine::Vector3 min = area.min();
    const engine::Vector3 max = area.max();
    return min.x < p.x && p.x < max.x && min.z < p.z && p.z < max.z;
}

bool GameTools::IsInArea(engine::Vector3 p, const engine::Bounds& area) {
    const engine::Vector3 min = area.min();
    const engine::Vector3 max = area.max();
    return min.x < p.x && p.x < max.x && min.y < p.y && p.y < max.y && min.z < p.z &&
           p.z < max.z;
}

engine::Vector3 GameTools::GetOffsetPosition(const engine::Vector3& sourcePosition,
                                             const engine::Vector3& targetPosition,
                                             const float& offset) {
    const engine::Vector3 d = targetPosition - sourcePosition;
    // With 10 between the points, an offset of 2 gives a point 8 from the source; an offset of 12
    // gives -2, which lies behind the source.
    return sourcePosition + d.normalized() * (d.magnitude() - offset);
}

engine::Quaternion GameTools::LookAtTarget(const engine::Vector3& sourcePosition,
                                           const engine::Vector3& targetPosition) {
    const engine::Vector3 forward{sourcePosition.x - targetPosition.x, 0.0f,
                                  sourcePosition.z - targetPosition.z};
    return engine::Quaternion::LookRotation(forward);
}

int GameTools::GetLayerIndexFromLayerMask(engine::LayerMask layerMask) {
    const std::int32_t m = layerMask.value;
    // An empty mask gives 0, the same answer as a mask of layer 0 alone, so callers cannot tell
    // the two apart.
    if (m <= 0) return 0;
    // Truncation picks the highest set bit: 256 gives 8, and 12 gives 3 from about 3.58.
    const float f = std::log2(static_cast<float>(m));
    return static_cast<int>(f);
}

engine::Vector3 GameTools::QuadraticBezierCurvePoint(engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2, float t) {
    // Clamping stops the curve at its ends: 0 gives p0, 1 gives p2, and 0.5 weighs the points
    // 0.25, 0.5 and 0.25.
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1.0f - t;
    return p0 * (u * u) + p1 * (2.0f * u * t) + p2 * (t * t);
}

void GameTools::QuadraticBezierCurve(const engine::Vector3& p0, const engine::Vector3& p1,
                                     const engine::Vector3& p2, int numPoints,
                                     std::vector<engine::Vector3>& points) {
    // The count is of segments and is at least 4: asking for 2 yields five points, at 0, 0.25,
    // 0.5, 0.75 and 1. Earlier contents of the vector are replaced.
    const int n = std::max(4, numPoints);
    points.assign(static_cast<std::size_t>(n) + 1, engine::Vector3{});
    for (int i = 0; i <= n; ++i) {
        points[static_cast<std::size_t>(i)] =
            QuadraticBezierCurvePoint(p0, p1, p2, static_cast<float>(i) / static_cast<float>(n));
    }
}

engine::Vector3 GameTools::CalculateBezierPointWithDelta(
    engine::Vector3 originalPosition, engine::Vector3 targetPosition, float moveSpeed,
    engine::Vector3& virtualPosition, float handleWidth, float handleHeight, float deltaTime,
    float* ratioDistance) {
    // Measured before the move, so t describes where the previous call left virtualPosition. A
    // chase that starts it at originalPosition gets that position back first.
    const float remaining = (targetPosition - virtualPosition).magnitude();
    const float total = (originalPosition - targetPosition).magnitude();
    virtualPosition = MoveTowards(virtualPosition, targetPosition, deltaTime * moveSpeed);
    const engine::Vector3 d = targetPosition - virtualPosition;
    // The handle is rebuilt from what is left, so its lift shrinks on the way: with 10 left, width
    // 0.5 and height 0.2 put it 5 ahead and 2 up.
    const engine::Vector3 handle =
        virtualPosition + d * handleWidth + engine::Vector3::up() * (d.magnitude() * handleHeight);
    // With a total of 10 and 4 remaining, t is 0.6.
    const float t = 1.0f - remaining / total;
    if (ratioDistance != nullptr) *ratioDistance = t;
    return QuadraticBezierCurvePoint(originalPosition, handle, targetPosition, t);
}

engine::Vector3 GameTools::CalculateBezierPoint(engine::Vector3 originalPosition,
                                                engine::Vector3 targetPosition, float moveSpeed,
                                                engine::Vector3& virtualPosition,
                                                float handleWidth, float handleHeight) {
    return CalculateBezierPointWithDelta(originalPosition, targetPosition, moveSpeed,
                                         virtualPosition, handleWidth, handleHeight,
                                         engine::Time::deltaTime(), nullptr);
}

engine::Vector3 GameTools::CalculateBezierPoint(engine::Vector3 originalPosition,
                                                engine::Vector3 targetPosition, float moveSpeed,
                                                engine::Vector3& virtualPosition,
                                                float handleWidth, float handleHeight,
                                                float& ratioDistance) {
    return CalculateBezierPointWithDelta(originalPosition, targetPosition, moveSpeed,
                                         virtualPosition, handleWidth, handleHeight,
                                         engine::Time::deltaTime(), &ratioDistance);
}
