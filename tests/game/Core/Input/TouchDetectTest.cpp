// The touch-data entity: phases and positions of the single touch, and swipes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Core/GameCore.h"
#include "Core/Input/InputGroupSystems.h"
#include "Core/Input/JoystickSystems.h"
#include "Core/Input/TouchDetectSystems.h"
#include "Core/Input/UIButtonsInputSystems.h"
#include "game/Core/Input/InputTestSupport.h"

namespace {

using Core::Input::SwipeDirection;
using engine::TouchPhase;
using engine::Vector2;
using inputtest::InputWorld;

// Pins the wiring as well as the data: index 5 is the sixth place among the root systems, and
// inside that group touch detection comes first, then the joystick, then the buttons. The
// dynamic_casts give null when a system has moved, so a reordering fails here.
TEST(TouchDetectTest, TheTouchEntityStandsBeforeTheFirstPassWithoutAPhase) {
    InputWorld w;
    auto* core = w.scene().FindObjectOfType<Core::GameCore>();
    ASSERT_NE(core->systems(), nullptr);
    const auto* group =
        dynamic_cast<const Core::Input::InputGroupSystems*>(core->systems()->children()[5].get());
    ASSERT_NE(group, nullptr) << "place 6";
    ASSERT_EQ(group->children().size(), 3u);
    EXPECT_NE(dynamic_cast<const Core::Input::TouchDetectSystems*>(group->children()[0].get()),
              nullptr);
    EXPECT_NE(dynamic_cast<const Core::Input::JoystickSystems*>(group->children()[1].get()),
              nullptr);
    EXPECT_NE(dynamic_cast<const Core::Input::UIButtonsInputSystems*>(group->children()[2].get()),
              nullptr);

    InputEntity& touch = w.touch();
    EXPECT_TRUE(touch.isTouchData());
    EXPECT_EQ(touch.touchDownPosition().value, Vector2::zero());
    EXPECT_EQ(touch.touchMovePosition().value, Vector2::zero());
    EXPECT_EQ(touch.touchUpPosition().value, Vector2::zero());
    // Passes without a finger on the screen must not invent a phase. An absent phase component is
    // how "no touch yet" is told from Began.
    w.Passes(2);
    EXPECT_FALSE(touch.hasTouchPhase()) << "no touch yet";
    EXPECT_FALSE(touch.hasTouchSwipeDirection());
    // Raising the flag a second time must leave the same entity in place, so a reference taken
    // earlier stays good.
    w.contexts().input().isTouchData(true);
    EXPECT_EQ(w.contexts().input().touchDataEntity(), &touch);
}

// Down, Move and Up each run a pass themselves, so the phase can be read right after the call
// without a separate Pass.
TEST(TouchDetectTest, ATouchRecordsBeganMovedAndEndedWithItsPositions) {
    InputWorld w;
    w.Pass();
    InputEntity& touch = w.touch();

    w.Down({100, 200});
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Began);
    EXPECT_EQ(touch.touchDownPosition().value, (Vector2{100, 200}));
    EXPECT_EQ(touch.touchMovePosition().value, Vector2::zero()) << "not yet seen moving";

    w.Move({150, 260});
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Moved);
    EXPECT_EQ(touch.touchMovePosition().value, (Vector2{150, 260}));

    // A resting finger counts as moving, and its move position is written again.
    touch.ReplaceTouchMovePosition({0, 0});
    // The move position was just overwritten with zero by hand, so finding (150, 260) again proves
    // that this pass wrote it and that it is not left over from the Move.
    w.Pass();
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Moved);
    EXPECT_EQ(touch.touchMovePosition().value, (Vector2{150, 260}));

    // Up takes no position: the lift is recorded where the finger was last seen, and the down
    // position stays for the swipe to be measured from.
    w.Up();
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Ended);
    EXPECT_EQ(touch.touchUpPosition().value, (Vector2{150, 260}));
    EXPECT_EQ(touch.touchDownPosition().value, (Vector2{100, 200}));

    w.Passes(2);
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Ended) << "the last phase stays";
}

// The direction names the side the finger came from, with y growing upwards: 900 to 300 travels
// down the screen and gives Up.
TEST(TouchDetectTest, ATravelOfMoreThanAHundredPixelsIsASwipeNamedAfterWhereItCameFrom) {
    struct Case {
        const char* name;
        Vector2 down;
        Vector2 up;
        std::optional<SwipeDirection> swipe;
    };
    // The limit is strict and applies to the longer axis, not to the distance: (100, 50) is about
    // 112 pixels long and still no swipe. When both axes are equal, as with (200, 200), the
    // horizontal one wins and gives Left. For (120, 250) the vertical one is longer and gives
    // Down.
    const Case cases[] = {
        {"tap", {500, 900}, {500, 900}, std::nullopt},
        {"exactly 100 down", {500, 900}, {500, 800}, std::nullopt},
        {"exactly 100 right, less up", {500, 900}, {600, 950}, std::nullopt},
        {"100.5 down", {500, 900}, {500, 799.5f}, SwipeDirection::Up},
        {"100.5 left", {500, 900}, {399.5f, 900}, SwipeDirection::Right},
        {"down the screen", {500, 900}, {500, 300}, SwipeDirection::Up},
        {"up the screen", {500, 300}, {500, 900}, SwipeDirection::Down},
        {"to the right", {200, 500}, {800, 500}, SwipeDirection::Left},
        {"to the left", {800, 500}, {200, 500}, SwipeDirection::Right},
        {"diagonal tie", {300, 300}, {500, 500}, SwipeDirection::Left},
        {"mostly vertical", {300, 300}, {420, 550}, SwipeDirection::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputWorld w;
        w.Pass();
        w.Down(c.down);
        // The tap goes straight from Began to Ended, so that path is covered without a Moved phase
        // between them.
        if (c.up != c.down)
            w.Move(c.up);
        w.Up();
        InputEntity& touch = w.touch();
        ASSERT_EQ(touch.touchPhase().value, TouchPhase::Ended);
        // Fatal on purpose: the value is read below only when the component is known to be there.
        ASSERT_EQ(touch.hasTouchSwipeDirection(), c.swipe.has_value());
        if (c.swipe) {
            EXPECT_EQ(touch.touchSwipeDirection().value, *c.swipe);
        }
    }
}

// The first touch travels 600 down and gives Up. The second travels only 50 to the right, and it
// must neither clear that result nor replace it with Left.
TEST(TouchDetectTest, ATouchTooShortForASwipeKeepsTheLastSwipe) {
    InputWorld w;
    w.Pass();
    w.Down({500, 900});
    w.Move({500, 300});
    w.Up();
    w.Down({100, 100});
    w.Move({150, 100});
    w.Up();
    EXPECT_EQ(w.touch().touchSwipeDirection().value, SwipeDirection::Up);
}

TEST(TouchDetectTest, TwoFingersRecordNothingAndALoneSecondFingerSwipesFromTheFirstsDown) {
    InputWorld w;
    w.Pass();
    InputEntity& touch = w.touch();
    w.Down({100, 100}, 0);
    w.Move({120, 100}, 0);
    // From here two touches are down, so the moves of both fingers leave the phase and the
    // position from the time of the single finger, (120, 100).
    w.Down({150, 700}, 1);
    w.Move({130, 100}, 0);
    w.Move({160, 720}, 1);
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Moved);
    EXPECT_EQ(touch.touchMovePosition().value, (Vector2{120, 100})) << "nothing recorded";

    // The first finger leaves while the second stays: still two touches in that frame.
    w.Up(0);
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Moved);
    // Only in this pass is the second finger the single touch. It is taken up as Moved, without a
    // new Began.
    w.Pass();
    EXPECT_EQ(touch.touchMovePosition().value, (Vector2{160, 720})) << "the second, alone";
    w.Up(1);
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Ended);
    EXPECT_EQ(touch.touchDownPosition().value, (Vector2{100, 100}))
        << "the second finger's Began was never recorded";
    // Measured from the first finger's down (100, 100) to the second's last place (160, 720): 60
    // across and 620 up, so the finger came from below.
    EXPECT_EQ(touch.touchSwipeDirection().value, SwipeDirection::Down);

    // Both lifted in one frame: no Ended.
    w.Down({100, 100}, 0);
    w.Move({110, 100}, 0);
    w.Down({500, 500}, 1);
    // The driver is called directly because w.Up runs a pass after each lift. This way both lifts
    // fall into the same pass, and the next one sees no touch at all.
    w.driver().TouchUp(0);
    w.driver().TouchUp(1);
    w.Pass();
    w.Pass();
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Moved);
}

// The travel of 600 would be a swipe if the finger were lifted. A cancel brings no Ended, so the
// up position keeps its initial zero and no direction is added.
TEST(TouchDetectTest, ACancelledTouchKeepsMovedAndMakesNoSwipe) {
    InputWorld w;
    w.Pass();
    w.Down({500, 900});
    w.Move({500, 300});
    w.Cancel();
    w.Pass();
    InputEntity& touch = w.touch();
    EXPECT_EQ(touch.touchPhase().value, TouchPhase::Moved);
    EXPECT_EQ(touch.touchUpPosition().value, Vector2::zero());
    EXPECT_FALSE(touch.hasTouchSwipeDirection());
}

}  // namespace
