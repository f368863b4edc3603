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

    // The id of the first item marked as removing the ads; "" when none is.
    std::string GetRemoveAdsProductId() const override;
    bool IsEmpty() const { return productCatalogItems.empty(); }

    // Every item needs an id and a known type.
    void CheckValues(const std::string& file) const override;

    std::vector<ProductCatalogItem> productCatalogItems;
};

}  // namespace Adapters::InAppPurchase
