/*
 * Tests how JSON templates become live objects, how live objects are copied, and which errors
 * broken content gives. The fixture registers the shared test types with its engine and points the
 * static Unit journal at its own vector, so Awake calls leave a readable trace. Templates come
 * from text, from asset files in a temporary directory or from a document built in code; the tests
 * instantiate them and inspect the resulting hierarchy. The error tests also expect a failed
 * template to leave no objects in the scene and pin down the nesting limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "EngineTestSupport.h"
#include "TestTypes.h"
#include "engine/EngineError.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"

namespace {

using enginetest::Unit;
using Journal = std::vector<std::string>;

// Compares each component with a tolerance, because rotated positions carry small float rounding
// errors that an exact comparison would reject.
void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// journal_ is declared before engine_ and therefore outlives it, and the types are registered
// before any test parses a template that names them.
class TemplateTest : public ::testing::Test {
protected:
    TemplateTest() {
        enginetest::RegisterTestTypes(engine_.types());
        Unit::journal = &journal_;
    }
    // The pointer is static and shared by all units; clearing it keeps a later Awake from writing
    // into a destroyed vector.
    ~TemplateTest() override { Unit::journal = nullptr; }

    engine::Scene& scene() { return engine_.scene(); }

    Journal journal_;
    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::OptionsIn(dir_)};
};

// first [Unit#10 -> buddy #31, target #2, anchor #21]
// second#2 (transform #21) with child inner (inactive)
// third [Unit#31 hp 7]
constexpr const char* kScene = R"({
  "type": "Prefab",
  "objects": [
    {"id": 1, "name": "first", "tag": "Player",
     "components": [{"id": 10, "type": "Unit",
                     "fields": {"buddy": {"ref": 31}, "target": {"ref": 2},
                                "anchor": {"ref": 21}}}]},
    {"id": 2, "name": "second", "layer": 8,
     "transform": {"id": 21, "position": [1, 2, 3], "rotation": {"euler": [0, 90, 0]},
                   "scale": [2, 2, 2]},
     "children": [{"name": "inner", "active": false,
                   "transform": {"position": [0, 0, 1]},
                   "components": [{"type": "Unit", "fields": {"hp": 5}}]}]},
    {"id": 3, "name": "third",
     "components": [{"id": 31, "type": "Unit", "enabled": false, "fields": {"hp": 7}}]}
  ]
})";

TEST_F(TemplateTest, LoadBuildsEverythingBeforeAnyAwakeThenWakesInFileOrder) {
    // Gives the load something to replace. The "roots=3" in the journal below shows that this
    // object was already gone when the first Awake ran.
    scene().CreateGameObject("old");
    const auto sceneTemplate = engine::Prefab::FromText(kScene, "Scenes/Test.json");
    scene().Load(*sceneTemplate);

    // The inner unit is inactive: it wakes later. The disabled one still wakes.
    EXPECT_EQ(journal_, (Journal{"first.Awake buddy=third buddyHp=7 roots=3",
                                 "third.Awake buddy=none buddyHp=- roots=3"}));

    const std::vector<engine::GameObject*> roots = scene().rootObjects();
    ASSERT_EQ(roots.size(), 3u);  // "old" went with the Single load
    engine::GameObject& first = *roots[0];
    engine::GameObject& second = *roots[1];
    EXPECT_EQ(first.tag(), "Player");
    EXPECT_EQ(second.layer(), 8);
    const Unit& unit = *first.GetComponent<Unit>();
    // References work by id and may point forward in the file: 2 is a game object, 21 a transform,
    // and 31 a component of an object that comes later.
    EXPECT_EQ(unit.target.get(), &second);
    EXPECT_EQ(unit.anchor.get(), &second.transform());
    EXPECT_FALSE(roots[2]->GetComponent<Unit>()->enabled());

    ExpectNear(second.transform().position(), {1, 2, 3});
    // A turn of 90 degrees about y takes forward (0, 0, 1) to right (1, 0, 0).
    ExpectNear(second.transform().forward(), engine::Vector3::right());
    engine::Transform& inner = *second.transform().Find("inner");
    // The local (0, 0, 1) is scaled by 2 to (0, 0, 2), rotated by 90 degrees to (2, 0, 0) and
    // moved by (1, 2, 3), which gives (3, 2, 3).
    ExpectNear(inner.position(), {3, 2, 3});
    EXPECT_FALSE(inner.gameObject().activeSelf());

    // Activation runs the postponed Awake inside the call, so the journal can be checked at once,
    // without running a frame.
    inner.gameObject().SetActive(true);
    EXPECT_EQ(journal_.back(), "inner.Awake buddy=none buddyHp=- roots=3");
}

TEST_F(TemplateTest, FieldValuesOfEveryKindAreRead) {
    // Both assets are written before the template that refers to them is read.
    dir_.Write("assets/Configs/Alpha.json",
               R"({"type": "Test.AlphaConfig", "fields": {"lives": 3}})");
    dir_.Write("assets/Prefabs/Drop.json", R"({"type": "Prefab", "objects": [{"name": "drop"}]})");
    const auto prefab = engine::Prefab::FromText(R"({"objects": [{"name": "unit",
      "children": [{"id": 5, "name": "marker"}],
      "components": [{"type": "Unit", "fields": {
        "hp": -4, "speed": 2, "boss": true, "title": "Boss", "level": 255,
        "size": {"x": 1, "y": 2}, "offset": [1.5, 0, -2], "turn": [0, 0, 0, 2],
        "tint": [1, 0.5, 0], "mask": 4294967295, "mood": 2, "scores": [3, 1, 2],
        "route": [{"point": [1, 0, 0], "wait": 0.5, "marker": {"ref": 5}}, {"point": [2, 0, 0]}],
        "target": null, "settings": {"asset": "Configs/Alpha"},
        "drop": {"asset": "Prefabs/Drop.json"}}}]}]})");
    // The returned reference is to the root object "unit", which carries the component under test.
    const Unit& unit = *scene().Instantiate(*prefab).GetComponent<Unit>();

    EXPECT_EQ(unit.hp, -4);
    EXPECT_EQ(unit.speed, 2.0f);
    EXPECT_TRUE(unit.boss);
    EXPECT_EQ(unit.title, "Boss");
    EXPECT_EQ(unit.level, 255);
    EXPECT_EQ(unit.size, (engine::Vector2{1, 2}));
    EXPECT_EQ(unit.offset, (engine::Vector3{1.5f, 0, -2}));
    EXPECT_EQ(unit.turn, engine::Quaternion::identity());  // normalized
    EXPECT_EQ(unit.tint, (engine::Color{1, 0.5f, 0, 1}));  // alpha defaults to 1
    // The mask is read as 32 bits: 4294967295 has every bit set, which is -1 as a signed value.
    EXPECT_EQ(unit.mask.value, -1);
    EXPECT_EQ(unit.mood, enginetest::Mood::Angry);
    EXPECT_EQ(unit.scores, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(unit.route.size(), 2u);
    EXPECT_EQ(unit.route[0].wait, 0.5f);
    // The reference names the id of the game object, but the field holds a transform, so it
    // resolves to that object's transform.
    EXPECT_EQ(unit.route[0].marker.get(), unit.transform().Find("marker"));
    EXPECT_EQ(unit.route[1].point, (engine::Vector3{2, 0, 0}));
    // The second waypoint leaves out "wait" and "marker", and the reference stays unset.
    EXPECT_FALSE(unit.route[1].marker);
    ASSERT_TRUE(unit.settings);
    EXPECT_EQ(unit.settings->lives, 3);
    // Compares pointers: the field and a separate Load must share one instance, not hold two equal
    // copies.
    EXPECT_EQ(unit.settings, engine::Resources::Load<enginetest::AlphaConfig>("Configs/Alpha"));
    ASSERT_TRUE(unit.drop);
    // The prefab is named after its file, "Drop", not after its root object "drop". The reference
    // may also include the .json extension.
    EXPECT_EQ(unit.drop->name(), "Drop");
}

// squad [Unit A: buddy -> member's Unit, anchor -> member, target -> outside, route marker
//        -> member]
//   member [Unit B]
TEST_F(TemplateTest, CopyOfALiveObjectRemapsInnerReferencesAndKeepsOuterOnes) {
    engine::GameObject& outside = scene().CreateGameObject("outside");
    engine::GameObject& squad = scene().CreateGameObject("squad");
    squad.transform().position({5, 0, 0});
    engine::GameObject& member = scene().CreateGameObject("member", &squad.transform());
    Unit& b = member.AddComponent<Unit>();
    b.hp = 2;
    Unit& a = squad.AddComponent<Unit>();
    a.hp = 9;
    a.notSerialized = 42;
    a.buddy = engine::RefTo(b);
    a.anchor = engine::RefTo(member.transform());
    a.target = engine::RefTo(outside);
    a.route = {{{1, 2, 3}, 0.25f, engine::RefTo(member.transform())}};
    // An inactive member tests two things: the copy must keep the flag, and the copied member must
    // not wake.
    member.SetActive(false);
    // Forgets the Awake calls caused by AddComponent above, leaving just those of the copy.
    journal_.clear();

    // Instantiating a component copies its whole game object with the children and returns the
    // matching component of the copy.
    Unit& copyA =
        engine::Object::Instantiate(a, engine::Vector3{0, 1, 0}, engine::Quaternion::identity());
    engine::GameObject& copy = copyA.gameObject();
    ASSERT_NE(&copy, &squad);
    engine::GameObject& copyMember = copy.transform().GetChild(0)->gameObject();
    // The argument true includes inactive objects; without it the unit on the inactive copied
    // member would not be found.
    const Unit* copyB = copyMember.GetComponentInChildren<Unit>(true);

    EXPECT_EQ(copy.name(), "squad");
    EXPECT_EQ(copyA.hp, 9);
    EXPECT_EQ(copyA.notSerialized, 0);  // only registered fields are copied
    // A reference to something inside the copied tree must lead to its counterpart in the copy,
    // also when it sits in a list element like the route marker below. The target lies outside the
    // tree and stays the same object.
    EXPECT_EQ(copyA.buddy.get(), copyB);
    EXPECT_EQ(copyB->hp, 2);
    EXPECT_EQ(copyA.anchor.get(), &copyMember.transform());
    EXPECT_EQ(copyA.route[0].marker.get(), &copyMember.transform());
    EXPECT_EQ(copyA.route[0].point, (engine::Vector3{1, 2, 3}));
    EXPECT_EQ(copyA.target.get(), &outside);
    EXPECT_FALSE(copyMember.activeSelf());
    // The position passed in replaces the (5, 0, 0) of the original.
    ExpectNear(copy.transform().position(), {0, 1, 0});
    // The original is untouched.
    EXPECT_EQ(a.buddy.get(), &b);
    // Awake ran for the active copy only.
    EXPECT_EQ(journal_, (Journal{"squad.Awake buddy=member buddyHp=2 roots=3"}));
}

TEST_F(TemplateTest, InstantiateUnderAParentUsesFileValuesAsLocal) {
    const auto prefab = engine::Prefab::FromText(
        R"({"objects": [{"name": "p", "transform": {"position": [0, 0, 1]}}]})");
    engine::Transform& parent = scene().CreateGameObject("parent").transform();
    parent.position({10, 0, 0});
    parent.rotation(engine::Quaternion::Euler(0, 90, 0));

    engine::GameObject& atRoot = engine::Object::Instantiate(*prefab);
    ExpectNear(atRoot.transform().position(), {0, 0, 1});
    engine::GameObject& underParent = engine::Object::Instantiate(*prefab, &parent);
    EXPECT_EQ(underParent.transform().parent(), &parent);
    // The file's (0, 0, 1) is local here: the parent's 90 degree turn makes it (1, 0, 0), and its
    // position adds (10, 0, 0).
    ExpectNear(underParent.transform().position(), {11, 0, 0});
    engine::GameObject& placed = engine::Object::Instantiate(
        *prefab, engine::Vector3{1, 1, 1}, engine::Quaternion::Euler(0, 180, 0), &parent);
    // An explicit position and rotation are world values even with a parent, so neither the
    // parent's offset nor its turn shows in the result.
    ExpectNear(placed.transform().position(), {1, 1, 1});
    ExpectNear(placed.transform().forward(), engine::Vector3::back());
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// Objects nested `levels` deep through "children".
std::string NestedChildren(std::size_t levels) {
    // The innermost object has no "children", hence levels - 1 wrappers. With 2 levels, one object
    // holds a list with one plain object. levels must be at least 1, since 0 would wrap around in
    // the unsigned subtraction.
    return R"({"type":"Prefab","objects":[)" + Repeat(R"({"name":"n","children":[)", levels - 1) +
           R"({"name":"n"})" + Repeat("]}", levels - 1) + "]}";
}

TEST_F(TemplateTest, BrokenContentNamesTheFileAndTheField) {
    struct Case {
        std::string text;
        std::string message;
    };
    // The document is level 1 and "objects" level 2; each object and each "children" list
    // adds one, so the 257th level is the 128th object, after 127 levels of 24 characters and
    // the 28 characters before them.
    const std::size_t deepColumn = 28 + 127 * 24 + 1;
    const std::string beyondDouble = R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"speed": -1e400}}]}]})";
    // The distance from the line break is already the column counted from 1, because the character
    // right after the break is at distance 1.
    const std::size_t beyondDoubleColumn = beyondDouble.find("-1e400") - beyondDouble.find('\n');
    // Syntax errors are located by line and column, value errors by type and field, including the
    // list index as in 'Unit.route[0].wait', and structural errors by object name. 1e39 fits a
    // double but not a float, whose largest value is about 3.4e38, while -1e400 exceeds even a
    // double. The truncated text at the end is 46 characters long, so its error is reported at
    // column 47, just past the last one.
    const Case cases[] = {
        {NestedChildren(100000),
         "Prefabs/Case.json: JSON nested deeper than 256 levels at line 1, column " +
             std::to_string(deepColumn)},
        {R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"speed": 1e39}}]}]})",
         "Prefabs/Case.json: field 'Unit.speed': value 1e+39 is beyond the float range"},
        {R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"offset": [0, -4e38, 0]}}]}]})",
         "Prefabs/Case.json: field 'Unit.offset': value -4e+38 is beyond the float range"},
        {beyondDouble, "Prefabs/Case.json: JSON number beyond the double range at line 2, column " +
                           std::to_string(beyondDoubleColumn)},
        {R"({"type": "Prefab", "objects": [{"name": "a", "components": [{"type": "Nope"}]}]})",
         "Prefabs/Case.json: object 'a': unknown type 'Nope'"},
        {R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"hpp": 1}}]}]})",
         "Prefabs/Case.json: type 'Unit' has no field 'hpp'"},
        {R"({"type": "Prefab", "objects": [{"name": "a", "chidren": []}]})",
         "Prefabs/Case.json: object 'a': unknown member 'chidren'"},
        {R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"hp": "ten"}}]}]})",
         "Prefabs/Case.json: field 'Unit.hp': expected an integer, found string"},
        {R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"route": [{"wait": true}]}}]}]})",
         "Prefabs/Case.json: field 'Unit.route[0].wait': expected a number, found bool"},
        {R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"level": 256}}]}]})",
         "Prefabs/Case.json: field 'Unit.level': value 256 out of range [0, 255]"},
        {R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"settings": {"asset": "Gone"}}}]}]})",
         "Prefabs/Case.json: field 'Unit.settings': asset 'Gone' not found"},
        {R"({"type": "Prefab", "objects": [{"name": "a",
             "components": [{"type": "Unit", "fields": {"buddy": {"ref": 99}}}]}]})",
         "Prefabs/Case.json: field 'Unit.buddy': no object, transform or component with id 99 "
         "in this file"},
        {R"({"type": "Prefab", "objects": [{"id": 4, "name": "a",
             "components": [{"type": "Unit", "fields": {"buddy": {"ref": 4}}}]},
             {"id": 5, "name": "b"}]})",
         "Prefabs/Case.json: a prefab has exactly one root object, this one has 2"},
        {R"({"type": "Prefab", "objects": [{"name": "a"}, )",
         "Prefabs/Case.json: invalid JSON at line 1, column 47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // A fresh directory and engine for each case keep a loaded "Prefabs/Case" from being
        // reused by the next one, as every case writes the same path.
        enginetest::TempDir dir;
        engine::Engine engine(enginetest::OptionsIn(dir));
        enginetest::RegisterTestTypes(engine.types());
        dir.Write("assets/Prefabs/Case.json", c.text);
        try {
            const auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Case");
            ASSERT_TRUE(prefab);
            // An error may come from loading or from instantiating, so both are inside the try
            // block; the failure below is reached only if neither throws.
            engine.scene().Instantiate(*prefab);
            ADD_FAILURE() << "no error";
        } catch (const engine::AssetError& error) {
            // c.message is a std::string, so this compares the text and not two pointers.
            EXPECT_EQ(error.what(), c.message);
        }
        // A template that fails half way leaves nothing behind.
        EXPECT_TRUE(engine.scene().rootObjects().empty());
    }
}

TEST_F(TemplateTest, ATemplateNestsItsObjectsAtMost128LevelsDeep) {
    // Deeper than any file can nest them, so only a document built in code gets here.
    auto nested = [](std::size_t levels) {
        engine::Json document;
        document.Set("type", "Prefab");
        // Set returns a reference to the stored value, so list points into the document. Each
        // round adds one object to that list and then moves on to the new object's own "children",
        // which builds any depth without recursion.
        engine::Json* list = &document.Set("objects", engine::Json::MakeArray());
        for (std::size_t i = 0; i < levels; ++i) {
            list->PushBack(engine::Json());
            engine::Json& object = list->elements().back();
            object.Set("name", "n" + std::to_string(i + 1));
            // The last object gets a list as well, but an empty one adds no level: 128 objects
            // still fit.
            list = &object.Set("children", engine::Json::MakeArray());
        }
        return document;
    };
    // Text cannot reach this depth: object n sits at JSON level 2n + 1, so the 128th would be at
    // level 257, past the limit of 256.
    const auto fits = engine::Prefab::Parse(nested(128), "Deep", engine_.types());
    engine::GameObject& root = scene().Instantiate(*fits);
    const engine::Transform* innermost = &root.transform();
    // The root is n1, so 127 steps down lead to n128.
    for (int level = 1; level < 128; ++level) {
        ASSERT_EQ(innermost->childCount(), 1);
        innermost = innermost->GetChild(0);
    }
    EXPECT_EQ(innermost->gameObject().name(), "n128");

    // 129 is the first depth refused. The far deeper document must stop at the same object with
    // the same message.
    for (const std::size_t levels : {std::size_t{129}, std::size_t{100000}}) {
        try {
            engine::Prefab::Parse(nested(levels), "Deep", engine_.types());
            ADD_FAILURE() << "no error";
        } catch (const engine::AssetError& error) {
            // Both sides are C strings, so the text has to be compared with STREQ; EXPECT_EQ would
            // compare addresses.
            EXPECT_STREQ(error.what(),
                         "Deep: object 'n128': \"children\" nest deeper than 128 levels");
        }
    }
}

}  // namespace
