#pragma once

#include "Core/Configs/Config.h"

namespace Adapters {

// Base of the ad network adapters' configurations.
class AdvertisementConfig : public Core::Configs::Config {
public:
    ~AdvertisementConfig() override = 0;
};

inline AdvertisementConfig::~AdvertisementConfig() = default;

}  // namespace Adapters
