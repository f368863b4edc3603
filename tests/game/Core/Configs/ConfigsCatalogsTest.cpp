// Configuration catalogs over asset folders the tests write: which fields are configs, how
// catalogs of one type are selected, exact-type lookup and the failures.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using Core::Configs::Config;
using Core::Configs::ConfigsCatalog;
using Core::Configs::ConfigsCatalogsManager;
using coretest::World;

// Checks how catalogs read from JSON assets are selected and searched for configs. The fixture
// starts a new engine over its own asset folder, registers these types and writes five small
// config assets. A test then writes catalogs that refer to them, calls LoadCatalogs and looks
// configs up by type. Lookups are compared by address with the asset loaded by path, which relies
// on repeated loads of one path giving the same object.
class AlphaConfig : public Config {};
class BetaConfig : public Config {};
// Two steps below Config. A field declared with this class does not count as a config field, yet
// an object of it can sit in a field declared as AlphaConfig.
class SpecialAlphaConfig : public AlphaConfig {};

// Two fields share AlphaConfig, so one catalog can hold two configs of the same run-time type,
// which loading refuses.
class TestCatalog : public ConfigsCatalog {
public:
    std::shared_ptr<AlphaConfig> alpha;
    std::shared_ptr<BetaConfig> beta;
    std::shared_ptr<AlphaConfig> spareAlpha;
    // Not configs: declared with a class one step further down, or with the base itself.
    std::shared_ptr<SpecialAlphaConfig> special;
    std::shared_ptr<Config> anyConfig;
    int count = 0;
};

// Shares BetaConfig with TestCatalog, so one config type can be found in catalogs of two different
// types.
class OtherCatalog : public ConfigsCatalog {
public:
    std::shared_ptr<BetaConfig> beta;
};

// Has only fields that are passed over in the search for configs, so loading fails even when all
// of them are filled.
class NoConfigsCatalog : public ConfigsCatalog {
public:
    std::shared_ptr<SpecialAlphaConfig> special;
    std::shared_ptr<Config> anyConfig;
    int count = 0;
};

// The text of what `call` throws, or "" when it returns.
std::string Failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

class ConfigsCatalogsTest : public ::testing::Test {
protected:
    void SetUp() override { Fresh(); }

    // A new engine over a new folder: fresh statics and a fresh asset cache.
    void Fresh() {
        // The old world must go before the new one is built. Its destructor resets the core
        // statics, and a plain assignment would run that after the new engine had started.
        world.reset();
        world = std::make_unique<World>(World::Assets::Own);
        engine::TypeRegistry& types = world->engine().types();
        // The names given here are the ones the assets state as their type and the failure
        // messages print.
        types.Register<AlphaConfig, Config>("Tests.Configs.AlphaConfig");
        types.Register<BetaConfig, Config>("Tests.Configs.BetaConfig");
        types.Register<SpecialAlphaConfig, AlphaConfig>("Tests.Configs.SpecialAlphaConfig");
        // The fields that are not configs are registered too, so the loader fills them and it is
        // their declared class alone that keeps them out of the lookup.
        types.Register<TestCatalog, ConfigsCatalog>("Tests.Configs.TestCatalog")
            .Field("alpha", &TestCatalog::alpha)
            .Field("beta", &TestCatalog::beta)
            .Field("spareAlpha", &TestCatalog::spareAlpha)
            .Field("special", &TestCatalog::special)
            .Field("anyConfig", &TestCatalog::anyConfig)
            .Field("count", &TestCatalog::count);
        types.Register<OtherCatalog, ConfigsCatalog>("Tests.Configs.OtherCatalog")
            .Field("beta", &OtherCatalog::beta);
        types.Register<NoConfigsCatalog, ConfigsCatalog>("Tests.Configs.NoConfigsCatalog")
            .Field("special", &NoConfigsCatalog::special)
            .Field("anyConfig", &NoConfigsCatalog::anyConfig)
            .Field("count", &NoConfigsCatalog::count);
        // The first element is spelled out as std::pair because the list's element type is deduced
        // from it; bare braces alone would give none.
        for (const auto& [name, type] : {std::pair{"A1", "AlphaConfig"},
                                         {"A2", "AlphaConfig"},
                                         {"B1", "BetaConfig"},
                                         {"B2", "BetaConfig"},
                                         {"S1", "SpecialAlphaConfig"}}) {
            world->WriteAsset(std::string("Configs/") + name + ".json",
                              std::string(R"({"type":"Tests.Configs.)") + type + "\"}");
        }
    }

    // Each field names a config under Configs/, or is "null" or a number.
    void Catalog(const std::string& name, const std::string& type,
                 std::initializer_list<std::pair<std::string, std::string>> fields) {
        std::string members;
        for (const auto& [field, value] : fields) {
            if (!members.empty())
                members += ",";
            // A value starting with a digit is written bare, as null is, and anything else becomes
            // an asset reference. So count with 2 gives "count":2, while alpha with A1 gives
            // "alpha":{"asset":"Configs/A1"}. A config whose name starts with a digit could
            // therefore not be referred to. The cast is needed because isdigit is undefined for
            // negative char values.
            const bool raw = value == "null" || std::isdigit(static_cast<unsigned char>(value[0]));
            members +=
                "\"" + field + "\":" + (raw ? value : R"({"asset":"Configs/)" + value + "\"}");
        }
        world->WriteAsset("Catalogs/" + name + ".json",
                          R"({"type":"Tests.Configs.)" + type + R"(","fields":{)" + members + "}}");
    }
    // The handle returned by Load is dropped here, so the pointer is good only as long as the
    // engine keeps the asset loaded. Fresh ends that, so pointers must not be carried across it.
    template <class T>
    static T* Asset(const std::string& path) {
        return engine::Resources::Load<T>(path).get();
    }
    // Gives the failure text of a lookup, or an empty string when the config is found, so a test
    // can check the exact message or just whether there was one.
    template <class T>
    static std::string Missing() {
        return Failure([] { ConfigsCatalogsManager::GetConfig<T>(); });
    }

    std::unique_ptr<World> world;
};

// The five config assets are already in the folder, so it is the lack of a catalog that fails here
// and not an empty root.
TEST_F(ConfigsCatalogsTest, NoCatalogUnderTheResourceRootFails) {
    EXPECT_EQ(Failure([] { ConfigsCatalogsManager::LoadCatalogs(); }),
              "No catalogs found at any Resource folder root");
}

TEST_F(ConfigsCatalogsTest, AMissingConfigIsNamedWithItsFullTypeName) {
    Catalog("Only", "TestCatalog", {{"alpha", "A1"}});
    // Loading succeeds although beta is left out; the failure comes later, when the missing type
    // is asked for.
    ConfigsCatalogsManager::LoadCatalogs();
    EXPECT_EQ(Missing<BetaConfig>(),
              "Requested config with type   Tests.Configs.BetaConfig   does not exists in any "
              "configs catalogs!");
}

TEST_F(ConfigsCatalogsTest, ACatalogWithoutConfigFieldsFails) {
    Catalog("Broken", "NoConfigsCatalog", {{"special", "S1"}, {"anyConfig", "B1"}, {"count", "2"}});
    EXPECT_EQ(Failure([] { ConfigsCatalogsManager::LoadCatalogs(); }),
              "Catalog Broken does not have any configs!");
}

TEST_F(ConfigsCatalogsTest, OnlyFieldsDeclaredWithADirectConfigClassHoldConfigs) {
    // S1 and B1 are valid objects whose run-time types a lookup could match. That they are not
    // found shows that the field's declared class decides first, before the object in it is
    // considered.
    Catalog("Mixed", "TestCatalog", {{"alpha", "A1"}, {"special", "S1"}, {"anyConfig", "B1"}});
    ConfigsCatalogsManager::LoadCatalogs();
    EXPECT_EQ(&ConfigsCatalogsManager::GetConfig<AlphaConfig>(), Asset<AlphaConfig>("Configs/A1"));
    EXPECT_NE(Missing<SpecialAlphaConfig>(), "");
    EXPECT_NE(Missing<BetaConfig>(), "") << "held by a field declared as the base";
}

TEST_F(ConfigsCatalogsTest, AConfigIsFoundUnderItsRunTimeTypeOnly) {
    // The declared class makes alpha a config field, but the object's own class becomes the lookup
    // key, so S1 is filed under SpecialAlphaConfig.
    Catalog("Special", "TestCatalog", {{"alpha", "S1"}, {"beta", "null"}});
    ConfigsCatalogsManager::LoadCatalogs();
    EXPECT_EQ(&ConfigsCatalogsManager::GetConfig<SpecialAlphaConfig>(),
              Asset<SpecialAlphaConfig>("Configs/S1"));
    EXPECT_NE(Missing<AlphaConfig>(), "") << "not under the field's declared type";
    auto* catalog = ConfigsCatalogsManager::GetCatalog<TestCatalog>();
    ASSERT_NE(catalog, nullptr);
    // Asked directly, a catalog answers a missing config with null, where the manager throws.
    EXPECT_EQ(catalog->GetConfig<AlphaConfig>(), nullptr);
    EXPECT_EQ(catalog->GetConfig<BetaConfig>(), nullptr) << "an empty field is skipped";
}

TEST_F(ConfigsCatalogsTest, TwoConfigsOfOneRunTimeTypeInOneCatalogFail) {
    // A1 and A2 are different assets in different fields, but both have the key AlphaConfig. The
    // limit holds within one catalog: two catalogs may each hold an AlphaConfig.
    Catalog("Twice", "TestCatalog", {{"alpha", "A1"}, {"spareAlpha", "A2"}});
    EXPECT_EQ(Failure([] { ConfigsCatalogsManager::LoadCatalogs(); }),
              "An item with the same key has already been added. Key: Tests.Configs.AlphaConfig");
}

TEST_F(ConfigsCatalogsTest, OneCatalogOfEachTypeIsSelectedUnlessOneAlreadyIs) {
    struct Case {
        const char* name;
        bool firstSelected, secondSelected;  // before loading
        bool firstAfter, secondAfter;
        const char* alpha;  // found, from the first selected catalog in load order
        bool betaFound;     // only the second holds one
    };
    // With nothing selected, the first catalog loaded becomes selected. Once one of the type is
    // selected, no flag changes. Only selected catalogs are searched: with just the second
    // selected, AlphaConfig comes from A2 and B2 is found as well, while with just the first,
    // BetaConfig is missing.
    const Case cases[] = {
        {"neither selected", false, false, true, false, "Configs/A1", false},
        {"the second selected", false, true, false, true, "Configs/A2", true},
        {"both selected", true, true, true, true, "Configs/A1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags live on cached assets and the loaded catalogs in statics, so a case without a
        // new engine would inherit the selection of the one before.
        Fresh();
        Catalog("First", "TestCatalog", {{"alpha", "A1"}});
        Catalog("Second", "TestCatalog", {{"alpha", "A2"}, {"beta", "B2"}});
        auto* first = Asset<TestCatalog>("Catalogs/First");
        auto* second = Asset<TestCatalog>("Catalogs/Second");
        // Set before LoadCatalogs, which reads and changes the flags on these same cached objects.
        first->selected = c.firstSelected;
        second->selected = c.secondSelected;

        ConfigsCatalogsManager::LoadCatalogs();
        EXPECT_EQ(first->selected, c.firstAfter);
        EXPECT_EQ(second->selected, c.secondAfter);
        EXPECT_EQ(&ConfigsCatalogsManager::GetConfig<AlphaConfig>(), Asset<AlphaConfig>(c.alpha));
        EXPECT_EQ(Missing<BetaConfig>().empty(), c.betaFound);
        EXPECT_EQ(ConfigsCatalogsManager::GetCatalog<TestCatalog>(), first) << "selected or not";
    }
}

TEST_F(ConfigsCatalogsTest, AConfigInTwoCatalogTypesComesFromTheFirstLoaded) {
    Catalog("A", "OtherCatalog", {{"beta", "B1"}});
    Catalog("B", "TestCatalog", {{"alpha", "A1"}, {"beta", "B2"}});
    ConfigsCatalogsManager::LoadCatalogs();
    // Selection is made per catalog type, so the two do not compete and both are searched.
    EXPECT_TRUE(Asset<OtherCatalog>("Catalogs/A")->selected);
    EXPECT_TRUE(Asset<TestCatalog>("Catalogs/B")->selected);
    EXPECT_EQ(&ConfigsCatalogsManager::GetConfig<BetaConfig>(), Asset<BetaConfig>("Configs/B1"));
    EXPECT_EQ(ConfigsCatalogsManager::GetCatalog<ConfigsCatalog>(), nullptr) << "exact type only";

    // A config destroyed meanwhile counts as missing.
    engine::Object::Destroy(*Asset<BetaConfig>("Configs/B1"));
    // The catalogs are not loaded again: the lookup passes over the destroyed B1 in the first
    // catalog and goes on to B2 in the second.
    EXPECT_EQ(&ConfigsCatalogsManager::GetConfig<BetaConfig>(), Asset<BetaConfig>("Configs/B2"));
    engine::Object::Destroy(*Asset<BetaConfig>("Configs/B2"));
    EXPECT_NE(Missing<BetaConfig>(), "");
}

}  // namespace
