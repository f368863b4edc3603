/*
 * Names the side a swipe came from, as SwipeSystem records it.
 */
#pragma once

#include <cstdint>

namespace Core::Input {

enum class SwipeDirection : std::int32_t {
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
};

}  // namespace Core::Input
