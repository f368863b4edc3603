/*
 * Names the stages of a touch, with fixed 32-bit values.
 */
#pragma once

#include <cstdint>

namespace engine {

enum class TouchPhase : std::int32_t {
    Began = 0,
    Moved = 1,
    Stationary = 2,
    Ended = 3,
    Canceled = 4,
};

}  // namespace engine
