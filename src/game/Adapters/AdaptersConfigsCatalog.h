#pragma once

#include <memory>

#include "Adapters/AdvertisementConfig.h"
#include "Adapters/AnalyticsConfig.h"
#include "Adapters/InAppPurchasesConfig.h"
#include "Core/Configs/Config.h"

namespace Adapters {

// Gathers the adapters' configurations; each is indexed under its own run-time type,
// so the ad network and store configs are fetched by their concrete types.
class AdaptersConfigsCatalog final : public Core::Configs::ConfigsCatalog {
public:
    std::shared_ptr<AdvertisementConfig> advertisementConfig;
    std::shared_ptr<InAppPurchasesConfig> inAppPurchasesConfig;
    std::shared_ptr<AnalyticsConfig> analyticsConfig;
};

}  // namespace Adapters
