/*
 * Checks the registry that describes engine classes by name: their bases, whether they can be
 * created, and their fields. The fixture starts an engine and adds the test types to its registry
 * before each test. One test reads that data back, one uses it to walk the fields of an asset
 * loaded from JSON, and one makes sure that conflicting registrations throw.
 */
#include "engine/TypeRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "TestTypes.h"
#include "engine/Resources.h"

namespace {

using enginetest::Catalog;

class TypeRegistryTest : public ::testing::Test {
protected:
    // The engine member is built before this body runs, so its registry already exists here. The
    // tests look types up by name and rely on this step.
    TypeRegistryTest() { enginetest::RegisterTestTypes(types()); }

    engine::TypeRegistry& types() { return engine_.types(); }

    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::OptionsIn(dir_)};
};

TEST_F(TypeRegistryTest, KnowsBasesAbstractnessAndDeclaredFieldTypes) {
    EXPECT_TRUE(types().IsA("Test.FurtherConfig", "Test.BaseConfig"));
    // A type counts as its own kind, while the relation never runs from base to derived. An
    // unknown name answers false instead of throwing.
    EXPECT_TRUE(types().IsA("Test.AlphaConfig", "Test.AlphaConfig"));
    EXPECT_TRUE(types().IsA("Unit", "Component"));
    EXPECT_FALSE(types().IsA("Test.BaseConfig", "Test.AlphaConfig"));
    EXPECT_FALSE(types().IsA("Unknown", "Object"));
    EXPECT_EQ(types().DirectBase("Test.FurtherConfig"), "Test.BetaConfig");
    EXPECT_EQ(types().DirectBase("Test.AlphaConfig"), "Test.BaseConfig");
    // The root of the hierarchy has no base and reports an empty name.
    EXPECT_EQ(types().DirectBase("Object"), "");
    EXPECT_TRUE(types().Find("Test.BaseConfig")->isAbstract());
    EXPECT_FALSE(types().Find("Test.BaseConfig")->canCreate());
    EXPECT_TRUE(types().Find("Test.AlphaConfig")->canCreate());
    EXPECT_EQ(types().NameOf<Catalog>(), "Test.Catalog");

    std::vector<std::pair<std::string, std::string>> declared;
    // The whole list is compared, so the order of the fields matters as well as their names. Type
    // names are the registered ones, with [] after the element type for arrays.
    for (const engine::FieldInfo& field : types().FieldsOf("Unit")) {
        declared.emplace_back(field.name(), field.typeName());
    }
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"hp", "int"},
        {"speed", "float"},
        {"boss", "bool"},
        {"title", "string"},
        {"level", "uint8"},
        {"size", "Vector2"},
        {"offset", "Vector3"},
        {"turn", "Quaternion"},
        {"tint", "Color"},
        {"mask", "LayerMask"},
        {"mood", "Mood"},
        {"scores", "int[]"},
        {"route", "Waypoint[]"},
        {"target", "GameObject"},
        {"anchor", "Transform"},
        {"buddy", "Unit"},
        {"settings", "Test.AlphaConfig"},
        {"drop", "Prefab"},
    };
    EXPECT_EQ(declared, expected);
    // Inherited fields are found through the derived type.
    EXPECT_NE(types().Find("Test.FurtherConfig")->FindField("alpha"), nullptr);
    // FieldsOf lists only what a type declares itself, whereas FindField above also searches its
    // bases. Code that needs inherited fields can't rely on this list alone.
    EXPECT_TRUE(types().FieldsOf("Test.FurtherConfig").empty());
}

TEST_F(TypeRegistryTest, CatalogReadsTheConfigsOfFieldsWhoseTypeDirectlyDerivesTheBase) {
    dir_.Write("assets/Alpha.json", R"({"type": "Test.AlphaConfig"})");
    dir_.Write("assets/Beta.json", R"({"type": "Test.BetaConfig"})");
    dir_.Write("assets/Further.json", R"({"type": "Test.FurtherConfig"})");
    // The field declared as beta is given a further derived asset on purpose, so that declared
    // type and actual type differ.
    dir_.Write("assets/Catalog.json", R"({"type": "Test.Catalog", "fields": {
        "alpha": {"asset": "Alpha"}, "beta": {"asset": "Further"}, "further": {"asset": "Further"},
        "count": 2}})");
    const auto catalog = engine::Resources::Load<Catalog>("Catalog");
    ASSERT_TRUE(catalog);

    // The rule a config catalog uses: fields declared with a type whose direct base is the
    // config base, read as assets; the value's own type may be further derived.
    std::vector<std::string> picked;
    const engine::TypeInfo& type = *types().TypeOf(*catalog);
    for (const engine::FieldInfo& field : type.fields()) {
        // The test is on the declared type. The field named further is declared with a type whose
        // direct base is Test.BetaConfig, so it is skipped, though beta holds the same asset and
        // is picked. The int field is skipped too.
        if (types().DirectBase(field.typeName()) != "Test.BaseConfig") {
            continue;
        }
        const std::shared_ptr<engine::Object> value = field.ReadAsset(*catalog);
        picked.push_back(field.name() + "=" + (value ? types().TypeOf(*value)->name() : "null"));
    }
    EXPECT_EQ(picked,
              (std::vector<std::string>{"alpha=Test.AlphaConfig", "beta=Test.FurtherConfig"}));
    // Fields are indexed in declaration order, so 3 is count. Reading a field that is no asset
    // gives null rather than an error.
    EXPECT_EQ(types().FieldsOf("Test.Catalog")[3].ReadAsset(*catalog), nullptr);  // an int
}

TEST_F(TypeRegistryTest, RegistrationMistakesAreRefused) {
    struct Loose : engine::ScriptableObject {};
    struct Twice : engine::ScriptableObject {
        int x = 0;
    };
    struct Unregistered : engine::ScriptableObject {};
    struct Child : Unregistered {};
    // A name can be taken once, and below, a class can be registered once even under a fresh name.
    EXPECT_THROW(types().Register<Loose>("Unit"), engine::EngineError);
    EXPECT_THROW(types().Register<enginetest::AlphaConfig>("Again"), engine::EngineError);
    // A base has to be registered before its derived class. The extra parentheses keep the comma
    // between the template arguments from splitting the macro's arguments.
    EXPECT_THROW((types().Register<Child, Unregistered>("Child")), engine::EngineError);
    // The first Field call must succeed; only the repeated name on the kept builder is refused.
    auto builder = types().Register<Twice, engine::ScriptableObject>("Twice").Field("x", &Twice::x);
    EXPECT_THROW(builder.Field("x", &Twice::x), engine::EngineError);
    EXPECT_THROW(types().NameOf<Unregistered>(), engine::EngineError);
}

}  // namespace
