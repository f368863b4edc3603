// The on-screen joystick through the real input path: its entity, showing under the finger,
// following it, snapping, the dynamic background, waking at the game start, and content it
// refuses.
//
// The scenes put the view on a canvas of scale factor 2 (1080 x 1920 pixels, 540 x 960
// units) with an off-centre pivot, and a 100 x 100 unit background: the input is the
// finger's offset from the background's centre divided by 100 pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Core/UI/UICamera.h"
#include "engine/Object.h"
#include "game/Core/Input/InputTestSupport.h"

namespace {

using Core::Input::AxisOptions;
using engine::Vector2;
using inputtest::ErrorsAbout;
using inputtest::InputWorld;
using inputtest::JoystickSetup;
using inputtest::SceneSetup;

// Checks x and y separately against an absolute tolerance, for values that have gone through
// rounding such as a camera projection. Elsewhere the tests compare floats exactly on purpose.
void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Runs a function in its Update, which comes before the root behaviour's pass.
class Probe : public engine::Behaviour {
public:
    std::function<void()> onUpdate;

protected:
    void Update() override {
        // An empty function object throws when it is called, so a probe whose action has not been
        // set yet must skip it.
        if (onUpdate)
            onUpdate();
    }
};

// Starts from the default scene, whose joystick is always present, so the dereference is valid and
// each test names just the settings it changes. The start button stays in the scene, which the
// start-up helpers need.
SceneSetup WithJoystick(const std::function<void(JoystickSetup&)>& change) {
    SceneSetup setup;
    change(*setup.joystick);
    return setup;
}

TEST(JoystickTest, InitialisationMakesTheJoystickEntityWithItsFirstValues) {
    for (const bool isDynamic : {false, true}) {
        SCOPED_TRACE(isDynamic ? "dynamic" : "floating");
        // These locals are captured by reference in the probe and are declared before the world,
        // so they outlive it.
        std::vector<float> axesBeforeThePass;
        Vector2 handleBeforeThePass;
        InputWorld* world = nullptr;
        InputWorld w(WithJoystick([&](JoystickSetup& j) {
                         j.isDynamic = isDynamic;
                         j.handleRange = 0.75f;
                         j.deadZone = 0.2f;
                         j.moveThreshold = 1.5f;
                         j.axisOptions = AxisOptions::Vertical;
                         j.snapY = true;
                     }),
                     [&](engine::Scene& scene) {
                         scene.CreateGameObject("Probe").AddComponent<Probe>().onUpdate = [&] {
                             // The probe is created while the world is still being constructed, so
                             // it reaches the world through a pointer that stays null until
                             // construction is over. The second condition keeps the first sample:
                             // later frames would overwrite the starting values with the ones the
                             // pass has produced.
                             GameEntity* j = world != nullptr ? world->joystick() : nullptr;
                             if (j == nullptr || !axesBeforeThePass.empty())
                                 return;
                             axesBeforeThePass = {j->joystickHorizontalAxis().value,
                                                  j->joystickVerticalAxis().value};
                             handleBeforeThePass = j->joystickHandleAnchoredPosition().value;
                         };
                     });
        world = &w;
        w.Pass();
        // The entity starts with both axes at 0.5, and one pass later they are 0. Only a sample
        // taken between the entity's creation and the first pass can see the starting values.
        EXPECT_EQ(axesBeforeThePass, (std::vector<float>{0.5f, 0.5f}));
        EXPECT_EQ(handleBeforeThePass, (Vector2{1, 1}));

        GameEntity* j = w.joystick();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->isJoystickFloatingType(), !isDynamic);
        EXPECT_EQ(j->isJoystickDynamicType(), isDynamic);
        EXPECT_EQ(j->joystickHandleRange().value, 0.75f);
        EXPECT_EQ(j->joystickDeadZone().value, 0.2f);
        EXPECT_EQ(j->joystickMoveThreshold().value, 1.5f);
        EXPECT_EQ(j->joystickAxisOptions().value, AxisOptions::Vertical);
        EXPECT_FALSE(j->joystickSnapX().value);
        EXPECT_TRUE(j->joystickSnapY().value);
        EXPECT_EQ(j->joystickBaseRect().value.get(), w.view);
        EXPECT_EQ(j->joystickCanvas().value.get(), w.canvas);
        EXPECT_EQ(j->joystickBackground().value.get(), w.background);
        EXPECT_EQ(j->joystickHandle().value.get(), w.handle);
        // The camera component is present even when its value is null, so having no camera is a
        // stored state and not a missing component.
        ASSERT_TRUE(j->hasJoystickCamera());
        EXPECT_EQ(j->joystickCamera().value.get(), nullptr) << "no UICamera in the scene";
        EXPECT_FALSE(j->isJoystickActive());
        // The entity gets no background position at creation; a position appears once the joystick
        // has been shown.
        EXPECT_FALSE(j->hasJoystickBackgroundAnchoredPosition());
        EXPECT_FALSE(j->isGameLevelCleanup());
        EXPECT_EQ(j->transform().value.get(), w.view);

        // The first pass: the view applied the display components, the axes followed the input.
        EXPECT_EQ(j->joystickHorizontalAxis().value, 0.0f);
        EXPECT_EQ(j->joystickVerticalAxis().value, 0.0f);
        EXPECT_EQ(j->joystickDirection().value, Vector2::zero());
        // The handle keeps its starting position of (1, 1) through this pass, because nothing has
        // been touched. It goes to zero when a finger first shows the joystick.
        EXPECT_EQ(w.handle->anchoredPosition(), (Vector2{1, 1}));
        EXPECT_FALSE(w.background->gameObject().activeSelf());
        EXPECT_FALSE(w.handle->gameObject().activeSelf());
        // The template writes a pivot of (0, 0) for the background, and for the handle a pivot of
        // (0, 1) with anchors stretched from (0, 0) to (1, 1). The centred values here therefore
        // come from the joystick's own set-up and not from the scene text.
        EXPECT_EQ(w.background->pivot(), (Vector2{0.5f, 0.5f}));
        EXPECT_EQ(w.background->anchorMax(), (Vector2{0.2f, 0.3f})) << "anchors kept";
        EXPECT_EQ(w.handle->anchorMin(), (Vector2{0.5f, 0.5f}));
        EXPECT_EQ(w.handle->anchorMax(), (Vector2{0.5f, 0.5f}));
        EXPECT_EQ(w.handle->pivot(), (Vector2{0.5f, 0.5f}));
        // Comparing the whole list also fixes the count: the missing camera is reported once, not
        // once for each use.
        EXPECT_EQ(ErrorsAbout(w.log, "Joystick 'Joystick'"),
                  (std::vector<std::string>{"Joystick 'Joystick': the scene has no UICamera; "
                                            "screen points are used as they are"}));
    }
}

TEST(JoystickTest, TheJoystickShowsUnderTheFingerFollowsItAndHidesOnTheLift) {
    InputWorld w;
    w.StartGameAndWakeJoystick();
    GameEntity& j = *w.joystick();
    ASSERT_TRUE(j.isJoystickActive());

    w.Down({300, 400});
    EXPECT_TRUE(w.background->gameObject().activeSelf());
    // The handle is a child of the background, so its own active flag would not prove that it is
    // visible. This check needs the parent to be active too.
    EXPECT_TRUE(w.handle->gameObject().activeInHierarchy());
    // Local (-120, -280) in the view, less the anchor's offset (80, 180), plus the pivot's
    // (100, 450).
    EXPECT_EQ(j.joystickBackgroundAnchoredPosition().value, (Vector2{-100, -10}));
    EXPECT_EQ(w.background->anchoredPosition(), (Vector2{-100, -10}));
    EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{300, 400}));
    EXPECT_EQ(w.handle->anchoredPosition(), Vector2::zero());
    EXPECT_EQ(j.joystickInput().value, Vector2::zero());

    struct Step {
        const char* name;
        Vector2 finger;
        Vector2 input;
        Vector2 handle;  // radius 50 units, handle range 1
    };
    // The next float above 310 gives an input just over 0.1, while 310 itself gives (310 - 300) /
    // 100, which equals the dead zone and counts as inside it. The expected values repeat the same
    // float arithmetic, so exact comparison works.
    const float justOutside = std::nextafter(310.0f, 400.0f);
    const Step steps[] = {
        {"half way right", {350, 400}, {0.5f, 0}, {25, 0}},
        {"half way down", {300, 350}, {0, -0.5f}, {0, -25}},
        {"past the edge", {500, 400}, {1, 0}, {50, 0}},
        {"inside the dead zone", {305, 400}, {0, 0}, {0, 0}},
        {"on the dead zone", {310, 400}, {0, 0}, {0, 0}},
        {"just outside it",
         {justOutside, 400},
         {(justOutside - 300) / 100, 0},
         {(justOutside - 300) / 100 * 50, 0}},
    };
    // All steps belong to one touch, and each is measured from the same fixed centre at (300,
    // 400). The dead zone steps follow a full deflection, so they also show that the input falls
    // back to zero and does not keep its last value.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        w.Move(s.finger);
        EXPECT_EQ(j.joystickInput().value, s.input);
        EXPECT_EQ(j.joystickDirection().value, s.input) << "in the same pass";
        EXPECT_EQ(w.handle->anchoredPosition(), s.handle);
        EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{300, 400})) << "a floating joystick stays";
    }

    // Deflects the joystick to (0.5, 0) first, so that the zeros below can only come from the
    // lift.
    w.Move({350, 400});
    w.Up();
    EXPECT_FALSE(w.background->gameObject().activeSelf());
    EXPECT_FALSE(w.handle->gameObject().activeSelf());
    EXPECT_EQ(j.joystickInput().value, Vector2::zero());
    EXPECT_EQ(j.joystickHorizontalAxis().value, 0.0f);
    EXPECT_EQ(j.joystickVerticalAxis().value, 0.0f);
    EXPECT_EQ(j.joystickDirection().value, Vector2::zero());
    EXPECT_EQ(w.handle->anchoredPosition(), Vector2::zero());
}

TEST(JoystickTest, AxisOptionsSnappingAndHandleRangeShapeTheDirection) {
    struct Case {
        const char* name;
        std::function<void(JoystickSetup&)> settings;
        Vector2 offset;  // pixels from the background's centre
        Vector2 direction;
        // In canvas units, from the input before snapping: input x 50 x handle range. An offset of
        // (60, 50) pixels gives an input of (0.6, 0.5) and a handle at (30, 25), although the
        // snapped direction is (1, 1).
        Vector2 handle;
    };
    const auto snapBoth = [](JoystickSetup& j) { j.snapX = j.snapY = true; };
    const Case cases[] = {
        {"snapped at about 50 degrees", snapBoth, {60, 50}, {1, 1}, {30, 25}},
        {"snapped at about 77 degrees", snapBoth, {90, 20}, {1, 0}, {45, 10}},
        {"snapped at about 174 degrees", snapBoth, {10, -90}, {0, -1}, {5, -45}},
        {"snapped on the x axis", snapBoth, {30, 0}, {1, 0}, {15, 0}},
        {"horizontal drops a finger straight above",
         [](JoystickSetup& j) { j.axisOptions = AxisOptions::Horizontal; },
         {0, 50},
         {0, 0},
         {0, 0}},
        {"horizontal keeps x",
         [](JoystickSetup& j) { j.axisOptions = AxisOptions::Horizontal; },
         {40, 50},
         {0.4f, 0},
         {20, 0}},
        {"vertical snaps without the angle",
         [](JoystickSetup& j) {
             // The offset (80, 30) lies about 69 degrees from up. With both axes enabled that is
             // close enough to the x axis to clear y; with vertical options y still snaps to 1.
             // The handle shows the unsnapped 0.3 x 50 = 15.
             j.axisOptions = AxisOptions::Vertical;
             j.snapY = true;
         },
         {80, 30},
         {0, 1},
         {0, 15}},
        {"half the handle range",
         [](JoystickSetup& j) { j.handleRange = 0.5f; },
         {50, 0},
         {0.5f, 0},
         {12.5f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings are read from the scene when the joystick is made, so each case needs a
        // world of its own.
        InputWorld w(WithJoystick(c.settings));
        w.StartGameAndWakeJoystick();
        w.Down({300, 400});
        w.Move(Vector2{300, 400} + c.offset);
        GameEntity& j = *w.joystick();
        EXPECT_EQ(j.joystickDirection().value, c.direction);
        EXPECT_EQ(j.joystickHorizontalAxis().value, c.direction.x);
        EXPECT_EQ(j.joystickVerticalAxis().value, c.direction.y);
        // The handle's position takes further multiplications, such as 0.9 x 50, so it is compared
        // with a tolerance while the direction is compared exactly.
        ExpectNear(w.handle->anchoredPosition(), c.handle);
    }
}

TEST(JoystickTest, ADynamicJoystickDragsItsBackgroundPastTheThreshold) {
    for (const bool isDynamic : {false, true}) {
        SCOPED_TRACE(isDynamic ? "dynamic" : "floating");
        InputWorld w(WithJoystick([&](JoystickSetup& j) { j.isDynamic = isDynamic; }));
        w.StartGameAndWakeJoystick();
        GameEntity& j = *w.joystick();
        w.Down({300, 400});

        // Raw input (2, 0): one unit past the threshold of 1, so one radius (50 units).
        w.Move({500, 400});
        EXPECT_EQ(j.joystickInput().value, (Vector2{1, 0})) << "measured from the old centre";
        EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{isDynamic ? 400.0f : 300.0f, 400}));
        EXPECT_EQ(j.joystickBackgroundAnchoredPosition().value, (Vector2{-100, -10}))
            << "moved straight on the rectangle";

        // Raw input exactly 1 from the new centre: not past the threshold.
        w.Pass();
        EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{isDynamic ? 400.0f : 300.0f, 400}));

        // The dynamic background is now centred on 400, so the raw input is (700 - 400) / 100 = 3.
        // That is two past the threshold, which moves it two radii, or 200 pixels, to 600. The
        // floating one stays at 300 and its raw input of 4 is cut to 1.
        w.Move({700, 400});
        EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{isDynamic ? 600.0f : 300.0f, 400}));
        EXPECT_EQ(j.joystickDirection().value, (Vector2{1, 0}));
    }
}

TEST(JoystickTest, TheJoystickWakesInThePassAfterTheGameStarts) {
    InputWorld w;
    w.Pass();
    GameEntity& j = *w.joystick();

    // Before the first game start a touch shows nothing and steers nothing.
    w.Down({300, 400});
    // This position stays recorded after the lift. The tap on the start button below has a down
    // and an up but no move, so (380, 420) is still the last move when the joystick wakes.
    w.Move({380, 420});
    EXPECT_FALSE(w.background->gameObject().activeSelf());
    EXPECT_EQ(j.joystickDirection().value, Vector2::zero());
    w.Up();
    EXPECT_EQ(j.joystickInput().value, Vector2::zero());

    // The start button's lift raises the Game transition in pass N.
    w.Tap(w.ButtonCentre(0));
    EXPECT_FALSE(j.isJoystickActive());

    // Pass N + 1: the transition is seen after this pass's touch steps. A finger going down
    // now is picked up as one that was down at the start: at the last move position recorded.
    w.Down({600, 700});
    EXPECT_TRUE(j.isJoystickActive());
    EXPECT_TRUE(w.background->gameObject().activeSelf());
    EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{380, 420}));
    w.Up();

    // From pass N + 2 on it appears under the finger.
    w.Down({600, 700});
    EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{600, 700}));
    w.Move({650, 700});
    EXPECT_EQ(j.joystickDirection().value, (Vector2{0.5f, 0}));
    w.Up();

    // A second game start changes nothing.
    w.Tap(w.ButtonCentre(0));
    w.Pass();
    EXPECT_TRUE(j.isJoystickActive());
    // The finger has been lifted before the second transition is seen, so the joystick stays awake
    // with its background hidden.
    EXPECT_FALSE(w.background->gameObject().activeSelf());
}

TEST(JoystickTest, AtTheFirstStartWithoutAnyMoveTheJoystickShowsAtTheScreensCorner) {
    InputWorld w;
    // Uses the helper without the extra pass, so the next touch falls in the pass that wakes the
    // joystick. No move has been sent yet, so the recorded move position is still zero, and the
    // background goes there and not to (600, 700).
    w.StartGame();
    w.Down({600, 700});
    EXPECT_TRUE(w.background->gameObject().activeSelf());
    EXPECT_EQ(w.BackgroundOnScreen(), Vector2::zero());
}

TEST(JoystickTest, AFingerAlreadyDownWhenTheGameStartsShowsTheJoystickWhereItIs) {
    SceneSetup setup;
    // Reacting to the press raises the transition while the finger is still down. With the default
    // reaction the start would need a lift, and no finger would be held when the joystick wakes.
    setup.buttons[0].reactOn = Core::UI::UIButton::ActionType::PointerDown;
    InputWorld w(setup);
    w.Passes(2);
    GameEntity& j = *w.joystick();

    w.Down(w.ButtonCentre(0));  // pass N: the press raises the Game transition
    EXPECT_FALSE(w.background->gameObject().activeSelf());

    // The touch steps run before the transition is seen, so this move is already recorded when the
    // joystick wakes. That is why it appears at (300, 400) and not at the button.
    w.Move({300, 400});  // pass N + 1
    EXPECT_TRUE(w.background->gameObject().activeSelf());
    EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{300, 400}));
    // The background is centred on the finger, so the offset is zero even though the finger has
    // travelled from the button. Later moves are measured from this new centre.
    EXPECT_EQ(j.joystickInput().value, Vector2::zero());
    EXPECT_EQ(w.handle->anchoredPosition(), Vector2::zero());
    EXPECT_TRUE(j.isJoystickActive());

    w.Move({350, 400});
    EXPECT_EQ(j.joystickDirection().value, (Vector2{0.5f, 0}));
}

TEST(JoystickTest, APointThatCannotReachTheViewsPlanePutsTheBackgroundAtZero) {
    InputWorld w;
    // Seen edge on: the screen's lines run along the view's plane.
    w.view->localRotation(engine::Quaternion::Euler(0, 90, 0));
    w.StartGameAndWakeJoystick();
    w.Down({300, 400});
    // The position component is still set, with zero as its fallback, so the background is shown
    // at its anchor and the touch is not dropped.
    EXPECT_EQ(w.joystick()->joystickBackgroundAnchoredPosition().value, Vector2::zero());
    EXPECT_EQ(w.background->anchoredPosition(), Vector2::zero());
    EXPECT_TRUE(w.background->gameObject().activeSelf());
}

TEST(JoystickTest, WithoutAUsableUICameraScreenPointsAreUsedAsTheyAre) {
    struct Case {
        const char* name;
        bool uiCamera;
        std::string error;
    };
    const Case cases[] = {
        {"none", false,
         "Joystick 'Joystick': the scene has no UICamera; screen points are used as they are"},
        {"one without a camera", true,
         "Joystick 'Joystick': UICamera 'Eye' has no camera; screen points are used as they are"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w({}, [&](engine::Scene& scene) {
            if (c.uiCamera)
                scene.CreateGameObject("Eye").AddComponent<Core::UI::UICamera>();
        });
        w.StartGameAndWakeJoystick();
        // Several passes have run by now, so a single entry shows that the error is not repeated
        // for each frame. The filter is the bare word, which would also catch any other joystick
        // error.
        EXPECT_EQ(ErrorsAbout(w.log, "Joystick"), (std::vector<std::string>{c.error}));
        w.Down({300, 400});
        w.Move({350, 400});
        EXPECT_EQ(w.BackgroundOnScreen(), (Vector2{300, 400}));
        EXPECT_EQ(w.joystick()->joystickDirection().value, (Vector2{0.5f, 0}));
    }
}

TEST(JoystickTest, OnACameraCanvasPointsGoThroughTheUICamera) {
    engine::Camera* eye = nullptr;
    InputWorld w({}, [&](engine::Scene& scene) {
        engine::GameObject& object = scene.CreateGameObject("UICamera");
        // The camera is moved and turned away from the default pose, so screen points used without
        // going through it would land in the wrong place.
        object.transform().SetPositionAndRotation({5, -3, -20},
                                                  engine::Quaternion::Euler(10, 20, 0));
        eye = &object.AddComponent<engine::Camera>();
        object.AddComponent<Core::UI::UICamera>();
    });
    w.canvas->renderMode(engine::RenderMode::ScreenSpaceCamera);
    w.canvas->worldCamera(eye);
    // The world's helpers project through this camera. It must be set before the start-up call,
    // which uses it to find where to tap the start button.
    w.camera = eye;
    w.StartGameAndWakeJoystick();
    GameEntity& j = *w.joystick();
    EXPECT_EQ(j.joystickCamera().value.get(), eye);
    EXPECT_TRUE(ErrorsAbout(w.log, "Joystick").empty());

    w.Down({300, 400});
    ExpectNear(w.BackgroundOnScreen(), {300, 400}, 1e-2f);
    w.Move({350, 400});
    ExpectNear(j.joystickInput().value, {0.5f, 0}, 1e-3f);
    w.Move({300, 300});
    ExpectNear(j.joystickInput().value, {0, -1}, 1e-3f);
}

TEST(JoystickTest, ContentThatWouldBreakTheJoystickIsRefusedAtTheStart) {
    struct Case {
        const char* name;
        std::function<void(JoystickSetup&)> change;
        std::string error;
    };
    const Case cases[] = {
        {"no width",
         [](JoystickSetup& j) {
             // One zero side is enough for a refusal. The finger's offset is divided by half the
             // background's size, so a zero side would leave that axis without a usable scale.
             j.backgroundSize = {0, 100};
         },
         "Joystick 'Joystick': the background has no size (0 x 100); the joystick is not made"},
        {"no height",
         [](JoystickSetup& j) {
             j.backgroundSize = {100, 0};
         },
         "Joystick 'Joystick': the background has no size (100 x 0); the joystick is not made"},
        {"no background", [](JoystickSetup& j) { j.withBackground = false; },
         "Joystick 'Joystick': no background; the joystick is not made"},
        {"no handle", [](JoystickSetup& j) { j.withHandle = false; },
         "Joystick 'Joystick': no handle; the joystick is not made"},
        {"no canvas", [](JoystickSetup& j) { j.underCanvas = false; },
         "Joystick 'Joystick': not under a canvas; the joystick is not made"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w(WithJoystick(c.change));
        w.StartGameAndWakeJoystick();
        w.Down({300, 400});
        w.Move({350, 400});
        w.Up();
        // The scene has no UICamera either, yet the refusal is the only error, so a refused
        // joystick does not report its missing camera as well.
        EXPECT_EQ(ErrorsAbout(w.log, "Joystick"), (std::vector<std::string>{c.error}));
        EXPECT_EQ(w.joystick(), nullptr);
        EXPECT_TRUE(w.log.messages(engine::LogType::Exception).empty());
    }
}

TEST(JoystickTest, ACanvasScaleFactorOfZeroInTheFileIsTakenAsOne) {
    SceneSetup setup;
    setup.scaleFactor = 0;
    InputWorld w(setup);
    EXPECT_EQ(w.canvas->scaleFactor(), 1.0f);
    w.StartGameAndWakeJoystick();
    w.Down({300, 400});
    // At scale 1 the offset of 25 pixels gives 25 / 50 = 0.5. At the usual scale of 2 the same
    // move would give 0.25.
    w.Move({325, 400});  // radius 50 units, 50 pixels
    EXPECT_EQ(w.joystick()->joystickDirection().value, (Vector2{0.5f, 0}));
}

TEST(JoystickTest, AViewDestroyedBeforeItsEntityIsNoLongerCalled) {
    InputWorld w;
    w.StartGameAndWakeJoystick();
    // The entity outlives its view, so this reference is still valid after the view's object is
    // destroyed.
    GameEntity& j = *w.joystick();
    engine::Object::Destroy(w.view->gameObject());
    w.Pass();
    // The view's listeners must be gone from the entity; otherwise the touch below would call into
    // a destroyed object when the background is shown or the handle moves.
    EXPECT_FALSE(j.hasJoystickHandleAnchoredPositionListener());
    EXPECT_FALSE(j.hasJoystickBackgroundSetActiveListener());

    w.Down({300, 400});
    w.Move({350, 400});
    w.Up();
    EXPECT_TRUE(w.log.messages(engine::LogType::Exception).empty());
    EXPECT_EQ(j.joystickInput().value, Vector2::zero());
}

}  // namespace
