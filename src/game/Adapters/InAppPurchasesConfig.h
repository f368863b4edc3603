#pragma once

#include <string>

#include "Core/Configs/Config.h"

namespace Adapters {

// Base of the store adapters' configurations.
class InAppPurchasesConfig : public Core::Configs::Config {
public:
    // The product whose purchase removes the ads.
    virtual std::string GetRemoveAdsProductId() const = 0;
};

}  // namespace Adapters
