#pragma once

#include "Core/Input/AxisOptions.h"
#include "engine/Math.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace Core::Input {

// The joystick's geometry: where a screen point lands, and how an input is shaped.
class JoystickTools {
public:
    JoystickTools() = delete;

    // The anchored position that puts the background's pivot under the screen point, for a
    // background laid out in baseRect with single-point anchors; (0, 0) when the point cannot
    // be projected onto baseRect.
    static engine::Vector2 ScreenPointToAnchoredPosition(engine::Vector2 screenPosition,
                                                         const engine::RectTransform& baseRect,
                                                         const engine::Camera* camera,
                                                         const engine::RectTransform& background);

    // value snapped to -1, 0 or 1 for the axis snapAxis.
    static float SnapFloat(float value, engine::Vector2 input, AxisOptions axisOptions,
                           AxisOptions snapAxis);

    // Drops the component the axis options do not use.
    static void FormatInput(AxisOptions axisOptions, engine::Vector2& input);

    // Zero inside the dead zone, at most length 1 outside it.
    static void HandleInput(float magnitude, engine::Vector2 normalized, float deadZone,
                            engine::Vector2& input);
};

}  // namespace Core::Input
