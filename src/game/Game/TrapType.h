/*
 * Trap kinds with fixed numbers, registered by name in RegisterTrapTypes.
 */
#pragma once

#include <cstdint>

enum class TrapType : std::int32_t {
    Spear = 0,
    Stone = 1,
    Saw = 2,
    Fire = 3,
};
