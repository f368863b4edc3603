/*
 * Selects the axes a joystick uses, with fixed numeric values.
 */
#pragma once

#include <cstdint>

namespace Core::Input {

enum class AxisOptions : std::int32_t {
    Both = 0,
    Horizontal = 1,
    Vertical = 2,
};

}  // namespace Core::Input
