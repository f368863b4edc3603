// The adapters' catalog and the configuration bases: each referenced config is found under
// its own type, never under its base, and the analytics configs load from their assets.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Adapters/AdaptersConfigsCatalog.h"
#include "Adapters/AppMetricaAnalytics/AppMetricaConfig.h"
#include "Adapters/TrellikAnalytics/TrellikConfig.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "engine/TypeRegistry.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using Adapters::AdaptersConfigsCatalog;
using Core::Configs::ConfigsCatalogsManager;
using coretest::World;

// Stand-ins for the ad network's and the store's configs.
class TestAdConfig final : public Adapters::AdvertisementConfig {};
// Its product id is a registered field, so a value read through the getter shows that the asset
// was loaded and that the lookup returned this derived object.
class TestStoreConfig final : public Adapters::InAppPurchasesConfig {
public:
    std::string GetRemoveAdsProductId() const override { return productId; }
    std::string productId;
};

// Runs the call and turns an exception into its text, so a test can compare or search the message.
// A call that returns normally gives "", which makes an unexpected success fail the checks too.
// Only types derived from std::exception are caught here; anything else passes on to the test
// framework.
std::string Failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Builds the catalog asset's JSON with one entry for each of the three fields. An empty path
// becomes null, so Catalog("", "", "Configs/AnalyticsConfig") has two null fields and then {
// "asset": "Configs/AnalyticsConfig" }. Paths go in without the .json ending that the asset files
// carry, and nothing is escaped, so a quote or backslash in a path would break the JSON.
std::string Catalog(const std::string& ad, const std::string& store, const std::string& analytics) {
    auto field = [](const std::string& name, const std::string& asset) {
        return "\"" + name + "\": " + (asset.empty() ? "null" : "{ \"asset\": \"" + asset + "\" }");
    };
    return R"({ "type": "Adapters.AdaptersConfigsCatalog", "fields": { )" +
           field("advertisementConfig", ad) + ", " + field("inAppPurchasesConfig", store) + ", " +
           field("analyticsConfig", analytics) + " } }";
}

class AdaptersConfigsCatalogTest : public ::testing::Test {
protected:
    // Registers the two test types under the names their assets use, which must be done before
    // LoadCatalogs can resolve those assets. The catalog asset itself is left to each test,
    // because the tests differ in which fields they fill.
    void SetUp() override {
        engine::TypeRegistry& types = world.engine().types();
        types.Register<TestAdConfig, Adapters::AdvertisementConfig>("Tests.TestAdConfig");
        types.Register<TestStoreConfig, Adapters::InAppPurchasesConfig>("Tests.TestStoreConfig")
            .Field("productId", &TestStoreConfig::productId);
        world.WriteAsset("Configs/TestAdConfig.json", R"({"type":"Tests.TestAdConfig"})");
        world.WriteAsset("Configs/TestStoreConfig.json",
                         R"({"type":"Tests.TestStoreConfig","fields":{"productId":"no_ads"}})");
        world.WriteAsset("Configs/TrellikConfig.json",
                         R"({"type":"Adapters.TrellikAnalytics.TrellikConfig"})");
    }

    // The framework makes a new fixture for each test, so types and assets added here do not carry
    // over to the next test.
    World world{World::Assets::Own};
};

TEST_F(AdaptersConfigsCatalogTest, EachConfigIsFoundUnderItsOwnTypeOnly) {
    world.WriteAsset(
        "Configs/AdaptersConfigsCatalog.json",
        Catalog("Configs/TestAdConfig", "Configs/TestStoreConfig", "Configs/TrellikConfig"));
    // The assets must be complete by now: this call reads them, and GetConfig afterwards answers
    // from what was loaded.
    ConfigsCatalogsManager::LoadCatalogs();

    auto* catalog = ConfigsCatalogsManager::GetCatalog<AdaptersConfigsCatalog>();
    // An assertion and not an expectation, because the next line dereferences the pointer.
    ASSERT_NE(catalog, nullptr);
    EXPECT_TRUE(catalog->selected);
    EXPECT_NO_THROW(ConfigsCatalogsManager::GetConfig<TestAdConfig>());
    EXPECT_EQ(ConfigsCatalogsManager::GetConfig<TestStoreConfig>().GetRemoveAdsProductId(),
              "no_ads");
    EXPECT_NO_THROW(ConfigsCatalogsManager::GetConfig<Adapters::TrellikAnalytics::TrellikConfig>());

    // Only the first pair spells out its type; the list's element type is deduced from it, and the
    // shorter braces after it convert to that type.
    for (const auto& [base, call] :
         {std::pair<std::string, std::function<void()>>{
              "Adapters.AdvertisementConfig",
              [] { ConfigsCatalogsManager::GetConfig<Adapters::AdvertisementConfig>(); }},
          {"Adapters.InAppPurchasesConfig",
           [] { ConfigsCatalogsManager::GetConfig<Adapters::InAppPurchasesConfig>(); }},
          {"Adapters.AnalyticsConfig",
           [] { ConfigsCatalogsManager::GetConfig<Adapters::AnalyticsConfig>(); }}}) {
        // The whole message is compared, including the three spaces on either side of the type
        // name, so a change to the manager's wording has to be made here too. If a base lookup
        // succeeded, Failure would return "" and the comparison would fail.
        EXPECT_EQ(Failure(call), "Requested config with type   " + base +
                                     "   does not exists in any configs catalogs!");
    }
}

// A lookup under the base name works here because the loaded object's own type is the base. That
// does not contradict the test above, where the object was a TrellikConfig.
TEST_F(AdaptersConfigsCatalogTest, TheAnalyticsBaseItselfIsAUsableConfig) {
    world.WriteAsset("Configs/AnalyticsConfig.json", R"({"type":"Adapters.AnalyticsConfig"})");
    world.WriteAsset("Configs/AdaptersConfigsCatalog.json",
                     Catalog("", "", "Configs/AnalyticsConfig"));
    ConfigsCatalogsManager::LoadCatalogs();

    EXPECT_NO_THROW(ConfigsCatalogsManager::GetConfig<Adapters::AnalyticsConfig>());
    // Any exception is enough here, as only the absence of the config matters and not the wording.
    EXPECT_NE(Failure([] { ConfigsCatalogsManager::GetConfig<TestAdConfig>(); }), "")
        << "an empty field holds no config";
}

TEST_F(AdaptersConfigsCatalogTest, AppMetricaConfigReadsItsSettingsFromTheAsset) {
    world.WriteAsset("Configs/AppMetricaConfig.json",
                     R"({"type":"Adapters.AppMetricaAnalytics.AppMetricaConfig","fields":{)"
                     R"("apiKey":"key-from-asset","sessionTimeoutSec":30,"logs":false}})");
    world.WriteAsset("Configs/AdaptersConfigsCatalog.json",
                     Catalog("Configs/TestAdConfig", "", "Configs/AppMetricaConfig"));
    ConfigsCatalogsManager::LoadCatalogs();

    // The values written in the asset differ from the defaults of a new config: 30 against a
    // timeout of 10, and false against logs being on. A load that skipped these fields would
    // therefore show up. The last two checks cover fields the asset does not mention.
    const auto& config =
        ConfigsCatalogsManager::GetConfig<Adapters::AppMetricaAnalytics::AppMetricaConfig>();
    EXPECT_EQ(config.ApiKey(), "key-from-asset");
    EXPECT_EQ(config.SessionTimeoutSec(), 30u);
    EXPECT_FALSE(config.Logs());
    EXPECT_TRUE(config.ExceptionsReporting()) << "a field the asset leaves out keeps its default";
    EXPECT_FALSE(config.HandleFirstActivationAsUpdate());
}

TEST_F(AdaptersConfigsCatalogTest, ASessionTimeoutOutsideItsRangeIsRefusedWithTheFile) {
    world.WriteAsset("Configs/AppMetricaConfig.json",
                     R"({"type":"Adapters.AppMetricaAnalytics.AppMetricaConfig","fields":{)"
                     R"("sessionTimeoutSec":-1}})");
    world.WriteAsset("Configs/AdaptersConfigsCatalog.json",
                     Catalog("", "", "Configs/AppMetricaConfig"));
    // The range check belongs to loading, so the error appears here and not at a later GetConfig.
    // If loading did not throw, the text would be "" and both searches below would fail.
    const std::string failure = Failure([] { ConfigsCatalogsManager::LoadCatalogs(); });
    EXPECT_NE(failure.find("AppMetricaConfig"), std::string::npos) << failure;
    EXPECT_NE(failure.find("sessionTimeoutSec"), std::string::npos) << failure;
}

// Uses a bare World without the fixture, so the test types are not registered and the results come
// from the program's own registrations.
TEST(AnalyticsTypesTest, TheBasesAreRegisteredAsTheCatalogNeedsThem) {
    World world{World::Assets::Own};
    const engine::TypeRegistry& types = world.engine().types();
    for (const char* base : {"Adapters.AdvertisementConfig", "Adapters.InAppPurchasesConfig",
                             "Adapters.AnalyticsConfig"}) {
        EXPECT_EQ(types.DirectBase(base), "Core.Configs.Config") << base;
    }
    // The ad and store bases are abstract, so a catalog has to refer to a derived type for them.
    // The analytics base can be created, which the test that loads an Adapters.AnalyticsConfig
    // asset depends on.
    EXPECT_TRUE(types.Find("Adapters.AdvertisementConfig")->isAbstract());
    EXPECT_TRUE(types.Find("Adapters.InAppPurchasesConfig")->isAbstract());
    EXPECT_TRUE(types.Find("Adapters.AnalyticsConfig")->canCreate());
    EXPECT_EQ(types.DirectBase("Adapters.TrellikAnalytics.TrellikConfig"),
              "Adapters.AnalyticsConfig");
    EXPECT_EQ(types.DirectBase("Adapters.AppMetricaAnalytics.AppMetricaConfig"),
              "Adapters.AnalyticsConfig");
    EXPECT_EQ(types.DirectBase("Adapters.AdaptersConfigsCatalog"), "Core.Configs.ConfigsCatalog");
}

}  // namespace
