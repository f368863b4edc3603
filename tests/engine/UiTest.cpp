/*
 * Drives the user interface through a running engine: converting screen points into rectangles,
 * sending touches to handlers, and limiting slider and image values. Touches are queued on the
 * input driver and take effect when a frame runs, so the pointer tests alternate between queuing
 * input and running frames. Handlers write what they receive into a shared journal of strings, and
 * a test compares it whole, which checks the order of events and that there are no extra ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Camera.h"
#include "engine/Canvas.h"
#include "engine/Debug.h"
#include "engine/EngineError.h"
#include "engine/EventSystem.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace {

using engine::RectTransform;
using engine::RectTransformUtility;
using engine::Vector2;
using engine::Vector3;
using Journal = std::vector<std::string>;

// The tolerance is a hundredth of a unit, wider than plain arithmetic needs, because some values
// go through a turned camera's projection and back.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << where;
}

// The cast is to a reference, so an object with a plain transform throws std::bad_cast here
// instead of passing a null on.
RectTransform& RectOf(engine::GameObject& object) {
    return dynamic_cast<RectTransform&>(object.transform());
}

// Notes every pointer event it gets.
class Button : public engine::Behaviour,
               public engine::IPointerDownHandler,
               public engine::IPointerUpHandler {
public:
    // Must be set before the first event arrives, since Note writes through it unchecked.
    // MakeButton does this.
    Journal* journal = nullptr;
    std::function<void()> onDown;

    void OnPointerDown(const engine::PointerEventData& data) override {
        // The entry is written before the callback runs, so a callback that throws still leaves
        // its press in the journal.
        Note("down", data);
        if (onDown) {
            onDown();
        }
    }
    void OnPointerUp(const engine::PointerEventData& data) override { Note("up", data); }

private:
    void Note(const std::string& what, const engine::PointerEventData& data) {
        // An entry reads like Front.up#0@100,100 from 600,1000: object, event, finger, current
        // position, then where the press began. Coordinates are cut to whole numbers, so the tests
        // use whole pixels.
        journal->push_back(name() + "." + what + "#" + std::to_string(data.pointerId) + "@" +
                           std::to_string(static_cast<int>(data.position.x)) + "," +
                           std::to_string(static_cast<int>(data.position.y)) + " from " +
                           std::to_string(static_cast<int>(data.pressPosition.x)) + "," +
                           std::to_string(static_cast<int>(data.pressPosition.y)));
    }
};

// Has no press handler at all, to show that a release doesn't depend on one.
class UpOnly : public engine::Behaviour, public engine::IPointerUpHandler {
public:
    Journal* journal = nullptr;
    void OnPointerUp(const engine::PointerEventData&) override {
        journal->push_back(name() + ".up");
    }
};

// An engine on a 1000 x 2000 screen with helpers to build user interfaces.
struct UiWorld {
    // The engine is made in the body because the screen size has to be in the options before it
    // starts. Canvas sizes and pixel positions in the tests follow from this size.
    UiWorld() {
        engine::EngineOptions options = enginetest::OptionsIn(dir);
        options.screenWidth = 1000;
        options.screenHeight = 2000;
        engine = std::make_unique<engine::Engine>(options);
    }

    engine::Scene& scene() { return engine->scene(); }
    engine::InputDriver& driver() { return engine->input(); }

    engine::Canvas& MakeCanvas(const std::string& name) {
        return scene().CreateUIObject(name).AddComponent<engine::Canvas>();
    }

    // A centred image of the given size at the given anchored position.
    engine::Image& MakeImage(const std::string& name, engine::Transform& parent, Vector2 size,
                             Vector2 at) {
        engine::GameObject& object = scene().CreateUIObject(name, &parent);
        RectOf(object).sizeDelta(size);
        RectOf(object).anchoredPosition(at);
        return object.AddComponent<engine::Image>();
    }

    Button& MakeButton(engine::GameObject& object) {
        Button& button = object.AddComponent<Button>();
        button.journal = &journal;
        return button;
    }

    // Move and lift are queued together and handled in the second frame, so the release reports
    // the new position. The press needs a frame of its own first.
    void Tap(int finger, Vector2 down, Vector2 up) {
        driver().TouchDown(finger, down);
        engine->RunFrame();
        driver().TouchMove(finger, up);
        driver().TouchUp(finger);
        engine->RunFrame();
    }

    // The engine is declared last and so destroyed first, while the journal its buttons point to
    // and the directory it was given still exist.
    Journal journal;
    enginetest::TempDir dir;
    std::unique_ptr<engine::Engine> engine;
};

TEST(UiTest, ScreenPointsConvertIntoRectanglesOfOverlayAndCameraCanvases) {
    UiWorld w;
    // Overlay: canvas units are pixels / scale factor, centred on the screen.
    engine::Canvas& overlay = w.MakeCanvas("Overlay");
    // At factor 2 the canvas is 500 x 1000 units. The box at (50, 0) units has its centre at pixel
    // (600, 1000). The point (700, 1100) lies 100 pixels right of and above it, which is (50, 50)
    // units.
    overlay.scaleFactor(2.0f);
    engine::Image& box = w.MakeImage("Box", overlay.transform(), {100, 100}, {50, 0});
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        RectOf(box.gameObject()), {700, 1100}, nullptr, local));
    ExpectNear(local, {50, 50}, "overlay");
    ExpectNear(RectTransformUtility::WorldToScreenPoint(nullptr, box.transform().position()),
               {600, 1000}, "overlay world to screen");

    // A camera canvas fills its camera's view on a plane in front of it.
    engine::GameObject& eye = w.scene().CreateGameObject("UICamera");
    // The camera is moved and turned so that world coordinates and pixels differ; a conversion
    // that skipped the camera would give other numbers.
    eye.transform().SetPositionAndRotation({10, 20, 30}, engine::Quaternion::Euler(0, 30, 0));
    engine::Camera& camera = eye.AddComponent<engine::Camera>();
    engine::Canvas& world = w.MakeCanvas("CameraCanvas");
    world.renderMode(engine::RenderMode::ScreenSpaceCamera);
    world.worldCamera(&camera);
    world.planeDistance(50.0f);
    EXPECT_EQ(world.eventCamera(), &camera);
    // Corner 0 is the lower left and corner 2 the upper right, so together they show that the
    // canvas fills the screen exactly.
    const auto corners = RectOf(world.gameObject()).GetWorldCorners();
    ExpectNear(RectTransformUtility::WorldToScreenPoint(&camera, corners[0]), {0, 0}, "corner");
    ExpectNear(RectTransformUtility::WorldToScreenPoint(&camera, corners[2]), {1000, 2000},
               "opposite corner");

    engine::Image& handle = w.MakeImage("Handle", world.transform(), {200, 200}, {100, -300});
    // The handle's centre is at pixel (600, 700), so the point lies (150, 800) from it. That is
    // far outside its 200 x 200 area, yet the call succeeds: it converts onto the rectangle's
    // plane and does not test for a hit.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        RectOf(handle.gameObject()), {750, 1500}, &camera, local));
    // (750, 1500) is (250, 500) from the centre of the 1000 x 2000 canvas.
    ExpectNear(local, {150, 800}, "through the camera");
    ExpectNear(RectTransformUtility::WorldToScreenPoint(&camera, handle.transform().position()),
               {600, 700}, "handle centre on screen");
    const engine::Rect onScreen =
        RectTransformUtility::ScreenRect(RectOf(handle.gameObject()), &camera);
    ExpectNear(onScreen.min(), {500, 600}, "handle screen rectangle");
    ExpectNear(onScreen.max(), {700, 800}, "handle screen rectangle");

    // Failures leave the point alone: a rectangle seen edge on, one behind the camera.
    local = {-1, -1};
    // After a quarter turn about y the rectangle's plane contains the camera's viewing direction,
    // so the ray through the middle of the screen runs parallel to it and never meets it at one
    // point.
    handle.transform().localRotation(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        RectOf(handle.gameObject()), {500, 1000}, &camera, local));
    RectTransform& behind = RectOf(w.scene().CreateUIObject("Behind"));
    behind.SetPositionAndRotation(eye.transform().position() - eye.transform().forward() * 5.0f,
                                  eye.transform().rotation());
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(behind, {500, 1000},
                                                                          &camera, local));
    // Compared exactly, against the values put in before both failing calls.
    EXPECT_EQ(local, (Vector2{-1, -1}));
}

TEST(UiTest, CanvasRefusesAScaleFactorThatIsNotPositive) {
    UiWorld w;
    engine::Canvas& canvas = w.MakeCanvas("Canvas");
    EXPECT_THROW(canvas.scaleFactor(0.0f), engine::EngineError);
    EXPECT_THROW(canvas.scaleFactor(-1.0f), engine::EngineError);
    // A refused value must leave the old factor in place, and with it the canvas size of 1000 x
    // 2000 units.
    EXPECT_EQ(canvas.scaleFactor(), 1.0f);
    EXPECT_EQ(RectOf(canvas.gameObject()).rect().size(), (Vector2{1000, 2000}));
}

// Back (a button) with Front (another button) overlapping its right half on top.
// Pixels: Back covers x 300..700, Front x 500..900, both y 900..1100.
struct Overlap : UiWorld {
    // Front is made after Back under the same canvas and is therefore drawn over it. The
    // references are initialised in the order they are declared, so the canvas has to stay first.
    Overlap()
        : canvas(MakeCanvas("Canvas")),
          back(MakeImage("Back", canvas.transform(), {400, 200}, {0, 0})),
          front(MakeImage("Front", canvas.transform(), {400, 200}, {200, 0})) {
        MakeButton(back.gameObject());
        frontButton = &MakeButton(front.gameObject());
    }

    engine::Canvas& canvas;
    engine::Image& back;
    engine::Image& front;
    Button* frontButton = nullptr;
};

TEST(PointerTest, DownAndUpReachTheTopmostTargetOnly) {
    Overlap o;
    // Both images cover x = 600, and only Front hears of it. The lift at (100, 100) is over
    // neither, but still goes to the object that was pressed.
    o.Tap(0, {600, 1000}, {100, 100});
    o.Tap(1, {400, 1000}, {400, 1000});
    o.Tap(2, {950, 1000}, {950, 1000});  // nothing there
    EXPECT_EQ(o.journal,
              (Journal{"Front.down#0@600,1000 from 600,1000", "Front.up#0@100,100 from 600,1000",
                       "Back.down#1@400,1000 from 400,1000", "Back.up#1@400,1000 from 400,1000"}));
}

TEST(PointerTest, TargetsThatCannotBeHitLetThePressThroughAndOthersBlockIt) {
    struct Case {
        std::string name;
        // Applied to a fresh scene before the touch.
        std::function<void(Overlap&)> change;
        // The object expected to get both press and release, or empty when nobody should.
        std::string receiver;
    };
    const std::vector<Case> cases = {
        {"front as it is", [](Overlap&) {}, "Front"},
        {"front inactive", [](Overlap& t) { t.front.gameObject().SetActive(false); }, "Back"},
        {"front not a raycast target", [](Overlap& t) { t.front.raycastTarget(false); }, "Back"},
        {"front image disabled", [](Overlap& t) { t.front.enabled(false); }, "Back"},
        {"front destroyed", [](Overlap& t) { engine::Object::Destroy(t.front.gameObject()); },
         "Back"},
        {"front without a handler blocks",
         [](Overlap& t) { engine::Object::Destroy(*t.frontButton); }, ""},
        {"front's handler disabled blocks", [](Overlap& t) { t.frontButton->enabled(false); }, ""},
        {"front transparent still catches",
         [](Overlap& t) { t.front.color(engine::Color::clear()); }, "Front"},
        {"front scaled flat",
         [](Overlap& t) {
             // With no width left on screen there is no area to hit.
             t.front.transform().localScale({0, 1, 1});
         },
         "Back"},
    };
    for (const Case& c : cases) {
        Overlap fresh;
        c.change(fresh);
        // Objects passed to Destroy are removed while a frame runs, so one frame goes by before
        // the tap.
        fresh.engine->RunFrame();
        fresh.Tap(0, {600, 1000}, {600, 1000});
        const Journal expected = c.receiver.empty()
                                     ? Journal{}
                                     : Journal{c.receiver + ".down#0@600,1000 from 600,1000",
                                               c.receiver + ".up#0@600,1000 from 600,1000"};
        EXPECT_EQ(fresh.journal, expected) << c.name;
    }
}

TEST(PointerTest, HigherSortingOrderCanvasesAreOnTop) {
    Overlap o;
    engine::Canvas& popup = o.MakeCanvas("Popup");
    // The dialog covers the whole screen, so every tap would reach it if only the order of
    // creation counted.
    o.MakeButton(o.MakeImage("Dialog", popup.transform(), {1000, 2000}, {}).gameObject());
    o.canvas.sortingOrder(1);
    o.Tap(0, {600, 1000}, {600, 1000});
    o.canvas.sortingOrder(0);  // equal: the later canvas is drawn last
    o.Tap(0, {600, 1000}, {600, 1000});
    // Each tap adds a press and a release, so entries 0 and 2 are the two presses. The size is
    // asserted first because the lines below index into the journal.
    ASSERT_EQ(o.journal.size(), 4u);
    EXPECT_EQ(o.journal[0].substr(0, 11), "Front.down#");
    EXPECT_EQ(o.journal[2].substr(0, 12), "Dialog.down#");
}

TEST(PointerTest, ParentsHandleForTheirChildrenAndCancelsDropThePress) {
    Overlap o;
    // The icon is hit first but has no handler, so the event goes up to the nearest parent that
    // has one, and the journal names Front.
    engine::Image& icon = o.MakeImage("Icon", o.front.transform(), {50, 50}, {0, 0});
    o.Tap(0, {700, 1000}, {700, 1000});  // Icon is Front's child at Front's centre
    EXPECT_EQ(o.journal, (Journal{"Front.down#0@700,1000 from 700,1000",
                                  "Front.up#0@700,1000 from 700,1000"}));

    o.journal.clear();
    o.driver().TouchDown(3, {700, 1000});
    o.engine->RunFrame();
    o.driver().TouchCancel(3);
    // The second frame would show a release that came late.
    o.engine->RunFrames(2);
    EXPECT_EQ(o.journal, (Journal{"Front.down#3@700,1000 from 700,1000"}));

    // An up handler alone still gets its release.
    o.journal.clear();
    UpOnly& up = icon.gameObject().AddComponent<UpOnly>();
    up.journal = &o.journal;
    // With Front's button gone no press handler is left above the icon, so the press itself leaves
    // no entry. The release still reaches the icon, though the finger lifts far away.
    engine::Object::Destroy(*o.frontButton);
    o.Tap(0, {700, 1000}, {10, 10});
    EXPECT_EQ(o.journal, (Journal{"Icon.up"}));
}

TEST(PointerTest, TwoFingersPressTwoTargetsAndFailingHandlersAreLogged) {
    Overlap o;
    engine::LogCapture log;
    // The press on Front throws. It must cost neither finger 0 its press nor Front its later
    // release, and the message has to end up in the captured log once.
    o.frontButton->onDown = [] { throw std::runtime_error("front broke"); };
    o.driver().TouchDown(0, {400, 1000});
    o.driver().TouchDown(1, {800, 1000});
    o.engine->RunFrame();
    o.driver().TouchUp(1);
    o.engine->RunFrame();
    // The pressed object went inactive before the lift: no release for it.
    o.back.gameObject().SetActive(false);
    o.driver().TouchUp(0);
    o.engine->RunFrame();
    EXPECT_EQ(o.journal,
              (Journal{"Back.down#0@400,1000 from 400,1000", "Front.down#1@800,1000 from 800,1000",
                       "Front.up#1@800,1000 from 800,1000"}));
    EXPECT_EQ(log.messages(engine::LogType::Exception), (std::vector<std::string>{"front broke"}));
}

// Each row sets the range, the rounding and then the value on a new slider, so the limits are
// already in force when the value arrives.
TEST(SliderTest, ValueStaysInsideTheRange) {
    struct Case {
        std::string name;
        float min, max;
        bool whole;
        float set;
        float expected;
    };
    // Rounding comes second to the range: in the last row 0.9 would round to 1, but the result is
    // held at the upper limit 0.8. With the limits reversed, 12 still ends at 10, the larger of
    // the two.
    const std::vector<Case> cases = {
        {"inside", 0, 10, false, 2.5f, 2.5f},
        {"above", 0, 10, false, 12, 10},
        {"below", 2, 10, false, -1, 2},
        {"whole numbers round", 0, 10, true, 2.6f, 3},
        {"reversed range", 10, 0, false, 12, 10},
        {"empty range", 0, 0, false, 3, 0},
        {"no whole number inside", 0.2f, 0.8f, true, 0.9f, 0.8f},
    };
    for (const Case& c : cases) {
        enginetest::TempDir dir;
        engine::Engine engine(enginetest::OptionsIn(dir));
        engine::Slider& slider =
            engine.scene().CreateUIObject("slider").AddComponent<engine::Slider>();
        slider.maxValue(c.max);
        slider.minValue(c.min);
        slider.wholeNumbers(c.whole);
        slider.value(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.name;
        // NaN compares false with everything and could slip through a plain clamp; the slider has
        // to keep its last value instead.
        slider.value(NAN);
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.name << " after NaN";
    }

    enginetest::TempDir dir;
    engine::Engine engine(enginetest::OptionsIn(dir));
    engine::Slider& slider = engine.scene().CreateUIObject("s").AddComponent<engine::Slider>();
    slider.maxValue(10);
    slider.value(7);
    // Lowering the limit pulls 7 down to 5 for good: raising it again doesn't bring the 7 back.
    // The normalised value is then 5 of 10.
    slider.maxValue(5);  // a level with fewer enemies
    EXPECT_EQ(slider.value(), 5.0f);
    slider.maxValue(10);
    EXPECT_EQ(slider.value(), 5.0f);
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.5f);

    engine::Image& image = slider.gameObject().AddComponent<engine::Image>();
    // The fill amount is a share and is held between 0 and 1.
    image.fillAmount(1.5f);
    EXPECT_EQ(image.fillAmount(), 1.0f);
    image.fillAmount(-0.5f);
    EXPECT_EQ(image.fillAmount(), 0.0f);
}

}  // namespace
