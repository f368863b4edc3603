#include "Adapters/InAppPurchase/TovraInAppPurchasesConfig.h"

#include "engine/Debug.h"

namespace Adapters::InAppPurchase {

bool ProductCatalogItem::HasKnownType() const {
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value <= static_cast<std::int32_t>(ProductType::Subscription);
}

std::string TovraInAppPurchasesConfig::GetRemoveAdsProductId() const {
    for (const ProductCatalogItem& item : productCatalogItems) {
        if (item.HasKnownType() && item.IsRemoveAdsProduct())
            return item.ID();
    }
    return "";
}

void TovraInAppPurchasesConfig::CheckValues(const std::string& file) const {
    // One bad entry must not stop the game: it is reported here and the others go on.
    const std::string where = file.empty() ? name() : file;
    for (std::size_t i = 0; i < productCatalogItems.size(); ++i) {
        const ProductCatalogItem& item = productCatalogItems[i];
        const std::string field = where +
                                  ": field 'Adapters.InAppPurchase.TovraInAppPurchasesConfig." +
                                  "productCatalogItems[" + std::to_string(i) + "].";
        if (!item.HasKnownType()) {
            engine::Debug::LogError(field + "type' must be 0 (Consumable), 1 (NonConsumable) " +
                                    "or 2 (Subscription), found " +
                                    std::to_string(static_cast<std::int32_t>(item.type)) +
                                    "; the item is skipped");
        } else if (item.id.empty()) {
            // Allowed, but it can hardly be bought, and passes for the remove-ads product
            // when none is marked.
            engine::Debug::LogWarning(field + "id' is empty");
        }
    }
}

}  // namespace Adapters::InAppPurchase
