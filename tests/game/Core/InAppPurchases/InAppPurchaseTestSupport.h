/*
 * Writes the JSON assets of a small purchase world, loads them through the catalog manager and
 * captures the text of exceptions. ConfigAsset turns a list of items into the store configuration,
 * and StoreWorld stores it next to a catalog that either points to it or holds null. The order of
 * calls matters: construct the world, then LoadCatalogs, and only then config() or anything else
 * that looks the configuration up.
 */
#pragma once

// A world whose only catalog holds the store's configuration, over a catalogue the test gives.

#include <memory>
#include <string>
#include <vector>

#include "Adapters/InAppPurchase/TovraInAppPurchasesConfig.h"
#include "Adapters/InAppPurchasesConfig.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "game/Core/CoreTestSupport.h"

namespace iaptest {

class StoreCatalog : public Core::Configs::ConfigsCatalog {
public:
    // Typed as the base, although the asset holds the derived configuration that config() asks
    // for.
    std::shared_ptr<Adapters::InAppPurchasesConfig> inAppPurchasesConfig;
};

struct Item {
    std::string id;
    int type;  // 0 Consumable, 1 NonConsumable, 2 Subscription
    bool removeAds = false;
};

// The type number is written unchecked, so tests can also produce items of an unknown type, such
// as 7.
inline std::string ConfigAsset(const std::vector<Item>& items) {
    std::string list;
    for (const Item& item : items) {
        if (!list.empty())
            list += ",";
        list += R"({"id":")" + item.id + R"(","type":)" + std::to_string(item.type) +
                R"(,"isRemoveAdsProduct":)" + (item.removeAds ? "true" : "false") + "}";
    }
    return R"({"type":"Adapters.InAppPurchase.TovraInAppPurchasesConfig","fields":{)"
           R"("productCatalogItems":[)" +
           list + "]}}";
}

class StoreWorld {
public:
    enum class Config { Present, Missing };

    explicit StoreWorld(const std::vector<Item>& items, Config config = Config::Present) {
        // The type has to be registered before loading, because the catalog asset refers to it by
        // this name.
        world_.engine()
            .types()
            .Register<StoreCatalog, Core::Configs::ConfigsCatalog>(
                "Tests.InAppPurchases.StoreCatalog")
            .Field("inAppPurchasesConfig", &StoreCatalog::inAppPurchasesConfig);
        world_.WriteAsset("Configs/Store.json", ConfigAsset(items));
        // Missing still writes a catalog, with null in the field, so loading works and the later
        // lookup is what fails.
        world_.WriteAsset(
            "Catalogs/Store.json",
            config == Config::Present
                ? R"({"type":"Tests.InAppPurchases.StoreCatalog","fields":{"inAppPurchasesConfig":{"asset":"Configs/Store"}}})"
                : R"({"type":"Tests.InAppPurchases.StoreCatalog","fields":{"inAppPurchasesConfig":null}})");
    }

    // Separate from construction, so a test can see a broken asset fail.
    void LoadCatalogs() { Core::Configs::ConfigsCatalogsManager::LoadCatalogs(); }

    Adapters::InAppPurchase::TovraInAppPurchasesConfig& config() {
        return Core::Configs::ConfigsCatalogsManager::GetConfig<
            Adapters::InAppPurchase::TovraInAppPurchasesConfig>();
    }

    coretest::World& world() { return world_; }

private:
    coretest::World world_{coretest::World::Assets::Own};
};

// The text of what `call` throws, or "" when it returns.
template <class F>
std::string Failure(F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace iaptest
