/*
 * Places a screen point in the background's anchored coordinates and shapes a raw stick input. The
 * functions keep no state, so the caller carries the input from one to the next. HandleInput
 * relies on a length and unit vector taken from the same input it is about to change, while
 * SnapFloat treats one axis at a time but judges it by the direction of the whole input.
 */
#include "Core/Input/JoystickTools.h"

#include <algorithm>
#include <cmath>

#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"

namespace Core::Input {

namespace {

// Degrees between input and up.
float AngleFromUp(engine::Vector2 input) {
    const float denominator = std::sqrt(input.sqrMagnitude() * 1.0f);
    // Too short to have a direction; dividing by a zero length would give NaN.
    if (denominator < 1e-15f)
        return 0.0f;
    // Rounding can push the quotient just past 1, where acos gives NaN.
    return std::acos(std::clamp(input.y / denominator, -1.0f, 1.0f)) * 57.29578f;
}

float Sign(float value) {
    return value > 0.0f ? 1.0f : -1.0f;
}

}  // namespace

engine::Vector2 JoystickTools::ScreenPointToAnchoredPosition(
    engine::Vector2 screenPosition, const engine::RectTransform& baseRect,
    const engine::Camera* camera, const engine::RectTransform& background) {
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(baseRect, screenPosition,
                                                                          camera, local)) {
        return engine::Vector2::zero();
    }
    const engine::Vector2 size = baseRect.sizeDelta();
    // local is measured from baseRect's pivot: adding pivot * size moves the origin to the
    // lower-left corner, subtracting anchorMax * size moves it to the anchor. With size (1000,
    // 500), pivot (0.5, 0.5) and anchor (0, 0), local (100, -50) becomes (600, 200).
    return local - engine::Vector2::Scale(background.anchorMax(), size) +
           engine::Vector2::Scale(baseRect.pivot(), size);
}

float JoystickTools::SnapFloat(float value, engine::Vector2 input, AxisOptions axisOptions,
                               AxisOptions snapAxis) {
    if (value == 0.0f)
        return value;
    if (axisOptions != AxisOptions::Both) {
        if (value > 0.0f)
            return 1.0f;
        if (value < 0.0f)
            return -1.0f;
        return 0.0f;  // NaN
    }
    const float angle = AngleFromUp(input);
    // Input (0.3, 0.9) lies about 18 degrees from up, so horizontal gives 0 and vertical 1.
    // Between 22.5 and 67.5 degrees both axes answer, which makes a diagonal.
    switch (snapAxis) {
        case AxisOptions::Horizontal:
            if (angle < 22.5f || angle > 157.5f)
                return 0.0f;
            return Sign(value);
        case AxisOptions::Vertical:
            if (angle > 67.5f && angle < 112.5f)
                return 0.0f;
            return Sign(value);
        case AxisOptions::Both:
            break;
    }
    return value;
}

void JoystickTools::FormatInput(AxisOptions axisOptions, engine::Vector2& input) {
    if (axisOptions == AxisOptions::Horizontal) {
        input = {input.x, 0.0f};
    } else if (axisOptions == AxisOptions::Vertical) {
        input = {0.0f, input.y};
    }
}

void JoystickTools::HandleInput(float magnitude, engine::Vector2 normalized, float deadZone,
                                engine::Vector2& input) {
    // With a dead zone of 0.2, length 0.2 gives zero, 0.5 stays unchanged and 1.7 becomes the unit
    // vector.
    if (magnitude > deadZone) {
        if (magnitude > 1.0f)
            input = normalized;
    } else {
        input = engine::Vector2::zero();
    }
}

}  // namespace Core::Input
