// The joystick's shaping of an input: axis options, dead zone, limit and snapping.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Input/JoystickTools.h"

namespace {

using Core::Input::AxisOptions;
using Core::Input::JoystickTools;
using engine::Vector2;

// The angle is measured from straight up. Near the vertical axis x becomes 0, and near the
// horizontal axis y becomes 0; otherwise a component becomes 1 with its own sign. For (0.9, 0.2)
// the angle is about 77.5 degrees, past 67.5, so y gives 0 and x gives 1. The angle counts only
// when both axes are enabled.
TEST(JoystickToolsTest, SnapFloatSnapsAComponentUnlessTheInputLiesNearTheOtherAxis) {
    struct Case {
        const char* name;
        Vector2 input;
        AxisOptions options;
        Vector2 snapped;  // x snapped as Horizontal, y as Vertical
    };
    const Case cases[] = {
        {"about 50.2 degrees from up", {0.6f, 0.5f}, AxisOptions::Both, {1, 1}},
        {"about 77.5 degrees", {0.9f, 0.2f}, AxisOptions::Both, {1, 0}},
        {"about 173.7 degrees", {0.1f, -0.9f}, AxisOptions::Both, {0, -1}},
        {"on the x axis", {0.3f, 0}, AxisOptions::Both, {1, 0}},
        {"left and down", {-0.5f, -0.5f}, AxisOptions::Both, {-1, -1}},
        // 22.5 degrees itself cannot be computed in single precision: the angles next to it
        // are 22.4999866 and 22.5000038.
        {"just under 22.5 degrees", {0.414213389f, 1}, AxisOptions::Both, {0, 1}},
        {"just over 22.5 degrees", {0.414213419f, 1}, AxisOptions::Both, {1, 1}},
        {"exactly 67.5 degrees", {1, 0.414213568f}, AxisOptions::Both, {1, 1}},
        {"just over 67.5 degrees", {1, 0.414213479f}, AxisOptions::Both, {1, 0}},
        {"vertical options ignore the angle", {0.9f, 0.01f}, AxisOptions::Vertical, {1, 1}},
        {"horizontal options ignore the angle", {0.01f, -0.9f}, AxisOptions::Horizontal, {1, -1}},
        {"zero stays zero", {0, 0.7f}, AxisOptions::Both, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The component to snap is passed apart from the whole input, which supplies the angle,
        // and the last argument says which axis the component belongs to.
        EXPECT_EQ(JoystickTools::SnapFloat(c.input.x, c.input, c.options, AxisOptions::Horizontal),
                  c.snapped.x);
        EXPECT_EQ(JoystickTools::SnapFloat(c.input.y, c.input, c.options, AxisOptions::Vertical),
                  c.snapped.y);
    }
    // Snapping "for both axes" leaves the value alone.
    EXPECT_EQ(JoystickTools::SnapFloat(0.25f, {0.25f, 0.5f}, AxisOptions::Both, AxisOptions::Both),
              0.25f);
}

TEST(JoystickToolsTest, FormatInputAndHandleInputShapeTheInput) {
    Vector2 input{0.4f, -0.7f};
    JoystickTools::FormatInput(AxisOptions::Both, input);
    EXPECT_EQ(input, (Vector2{0.4f, -0.7f}));
    JoystickTools::FormatInput(AxisOptions::Horizontal, input);
    EXPECT_EQ(input, (Vector2{0.4f, 0}));
    // FormatInput changes its argument in place and the horizontal call has cleared y, so the
    // input is restored before the vertical call; without this the result would be (0, 0).
    input = {0.4f, -0.7f};
    JoystickTools::FormatInput(AxisOptions::Vertical, input);
    EXPECT_EQ(input, (Vector2{0, -0.7f}));

    struct Case {
        const char* name;
        Vector2 input;
        float deadZone;
        Vector2 expected;
    };
    const Case cases[] = {
        {"inside the dead zone", {0.05f, 0}, 0.1f, {0, 0}},
        {"on the dead zone", {0.1f, 0}, 0.1f, {0, 0}},
        {"just outside it", {std::nextafter(0.1f, 1.0f), 0}, 0.1f, {std::nextafter(0.1f, 1.0f), 0}},
        {"length 1 stays", {0, -1}, 0.1f, {0, -1}},
        {"longer is cut to 1", {2, 0}, 0.1f, {1, 0}},
        {"no dead zone lets anything through", {0.001f, 0}, 0, {0.001f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector2 shaped = c.input;
        // The vector starts as the raw input because HandleInput leaves it alone when its length
        // is above the dead zone and at most 1. At or below the dead zone it becomes zero; above 1
        // it becomes the unit vector, so (2, 0) gives (1, 0).
        JoystickTools::HandleInput(c.input.magnitude(), c.input.normalized(), c.deadZone, shaped);
        EXPECT_EQ(shaped, c.expected);
    }
}

}  // namespace
