/*
 * Checks how anchors, pivot, size and anchored position become a local rectangle, a local position
 * and world corners, both for objects built in code and for objects read from JSON templates. The
 * fixture fixes the screen at 1000 x 2000 pixels, and the expected numbers under a canvas follow
 * from that size and a scale of 2. The code-built tests set up their rectangles through a shared
 * helper and read the layout straight back, without running a frame. The template tests parse
 * text, instantiate it in the same scene and follow a test behaviour's references to the built
 * parts.
 */
#include "engine/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/EngineError.h"
#include "engine/Image.h"
#include "engine/Prefab.h"
#include "engine/Screen.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

// Layout results come from float arithmetic, so positions are compared within 0.001 on each axis,
// and the label tells which step or table row failed.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << where;
}

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << where;
}

// The cast is to a reference, so an object with a plain transform throws std::bad_cast here
// instead of giving a null that would be used later.
RectTransform& RectOf(engine::GameObject& object) {
    return dynamic_cast<RectTransform&>(object.transform());
}

class RectTransformTest : public ::testing::Test {
protected:
    // The options need the screen size changed before the engine exists, so the engine is made in
    // the constructor body through a pointer. The directory is declared ahead of it and so is
    // still there when the engine is destroyed.
    RectTransformTest() {
        engine::EngineOptions options = enginetest::OptionsIn(dir_);
        options.screenWidth = 1000;
        options.screenHeight = 2000;
        engine_ = std::make_unique<engine::Engine>(options);
    }

    engine::Scene& scene() { return engine_->scene(); }

    // Builds a rectangle with its five layout inputs given explicitly, so no test leans on the
    // defaults of a new object. A null parent is allowed and is how the first layout test makes
    // its top rectangle.
    RectTransform& MakeRect(const std::string& name, engine::Transform* parent, Vector2 anchorMin,
                            Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                            Vector2 anchoredPosition) {
        RectTransform& rect = RectOf(scene().CreateUIObject(name, parent));
        rect.anchorMin(anchorMin);
        rect.anchorMax(anchorMax);
        rect.pivot(pivot);
        rect.sizeDelta(sizeDelta);
        rect.anchoredPosition(anchoredPosition);
        return rect;
    }

    enginetest::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(RectTransformTest, LaysOutInTheParentRectangleByAnchorsPivotAndSize) {
    // The parent: 200 x 100 with its pivot a quarter from the left, so its rectangle is
    // (-50, -50) to (150, 50).
    RectTransform& parent =
        MakeRect("parent", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.25f, 0.5f}, {200, 100}, {});
    // With both anchors at the same point the anchors add no size, so sizeDelta is the whole size.
    // The corner is minus pivot times size: -0.25 * 200 = -50 and -0.5 * 100 = -50.
    EXPECT_EQ(parent.rect(), (engine::Rect{-50, -50, 200, 100}));

    // The two expectations live in different spaces: rect is measured from the child's own pivot,
    // while localPosition places that pivot relative to the parent's pivot.
    struct Case {
        std::string name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        engine::Rect rect;
        Vector3 localPosition;
    };
    // Size is the anchor span times the parent size, plus sizeDelta: the stretched row gives 200 -
    // 20 = 180 by 100 - 10 = 90. Position is the anchor point in the parent rectangle plus
    // anchoredPosition: the badge's anchor is the corner (150, -50), so adding (-5, 5) gives (145,
    // -45). For stretched anchors the pivot picks the point between them, hence (50, 0) for the
    // margin row.
    const std::vector<Case> cases = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {20, 10},
         {5, 5},
         {-10, -5, 20, 10},
         {55, 5, 0}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -10},
         {0, 0},
         {-90, -45, 180, 90},
         {50, 0, 0}},
        {"top bar hanging from its corner",
         {0, 1},
         {1, 1},
         {0, 1},
         {0, 30},
         {0, 0},
         {0, -30, 200, 30},
         {-50, 50, 0}},
        {"bottom right badge",
         {1, 0},
         {1, 0},
         {1, 0},
         {40, 40},
         {-5, 5},
         {-40, 0, 40, 40},
         {145, -45, 0}},
    };
    // The children pile up under one parent, which is harmless because a child's layout here
    // depends on the parent's rectangle and not on its siblings.
    for (const Case& c : cases) {
        RectTransform& child = MakeRect(c.name, &parent, c.anchorMin, c.anchorMax, c.pivot,
                                        c.sizeDelta, c.anchoredPosition);
        EXPECT_EQ(child.rect(), c.rect) << c.name;
        ExpectNear(child.localPosition(), c.localPosition, c.name);
        // Reads back the value that was set, to show that working out the local position leaves it
        // unchanged.
        ExpectNear(child.anchoredPosition(), c.anchoredPosition, c.name);
    }
}

TEST_F(RectTransformTest, NestedLayoutInACanvasFollowsTheScreen) {
    engine::GameObject& root = scene().CreateUIObject("Canvas");
    engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
    canvas.scaleFactor(2.0f);
    // 500 x 1000 canvas units over 1000 x 2000 pixels.
    EXPECT_EQ(RectOf(root).rect(), (engine::Rect{-250, -500, 500, 1000}));

    // Stretched over the whole canvas with 100 units taken off both sizes, so the panel keeps a 50
    // unit margin on all four sides and follows the canvas when that changes.
    RectTransform& panel =
        MakeRect("Panel", &root.transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}, {});
    engine::Canvas& nested = panel.gameObject().AddComponent<engine::Canvas>();
    RectTransform& badge = MakeRect("Badge", &panel, {1, 1}, {1, 1}, {1, 1}, {50, 20}, {-10, -5});

    // A nested canvas is laid out by its parent and shares the root's scale.
    EXPECT_FALSE(nested.isRootCanvas());
    EXPECT_EQ(&nested.rootCanvas(), &canvas);
    EXPECT_EQ(nested.scaleFactor(), 2.0f);
    // 500 - 100 = 400 and 1000 - 100 = 900. Adding the nested canvas must not replace this with a
    // screen-sized rectangle.
    EXPECT_EQ(panel.rect().size(), (Vector2{400, 900}));
    // Index 0 is the bottom left corner and index 2 the top right, in screen pixels. The panel's
    // top right is at (450, 950) units from the screen corner; the badge hangs 10 and 5 units
    // inside it at (440, 945), which doubles to (880, 1890). Its 50 x 20 units become 100 x 40
    // pixels, so the bottom left is (780, 1850).
    const auto corners = badge.GetWorldCorners();
    ExpectNear(corners[0], {780, 1850, 0}, "badge bottom left");
    ExpectNear(corners[2], {880, 1890, 0}, "badge top right");

    // Halving the height makes the canvas 500 x 500 units. No frame is run before the next checks,
    // so the new size has to show as soon as the layout is read.
    engine::Screen::SetResolution(1000, 1000);
    EXPECT_EQ(panel.rect().size(), (Vector2{400, 400}));
    ExpectNear(badge.anchoredPosition(), {-10, -5}, "badge keeps its place");
    // The panel's top right is now (450, 450) units, so the badge corner is (440, 445) units, or
    // (880, 890) pixels.
    ExpectNear(badge.GetWorldCorners()[2], {880, 890, 0}, "badge top right after resize");

    // Changing the layout inputs keeps anchored positions; moving the object moves them.
    badge.pivot({0, 0});
    ExpectNear(badge.anchoredPosition(), {-10, -5}, "pivot change");
    // The pivot point itself stays at (880, 890); with the pivot at (0, 0) it is now the bottom
    // left corner that sits there.
    ExpectNear(badge.GetWorldCorners()[0], {880, 890, 0}, "badge now hangs from its corner");
    // The panel's pivot is its centre and the badge's anchor is the top right corner at (200,
    // 200), so a local position of zero reads as 0 - 200 = -200 on both axes. The depth of 7 plays
    // no part in the anchored position.
    badge.localPosition({0, 0, 7});
    ExpectNear(badge.anchoredPosition(), {-200, -200}, "local position");
    // Pixel (500, 500) is the middle of the resized screen and also the panel's centre, so the
    // same anchored position must come out through the world-space setter.
    badge.position({500, 500, 0});
    ExpectNear(badge.anchoredPosition(), {-200, -200}, "world position at the canvas centre");
}

// A behaviour holding the kinds of user-interface references game views hold.
class Panel : public engine::Behaviour {
public:
    engine::Ref<RectTransform> background;
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Image> fill;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Canvas> canvas;
};

// The references use different kinds of id on purpose: 11 names a rectangle and 12 a component,
// while 1, 10 and 20 name objects, from which the component matching the field's type has to be
// found. The label's reference also points at an object that comes later in the text.
constexpr const char* kPanelTemplate = R"({
  "type": "Prefab",
  "objects": [{
    "id": 1, "name": "Canvas",
    "rectTransform": { "id": 2 },
    "components": [ { "type": "Canvas", "fields": { "scaleFactor": 2, "sortingOrder": 3 } } ],
    "children": [{
      "id": 10, "name": "Panel",
      "rectTransform": { "id": 11, "anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                         "sizeDelta": [-40, 120], "anchoredPosition": [0, 30],
                         "scale": [1, 1, 1] },
      "components": [
        { "id": 12, "type": "Image", "fields": { "color": [1, 0, 0, 0.5], "fillAmount": 0.25,
                                                 "raycastTarget": false } },
        { "type": "Test.Panel", "fields": { "background": { "ref": 11 }, "label": { "ref": 20 },
                                            "fill": { "ref": 12 }, "slider": { "ref": 10 },
                                            "canvas": { "ref": 1 } } },
        { "type": "Slider", "fields": { "minValue": 0, "maxValue": 10, "value": 4,
                                        "wholeNumbers": true } }
      ],
      "children": [{
        "id": 20, "name": "Label", "rectTransform": { "sizeDelta": [200, 50] },
        "components": [ { "type": "Text", "fields": { "text": "0/10", "fontSize": 32 } } ]
      }]
    }]
  }]
})";

TEST_F(RectTransformTest, TemplatesBuildAndCopyUserInterfaceObjects) {
    // The type name and field names must match the template's text, and they are registered before
    // the template is parsed and built.
    engine_->types()
        .Register<Panel, engine::Behaviour>("Test.Panel")
        .Field("background", &Panel::background)
        .Field("label", &Panel::label)
        .Field("fill", &Panel::fill)
        .Field("slider", &Panel::slider)
        .Field("canvas", &Panel::canvas);
    const auto prefab = engine::Prefab::FromText(kPanelTemplate, "UI/Panel.json");
    engine::GameObject& built = scene().Instantiate(*prefab);

    // Shared by the built object and its copy. A failed ASSERT inside the lambda returns from the
    // lambda alone, so the test carries on after it; the label shows which of the two was being
    // checked.
    auto check = [](engine::GameObject& root, const std::string& which) {
        auto* canvas = root.GetComponent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr) << which;
        EXPECT_EQ(canvas->scaleFactor(), 2.0f) << which;
        EXPECT_EQ(canvas->sortingOrder(), 3) << which;
        EXPECT_EQ(root.GetComponent<RectTransform>(), &root.transform()) << which;

        engine::GameObject& panelObject = root.transform().GetChild(0)->gameObject();
        auto* panel = panelObject.GetComponent<Panel>();
        ASSERT_NE(panel, nullptr) << which;
        RectTransform& area = RectOf(panelObject);
        EXPECT_EQ(panel->background.get(), &area) << which;
        EXPECT_EQ(area.anchorMax(), (Vector2{1, 0})) << which;
        // The anchors span the full width and no height: 500 - 40 = 460 wide and 0 + 120 = 120
        // high. Centred, that leaves 20 units at the left, which is the 40 pixels in the corner
        // check below.
        EXPECT_EQ(area.rect().size(), (Vector2{460, 120})) << which;
        ExpectNear(area.anchoredPosition(), {0, 30}, which);
        // Bottom of the 500 x 1000 canvas, 30 units up, over 2 pixels per unit.
        ExpectNear(area.GetWorldCorners()[0], {40, 60, 0}, which + " panel corner");

        ASSERT_NE(panel->fill.get(), nullptr) << which;
        EXPECT_EQ(panel->fill->color(), (engine::Color{1, 0, 0, 0.5f})) << which;
        EXPECT_EQ(panel->fill->fillAmount(), 0.25f) << which;
        EXPECT_FALSE(panel->fill->raycastTarget()) << which;
        ASSERT_NE(panel->slider.get(), nullptr) << which;
        EXPECT_EQ(panel->slider->value(), 4.0f) << which;
        EXPECT_EQ(panel->slider->maxValue(), 10.0f) << which;
        ASSERT_NE(panel->label.get(), nullptr) << which;
        EXPECT_EQ(panel->label->text(), "0/10") << which;
        EXPECT_EQ(panel->label->fontSize(), 32) << which;
        EXPECT_EQ(&panel->label->gameObject().transform(), panelObject.transform().GetChild(0))
            << which;
        EXPECT_EQ(panel->canvas.get(), canvas) << which;
    };
    check(built, "built");
    // This copies the live object, not the template, so references inside the hierarchy must be
    // redirected to the copied parts. The same checks then hold for the copy's own children.
    engine::GameObject& copy = scene().Instantiate(built);
    check(copy, "copy");
    // Compares directly with the first canvas, since a copy still pointing into the original would
    // look right in its values.
    EXPECT_NE(copy.transform().GetChild(0)->gameObject().GetComponent<Panel>()->canvas.get(),
              built.GetComponent<engine::Canvas>());
}

TEST_F(RectTransformTest, TemplatesRefuseMalformedRectTransforms) {
    // Each row pairs a bad template with a piece of the message that must appear, so a template
    // refused for some unrelated reason still fails the test. The last row gives one number where
    // the pivot takes two, and the message must carry the path to that member.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"type":"Prefab","objects":[{"name":"a","transform":{},"rectTransform":{}}]})",
         "not both"},
        {R"({"type":"Prefab","objects":[{"name":"a","rectTransform":{"size":[1,1]}}]})",
         "unknown member 'size'"},
        {R"({"type":"Prefab","objects":[{"name":"a","rectTransform":{"pivot":[1]}}]})",
         "a.rectTransform.pivot"},
    };
    for (const auto& [text, fragment] : cases) {
        try {
            engine::Prefab::FromText(text, "Bad.json");
            // Reached only when parsing did not throw. An exception of another type isn't caught
            // here and fails the test by itself.
            ADD_FAILURE() << "accepted " << text;
        } catch (const engine::AssetError& error) {
            EXPECT_NE(std::string(error.what()).find(fragment), std::string::npos) << error.what();
        }
    }

    // A reference to a RectTransform needs an object that has one.
    engine_->types()
        .Register<Panel, engine::Behaviour>("Test.Panel")
        .Field("background", &Panel::background);
    const auto plain = engine::Prefab::FromText(R"({"type":"Prefab","objects":[{
        "id": 1, "name": "plain",
        "components": [{"type": "Test.Panel", "fields": {"background": {"ref": 1}}}]}]})",
                                                "Plain.json");
    // The text parses without error, as the object and its id exist; the mismatch comes to light
    // when the reference is resolved during building.
    EXPECT_THROW(scene().Instantiate(*plain), engine::AssetError);
    // A failed build must leave no half-made object in the scene.
    EXPECT_TRUE(scene().rootObjects().empty());
}

}  // namespace
