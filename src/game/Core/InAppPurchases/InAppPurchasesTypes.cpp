#include "GameTypes.h"

#include "Adapters/InAppPurchase/TovraInAppPurchasesConfig.h"
#include "Adapters/InAppPurchasesConfig.h"
#include "Core/Configs/Config.h"
#include "engine/TypeRegistry.h"

// The in-app purchase flow and the store adapter.
void RegisterInAppPurchasesTypes(engine::TypeRegistry& types) {
    using namespace Adapters::InAppPurchase;

    // The analytics area registers the adapters' configuration bases before this runs; the
    // check keeps the store's config loadable on its own.
    if (types.Find<Adapters::InAppPurchasesConfig>() == nullptr) {
        types
            .Register<Adapters::InAppPurchasesConfig, Core::Configs::Config>(
                "Adapters.InAppPurchasesConfig")
            .Abstract();
    }

    types.RegisterEnum<ProductType>("Adapters.InAppPurchase.ProductType");
    // Purchased is run-time state and never part of the asset.
    types.Register<ProductCatalogItem>("Adapters.InAppPurchase.ProductCatalogItem")
        .Field("id", &ProductCatalogItem::id)
        .Field("type", &ProductCatalogItem::type)
        .Field("isRemoveAdsProduct", &ProductCatalogItem::isRemoveAdsProduct);
    types
        .Register<TovraInAppPurchasesConfig, Adapters::InAppPurchasesConfig>(
            "Adapters.InAppPurchase.TovraInAppPurchasesConfig")
        .Field("productCatalogItems", &TovraInAppPurchasesConfig::productCatalogItems);
}
