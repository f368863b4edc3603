#include "Adapters/InAppPurchase/TovraInAppPurchasesConfig.h"

#include "engine/EngineError.h"

namespace Adapters::InAppPurchase {

std::string TovraInAppPurchasesConfig::GetRemoveAdsProductId() const {
    for (const ProductCatalogItem& item : productCatalogItems) {
        if (item.IsRemoveAdsProduct())
            return item.ID();
    }
    return "";
}

void TovraInAppPurchasesConfig::CheckValues(const std::string& file) const {
    const std::string where = file.empty() ? name() : file;
    for (std::size_t i = 0; i < productCatalogItems.size(); ++i) {
        const ProductCatalogItem& item = productCatalogItems[i];
        const std::string field = where +
                                  ": field 'Adapters.InAppPurchase.TovraInAppPurchasesConfig." +
                                  "productCatalogItems[" + std::to_string(i) + "].";
        // An item without an id could never be bought, and would pass for the remove-ads
        // product when none is marked.
        if (item.id.empty())
            throw engine::AssetError(field + "id' must not be empty");
        const auto type = static_cast<std::int32_t>(item.type);
        if (type < 0 || type > static_cast<std::int32_t>(ProductType::Subscription)) {
            throw engine::AssetError(field + "type' must be 0 (Consumable), 1 (NonConsumable) " +
                                     "or 2 (Subscription), found " + std::to_string(type));
        }
    }
}

}  // namespace Adapters::InAppPurchase
