/*
 * Numbers the weapons with fixed 32-bit values; a zero-initialised one is Pistol.
 */
#pragma once

#include <cstdint>

enum class WhoWeapon : std::int32_t {
    Pistol = 0,
    Spear = 1,
};
