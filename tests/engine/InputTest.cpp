/*
 * Feeds raw finger and key events to the engine's input driver and checks what the static Input
 * queries show in the following frames. Driver calls made between two frames take effect at the
 * next RunFrame, so the tests queue events, run a frame and then read. Most touch tests are tables
 * of frames played in order on one engine, where each row starts from the state the row before
 * left behind. The rest call the driver directly, down to the case where no engine exists.
 */
#include "engine/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/EngineError.h"
#include "engine/InputDriver.h"

namespace {

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public ::testing::Test {
protected:
    // Shortcut for raw events; what is sent through it shows in Input only after the next
    // RunFrame.
    engine::InputDriver& driver() { return engine_.input(); }

    // Declared before engine_ because the engine's initializer takes its options from this
    // directory, and members are destroyed in reverse order, so the directory also outlives the
    // engine.
    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::OptionsIn(dir_)};
};

struct Seen {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
    // Change from the position shown in the frame before: going from {100, 200} to {130, 190}
    // gives {30, -10}. A finger that just went down has {0, 0}.
    Vector2 delta;
};

struct FrameCase {
    std::string name;
    std::function<void(engine::InputDriver&)> between;  // driver calls before the frame
    std::vector<Seen> touches;                          // what the frame shows, in order
};

// Compares by index, so the order of the touches is checked as well as their values.
void ExpectTouches(const std::vector<Seen>& expected, const std::string& where) {
    // A failed ASSERT leaves only this helper, not the test: it keeps the loop from indexing past
    // the expected list, while RunScript goes on with its next frame.
    ASSERT_EQ(Input::touchCount(), static_cast<int>(expected.size())) << where;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const engine::Touch touch = Input::GetTouch(i);
        const Seen& want = expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(touch.fingerId, want.fingerId) << where << " touch " << i;
        EXPECT_EQ(touch.phase, want.phase) << where << " touch " << i;
        EXPECT_EQ(touch.position, want.position) << where << " touch " << i;
        EXPECT_EQ(touch.deltaPosition, want.delta) << where << " touch " << i;
    }
}

// Plays the rows on one engine without resetting it. Swapping or dropping a row changes what the
// later ones should see.
void RunScript(engine::Engine& engine, const std::vector<FrameCase>& frames) {
    for (const FrameCase& frame : frames) {
        // Rows with nullptr stand for a frame without events; calling an empty std::function would
        // throw.
        if (frame.between) {
            frame.between(engine.input());
        }
        engine.RunFrame();
        ExpectTouches(frame.touches, frame.name);
    }
}

TEST_F(InputTest, OneFingerGoesThroughBeganMovedStationaryAndEndedFrameByFrame) {
    const std::vector<FrameCase> frames = {
        {"nothing yet", nullptr, {}},
        {"down",
         [](auto& d) {
             // Finger 7 is read back as touch 0: the id names the finger, the index only its place
             // in this frame's list.
             d.TouchDown(7, {100, 200});
         },
         {{7, TouchPhase::Began, {100, 200}, {0, 0}}}},
        {"resting", nullptr, {{7, TouchPhase::Stationary, {100, 200}, {0, 0}}}},
        {"two moves in one frame add up",
         [](auto& d) {
             // Only the last position counts: the finger goes from {100, 200} by way of {110, 200}
             // to {130, 190}, and the frame reports the whole way as {30, -10}.
             d.TouchMove(7, {110, 200});
             d.TouchMove(7, {130, 190});
         },
         {{7, TouchPhase::Moved, {130, 190}, {30, -10}}}},
        {"moved back where it was is no movement",
         [](auto& d) {
             // The phase comes from the net change over the frame, so a move out and back leaves
             // the finger Stationary with no delta.
             d.TouchMove(7, {140, 190});
             d.TouchMove(7, {130, 190});
         },
         {{7, TouchPhase::Stationary, {130, 190}, {0, 0}}}},
        {"a lift still counts in its frame",
         [](auto& d) {
             // The move and the lift share a frame, and Ended carries the new position with its
             // delta of 150 - 130 = 20.
             d.TouchMove(7, {150, 190});
             d.TouchUp(7);
         },
         {{7, TouchPhase::Ended, {150, 190}, {20, 0}}}},
        {"gone after", nullptr, {}},
    };
    RunScript(engine_, frames);
}

TEST_F(InputTest, TwoFingersKeepTheOrderTheyWentDownIn) {
    const std::vector<FrameCase> frames = {
        {"first",
         [](auto& d) {
             d.TouchDown(3, {10, 10});
         },
         {{3, TouchPhase::Began, {10, 10}, {0, 0}}}},
        {"second joins",
         [](auto& d) {
             // Finger 1 has the lower id but went down later, so it is listed after finger 3.
             // Sorting by id would swap the two.
             d.TouchDown(1, {500, 500});
             d.TouchMove(3, {20, 10});
         },
         {{3, TouchPhase::Moved, {20, 10}, {10, 0}}, {1, TouchPhase::Began, {500, 500}, {0, 0}}}},
        {"first lifts",
         [](auto& d) { d.TouchUp(3); },
         {{3, TouchPhase::Ended, {20, 10}, {0, 0}},
          {1, TouchPhase::Stationary, {500, 500}, {0, 0}}}},
        {"second is touch 0 now",
         [](auto& d) { d.TouchCancel(1); },
         {{1, TouchPhase::Canceled, {500, 500}, {0, 0}}}},
        {"none", nullptr, {}},
    };
    RunScript(engine_, frames);
}

TEST_F(InputTest, ATapBetweenTwoFramesShowsBothItsBeganAndItsEndedFrame) {
    const std::vector<FrameCase> frames = {
        {"down of the tap",
         [](auto& d) {
             // Four events arrive at once but take three frames to show. Began keeps the first
             // position {5, 5}, the move to {9, 5} is held back and shown with the lift as a delta
             // of 4, and the new press waits until the old touch has ended.
             d.TouchDown(0, {5, 5});
             d.TouchMove(0, {9, 5});
             d.TouchUp(0);
             d.TouchDown(0, {50, 50});  // the same finger again, at once
         },
         {{0, TouchPhase::Began, {5, 5}, {0, 0}}}},
        {"its move and lift", nullptr, {{0, TouchPhase::Ended, {9, 5}, {4, 0}}}},
        {"the next tap", nullptr, {{0, TouchPhase::Began, {50, 50}, {0, 0}}}},
    };
    RunScript(engine_, frames);
}

TEST_F(InputTest, MouseButtonZeroAndPointerMirrorTheFirstFinger) {
    // Expected state of button 0 in one frame. Press and release are each true for a single frame,
    // held from the press until the frame before the release.
    struct Pointer {
        bool down, held, up;
        Vector2 position;
    };
    const std::vector<std::pair<std::function<void(engine::InputDriver&)>, Pointer>> frames = {
        {[](auto& d) {
             d.TouchDown(4, {100, 100});
         },
         {true, true, false, {100, 100}}},
        {[](auto& d) {
             d.TouchMove(4, {120, 100});
         },
         {false, true, false, {120, 100}}},
        // A second finger neither presses again nor moves the pointer.
        {[](auto& d) {
             d.TouchDown(5, {900, 900});
         },
         {false, true, false, {120, 100}}},
        {[](auto& d) { d.TouchUp(4); }, {false, false, true, {120, 100}}},
        // The finger left down is touch 0 now, but it never pressed the button.
        {[](auto& d) {
             // Touch 0 moves the pointer even when it does not hold the button, so position and
             // button state follow different rules here.
             d.TouchMove(5, {800, 900});
         },
         {false, false, false, {800, 900}}},
        {[](auto& d) { d.TouchUp(5); }, {false, false, false, {800, 900}}},
        // The position stays after the last lift.
        {nullptr, {false, false, false, {800, 900}}},
        {[](auto& d) {
             d.TouchDown(6, {1, 2});
         },
         {true, true, false, {1, 2}}},
        // A cancel releases the button like a lift.
        {[](auto& d) { d.TouchCancel(6); }, {false, false, true, {1, 2}}},
        {nullptr, {false, false, false, {1, 2}}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].first) {
            frames[i].first(driver());
        }
        engine_.RunFrame();
        const Pointer& want = frames[i].second;
        EXPECT_EQ(Input::GetMouseButtonDown(0), want.down) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButton(0), want.held) << "frame " << i;
        EXPECT_EQ(Input::GetMouseButtonUp(0), want.up) << "frame " << i;
        // The pointer is a Vector3 whose z stays 0.
        EXPECT_EQ(Input::mousePosition(), (engine::Vector3{want.position.x, want.position.y, 0}))
            << "frame " << i;
        // Touches drive button 0 alone; buttons 1 and 2 can be asked about but read as not
        // pressed.
        EXPECT_FALSE(Input::GetMouseButton(1) || Input::GetMouseButtonDown(2)) << "frame " << i;
    }
    // 3 and -1 lie just outside the buttons 0 to 2 and throw, where an unused button inside the
    // range gives false.
    EXPECT_THROW(Input::GetMouseButton(3), engine::EngineError);
    EXPECT_THROW(Input::GetMouseButtonDown(-1), engine::EngineError);
}

TEST_F(InputTest, AKeyGoesDownOnceWhileHeldAndUpInALaterFrame) {
    driver().KeyDown(KeyCode::Alpha1);
    driver().KeyDown(KeyCode::Alpha3);
    engine_.RunFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha3));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha2));
    // The digit on the keypad is a key of its own, apart from the one in the top row.
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Keypad1));

    driver().KeyDown(KeyCode::Alpha1);  // key repeat
    // After two frames a fresh press would be over as well; that the key is still held shows that
    // the repeat did not release it.
    engine_.RunFrames(2);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha1));
    EXPECT_TRUE(Input::GetKey(KeyCode::Alpha1));

    // A press and release between two frames: down in one frame, up in the next.
    driver().KeyUp(KeyCode::Alpha1);
    // R goes down and up before the frame runs, so its release is kept for the next frame. Shown
    // together, the press could be missed by code that polls GetKey.
    driver().KeyDown(KeyCode::R);
    driver().KeyUp(KeyCode::R);
    engine_.RunFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Alpha1));
    // The frame that reports the release no longer counts the key as held.
    EXPECT_FALSE(Input::GetKey(KeyCode::Alpha1));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::R));
    engine_.RunFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::R));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::R));
    EXPECT_FALSE(Input::GetKey(KeyCode::R));
    // Alpha3 was never released, and the events of other keys leave it held.
    EXPECT_TRUE(Input::GetKey(KeyCode::Alpha3));
}

TEST_F(InputTest, DriverRefusesFingersThatAreNotInTheRightState) {
    // The driver tracks finger state at the call itself, so the refusals below need no frame in
    // between.
    driver().TouchDown(1, {0, 0});
    EXPECT_THROW(driver().TouchDown(1, {5, 5}), engine::EngineError);
    EXPECT_THROW(driver().TouchMove(2, {5, 5}), engine::EngineError);
    // Coordinates have to be finite; NaN is refused here and infinity below, for a move and a
    // press alike.
    EXPECT_THROW(driver().TouchMove(1, {NAN, 5}), engine::EngineError);
    driver().TouchUp(1);
    // The lift counts for the driver at once, although no frame has shown even the press yet.
    EXPECT_FALSE(driver().IsFingerDown(1));
    EXPECT_THROW(driver().TouchUp(1), engine::EngineError);
    EXPECT_THROW(driver().TouchCancel(1), engine::EngineError);
    EXPECT_THROW(driver().TouchDown(3, {INFINITY, 0}), engine::EngineError);
    // The accepted press and lift use up two frames and the third is empty. A refused call that
    // had been queued anyway, such as finger 3, would still be listed.
    engine_.RunFrames(3);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), engine::EngineError);
}

TEST_F(InputTest, InputIsReadyBeforeUpdatesAndGoneWithTheEngine) {
    // Notes the touch count as a component sees it from inside its own Update.
    struct Reader : engine::Behaviour {
        std::vector<int> counts;
        void Update() override { counts.push_back(Input::touchCount()); }
    };
    Reader& reader = engine_.scene().CreateGameObject("reader").AddComponent<Reader>();
    driver().TouchDown(0, {1, 1});
    driver().KeyDown(KeyCode::BackQuote);
    engine_.RunFrame();
    // One frame gives one entry, and it is already 1: the events were taken in before Update ran.
    EXPECT_EQ(reader.counts, (std::vector<int>{1}));
    {
        // A second engine has its own input; the first's comes back after it.
        enginetest::TempDir other;
        engine::Engine inner(enginetest::OptionsIn(other));
        EXPECT_EQ(Input::touchCount(), 0);
        EXPECT_FALSE(Input::GetKey(KeyCode::BackQuote));
    }
    // The outer engine ran no frame meanwhile, so its touch is still there just as its last frame
    // left it.
    EXPECT_EQ(Input::touchCount(), 1);
}

// A plain TEST without the fixture, so no engine is alive. State queries answer with their empty
// values, but asking for a touch by index throws, as it does with an engine that has no touches.
TEST(InputWithoutEngineTest, ReadsAsNoInput) {
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_THROW(Input::GetTouch(0), engine::EngineError);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(Input::mousePosition(), engine::Vector3::zero());
}

}  // namespace
