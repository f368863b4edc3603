#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "engine/Bounds.h"
#include "engine/LayerMask.h"
#include "Game/TrapType.h"
#include "engine/Math.h"

// Range and area tests, offsets, a flat look rotation, layer indices, enum
// bounds and quadratic Bezier helpers.
class GameTools {
public:
    struct Range {
        float min = 0.0f;
        float max = 0.0f;

        Range() = default;
        // A maximum below the minimum is raised to it.
        Range(float min, float max) : min(min), max(std::max(min, max)) {}
        float Length() const { return max - min; }
    };

    // A target exactly at the range counts as in range.
    static bool IsInRange(const engine::Vector3& source, const engine::Vector3& target,
                          const float& range);
    static bool IsInRange(const engine::Vector3& source, const engine::Vector3& target,
                          const float& range, float& sqrDistance);
    // Strictly inside on x and z; the height is ignored.
    static bool IsInFlatArea(engine::Vector3 sourcePosition, const engine::Bounds& area);
    // Strictly inside on all three axes.
    static bool IsInArea(engine::Vector3 sourcePosition, const engine::Bounds& area);
    // The point on the way from source to target that lies `offset` short of the target.
    static engine::Vector3 GetOffsetPosition(const engine::Vector3& sourcePosition,
                                             const engine::Vector3& targetPosition,
                                             const float& offset);
    // Faces horizontally from the target towards the source.
    static engine::Quaternion LookAtTarget(const engine::Vector3& sourcePosition,
                                           const engine::Vector3& targetPosition);
    static int GetLayerIndexFromLayerMask(engine::LayerMask layerMask);

    // The declared values of an enumeration; specialise it for each enumeration
    // these bounds are asked of (C++ cannot list them by itself).
    template <class T>
    struct EnumValues;

    // Smallest and largest declared value of an enumeration over a 32-bit int.
    template <class T>
    static int GetMinIndexOfEnum() {
        const auto values = CheckedValues<T>();
        return static_cast<int>(*std::min_element(values.begin(), values.end()));
    }
    template <class T>
    static int GetMaxIndexOfEnum() {
        const auto values = CheckedValues<T>();
        return static_cast<int>(*std::max_element(values.begin(), values.end()));
    }

    static engine::Vector3 QuadraticBezierCurvePoint(engine::Vector3 p0, engine::Vector3 p1,
                                                     engine::Vector3 p2, float t);
    static void QuadraticBezierCurve(const engine::Vector3& p0, const engine::Vector3& p1,
                                     const engine::Vector3& p2, int numPoints,
                                     std::vector<engine::Vector3>& points);
    // One step of a curved chase towards the target, called once per frame.
    static engine::Vector3 CalculateBezierPoint(engine::Vector3 originalPosition,
                                                engine::Vector3 targetPosition, float moveSpeed,
                                                engine::Vector3& virtualPosition,
                                                float handleWidth, float handleHeight);
    static engine::Vector3 CalculateBezierPoint(engine::Vector3 originalPosition,
                                                engine::Vector3 targetPosition, float moveSpeed,
                                                engine::Vector3& virtualPosition,
                                                float handleWidth, float handleHeight,
                                                float& ratioDistance);

    // The same steps with an explicit frame delta (the engine's by default).
    static engine::Vector3 CalculateBezierPointWithDelta(engine::Vector3 originalPosition,
                                                         engine::Vector3 targetPosition,
                                                         float moveSpeed,
                                                         engine::Vector3& virtualPosition,
                                                         float handleWidth, float handleHeight,
                                                         float deltaTime, float* ratioDistance);

private:
    template <class T>
    static std::vector<T> CheckedValues() {
        static_assert(std::is_enum_v<T> && sizeof(std::underlying_type_t<T>) == 4,
                      "an enumeration over a 32-bit int");
        std::vector<T> values = EnumValues<T>::values();
        if (values.empty()) throw std::invalid_argument("The enumeration declares no values");
        return values;
    }
};

template <>
struct GameTools::EnumValues<TrapType> {
    static std::vector<TrapType> values() {
        return {TrapType::Spear, TrapType::Stone, TrapType::Saw, TrapType::Fire};
    }
};
