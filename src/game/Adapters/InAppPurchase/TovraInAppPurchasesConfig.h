#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Adapters/InAppPurchasesConfig.h"

namespace Adapters::InAppPurchase {

enum class ProductType : std::int32_t {
    Consumable = 0,
    NonConsumable = 1,
    Subscription = 2,
};

// One entry of the store's catalogue.
class ProductCatalogItem {
public:
    const std::string& ID() const { return id; }
    ProductType Type() const { return type; }
    bool IsRemoveAdsProduct() const { return isRemoveAdsProduct; }
    // An item of a type this build does not know is left out of the store.
    bool HasKnownType() const;

    // Bought in this run; never read from or written to the asset.
    bool Purchased() const { return purchased_; }
    void Purchased(bool value) { purchased_ = value; }

    std::string id;
    ProductType type = ProductType::Consumable;
    bool isRemoveAdsProduct = false;

private:
    bool purchased_ = false;
};

// The store adapter's configuration: the product catalogue, in the asset's order.
class TovraInAppPurchasesConfig final : public Adapters::InAppPurchasesConfig {
public:
    const std::vector<ProductCatalogItem>& ProductCatalogItems() const {
        return productCatalogItems;
    }

    // The id of the first item (of a known type) marked as removing the ads; "" when none is.
    std::string GetRemoveAdsProductId() const override;
    bool IsEmpty() const { return productCatalogItems.empty(); }

    // Logs an error for each item of unknown type and a warning for each empty id; throws
    // nothing.
    void CheckValues(const std::string& file) const override;

    std::vector<ProductCatalogItem> productCatalogItems;
};

}  // namespace Adapters::InAppPurchase
