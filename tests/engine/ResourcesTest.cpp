/*
 * Exercises loading of JSON assets by path, by type and through references, against a temporary
 * folder that the fixture fills with a few configs and one prefab. The fixture registers the test
 * types and writes the files before a test body runs, so the static Resources calls find both.
 * Loads share one cache, which lets the tests compare pointers to prove that two routes reach the
 * same instance. The failure tests add or overwrite a file, then check the AssetError that loading
 * it throws.
 */
#include "engine/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "TestTypes.h"
#include "engine/EngineError.h"
#include "engine/Prefab.h"

namespace {

using enginetest::AlphaConfig;
using enginetest::BaseConfig;
using enginetest::BetaConfig;

class ResourcesTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the engine exists when its type registry is
    // filled. Catalog.json holds a type outside BaseConfig and readme.txt has another extension,
    // so a search for BaseConfig must leave both out.
    ResourcesTest() {
        enginetest::RegisterTestTypes(engine_.types());
        dir_.Write("assets/Configs/b/Beta.json",
                   R"({"type": "Test.BetaConfig", "fields": {"alpha": {"asset": "Configs/a/Alpha"},
                       "enemy": {"asset": "Prefabs/Enemy"}}})");
        dir_.Write("assets/Configs/a/Alpha.json",
                   R"({"type": "Test.AlphaConfig", "fields": {"lives": 3}})");
        dir_.Write("assets/Configs/c/Further.json", R"({"type": "Test.FurtherConfig"})");
        dir_.Write("assets/Configs/Catalog.json", R"({"type": "Test.Catalog"})");
        dir_.Write("assets/Prefabs/Enemy.json",
                   R"({"type": "Prefab", "objects": [{"name": "e"}]})");
        dir_.Write("assets/Configs/readme.txt", "not an asset");
    }

    // Keeps the order of the input, so one EXPECT_EQ checks both which assets came back and how
    // they were sorted. The pointers are dereferenced unchecked and must not be null.
    template <class T>
    static std::vector<std::string> Names(const std::vector<std::shared_ptr<T>>& assets) {
        std::vector<std::string> names;
        for (const auto& asset : assets) {
            names.push_back(asset->name());
        }
        return names;
    }

    // Must stay above engine_, whose initializer reads it. Members are destroyed in reverse order,
    // so the folder object also outlives the engine.
    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::OptionsIn(dir_)};
};

TEST_F(ResourcesTest, LoadAllFindsDerivedTypesInPathOrderAndCachesThem) {
    const auto configs = engine::Resources::LoadAll<BaseConfig>();
    EXPECT_EQ(Names(configs), (std::vector<std::string>{"Alpha", "Beta", "Further"}));
    // Further matches BetaConfig as well as BaseConfig, so the search follows more than one level
    // of inheritance. Alpha is a sibling type and drops out.
    EXPECT_EQ(Names(engine::Resources::LoadAll<BetaConfig>("Configs")),
              (std::vector<std::string>{"Beta", "Further"}));
    EXPECT_EQ(Names(engine::Resources::LoadAll<BaseConfig>("Configs/c")),
              (std::vector<std::string>{"Further"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(engine::Resources::LoadAll<BaseConfig>("Nowhere").empty());
    EXPECT_EQ(Names(engine::Resources::LoadAll<engine::Prefab>()),
              (std::vector<std::string>{"Enemy"}));

    // Same instances on every call and through Load and through references.
    EXPECT_EQ(engine::Resources::LoadAll<BaseConfig>(), configs);
    // The extension is optional: this path has it and the one for Beta below does not, yet both
    // must hit the instances LoadAll cached.
    const auto alpha = engine::Resources::Load<AlphaConfig>("Configs/a/Alpha.json");
    EXPECT_EQ(alpha, configs[0]);
    const auto beta = engine::Resources::Load<BetaConfig>("Configs/b/Beta");
    EXPECT_EQ(beta->alpha, alpha);
    EXPECT_EQ(beta->enemy, engine::Resources::Load<engine::Prefab>("Prefabs/Enemy").get());
    EXPECT_EQ(alpha->lives, 3);
}

TEST_F(ResourcesTest, LoadGivesNothingForAMissingFileOrAnotherType) {
    EXPECT_EQ(engine::Resources::Load("Configs/Missing"), nullptr);
    // The file exists and is valid, but an AlphaConfig is not a BetaConfig, so the typed load
    // gives null instead of throwing.
    EXPECT_EQ(engine::Resources::Load<BetaConfig>("Configs/a/Alpha"), nullptr);
    EXPECT_EQ(engine::Resources::Load("Configs"), nullptr);  // a directory
}

TEST_F(ResourcesTest, BrokenDataAssetsNameTheFile) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The object and "fields" are two levels, so the 255th bracket is the 257th level.
    const std::string deep = R"({"type": "Test.AlphaConfig", "fields": {"lives": )";
    // In the first case the text before the brackets is 49 characters long, so the 255th bracket
    // stands at column 49 + 255 = 304. The 300 brackets are closed properly, which leaves depth as
    // the sole reason to reject the text.
    const Case cases[] = {
        {deep + std::string(300, '[') + std::string(300, ']') + "}}",
         "Configs/Bad.json: JSON nested deeper than 256 levels at line 1, column " +
             std::to_string(deep.size() + 255)},
        {R"({"type": "Nope"})", "Configs/Bad.json: unknown type 'Nope'"},
        {R"({"type": "Unit"})", "Configs/Bad.json: type 'Unit' is not a data asset"},
        {R"({"type": "Test.BaseConfig"})", "Configs/Bad.json: type 'Test.BaseConfig' is abstract"},
        {R"({"fields": {}})", "Configs/Bad.json: missing \"type\" string"},
        {R"({"type": "Test.AlphaConfig", "fields": {"livez": 1}})",
         "Configs/Bad.json: type 'Test.AlphaConfig' has no field 'livez'"},
        {R"({"type": "Test.BetaConfig", "fields": {"alpha": {"asset": "Configs/c/Further"}}})",
         "Configs/Bad.json: field 'Test.BetaConfig.alpha': asset {\"asset\":\"Configs/c/Further\"} "
         "is not a Test.AlphaConfig"},
        {R"({"type": "Test.BetaConfig", "fields": {"alpha": {"ref": 1}}})",
         "Configs/Bad.json: field 'Test.BetaConfig.alpha': expected {\"asset\": path} or null, "
         "found {\"ref\":1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each pass overwrites the same file and expects its own message, so a failed load must
        // not be remembered for the path.
        dir_.Write("assets/Configs/Bad.json", c.text);
        try {
            engine::Resources::Load("Configs/Bad");
            // Reached when Load returns normally. Without it a case that throws nothing would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    // LoadAll reports a broken file under its folder rather than skipping it.
    EXPECT_THROW(engine::Resources::LoadAll<BaseConfig>("Configs"), engine::AssetError);
}

TEST_F(ResourcesTest, PathOfNamesTheFileALoadedAssetCameFrom) {
    const auto beta = engine::Resources::Load<BetaConfig>("Configs/b/Beta");
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(engine::Resources::PathOf(*beta), "Configs/b/Beta.json");
    EXPECT_EQ(engine::Resources::PathOf(*beta->alpha), "Configs/a/Alpha.json")
        << "loaded through a reference";
    // Built directly instead of being loaded, so there is no file to name and the path is empty.
    const AlphaConfig unloaded;
    EXPECT_EQ(engine::Resources::PathOf(unloaded), "");
}

TEST_F(ResourcesTest, AssetPathsStayUnderTheRoot) {
    // A valid asset just outside the root, reachable by "../" and by its absolute path.
    dir_.Write("outside.json", R"({"type": "Test.AlphaConfig", "fields": {"lives": 9}})");
    const std::string absolute = (dir_.path() / "outside").string();
    struct Case {
        std::string path;
        std::string message;
    };
    // The second path starts inside the root, but its two ".." steps climb out again, so checking
    // just the first part of a path would miss it.
    const Case cases[] = {
        {"../outside", "../outside: an asset must lie under the resource root"},
        {"Configs/../../outside",
         "Configs/../../outside: an asset must lie under the resource root"},
        {absolute, absolute + ": an asset is named relative to the resource root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            engine::Resources::Load(c.path);
            ADD_FAILURE() << "loaded";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
        // The same through a reference in a content file.
        dir_.Write(
            "assets/Configs/b/Beta.json",
            R"({"type": "Test.BetaConfig", "fields": {"alpha": {"asset": ")" + c.path + R"("}}})");
        try {
            engine::Resources::Load("Configs/b/Beta");
            ADD_FAILURE() << "loaded through a reference";
        } catch (const engine::AssetError& error) {
            // Searches for the message instead of comparing the whole text, because an error met
            // through a reference may also name the file and field that hold it.
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
        }
        // A folder outside the root is an error, unlike a missing folder inside it, which gives an
        // empty list.
        EXPECT_THROW(engine::Resources::LoadAll<BaseConfig>(c.path), engine::AssetError);
    }
    EXPECT_NE(engine::Resources::Load("Configs/../Configs/a/Alpha"), nullptr)
        << "a path that stays inside is fine";
}

TEST_F(ResourcesTest, AStrayFileIsNotReadWholeToLearnItsType) {
    // Its type shows in its first bytes; what follows is not even JSON.
    dir_.Write("assets/Stray/Big.json",
               R"({"type": "Prefab", "objects": [)" + std::string(100000, '[') + "oops");
    EXPECT_EQ(Names(engine::Resources::LoadAll<BaseConfig>()),
              (std::vector<std::string>{"Alpha", "Beta", "Further"}));
    // One without its type up front is read whole, up to a bound.
    const std::filesystem::path huge = dir_.path() / "assets/Stray/Huge.json";
    // The temporary stream creates the file and closes it at the end of the statement. resize_file
    // needs a file that already exists.
    std::ofstream(huge) << "";
    // 65 << 20 is 68157440 bytes, one MiB above the limit of 64 << 20 = 67108864 that the message
    // quotes.
    std::filesystem::resize_file(huge, std::uintmax_t{65} << 20);  // sparse, all zeros
    try {
        engine::Resources::LoadAll<BaseConfig>();
        ADD_FAILURE() << "no error";
    } catch (const engine::AssetError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Stray/Huge.json: 68157440 bytes, more than the 67108864 an asset file may hold");
    }
}

}  // namespace
