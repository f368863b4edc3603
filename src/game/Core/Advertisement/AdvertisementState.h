/*
 * Ad load states; a show request waits for Ready.
 */
#pragma once

#include <cstdint>

namespace Core::Advertisement {

enum class AdvertisementState : std::uint8_t {
    NotLoad = 0,
    Loading = 1,
    Ready = 2,
    // Final: ChangeState never leaves it.
    Disabled = 3,
};

}  // namespace Core::Advertisement
