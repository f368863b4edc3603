// The headless immediate-mode GUI: events per frame, controls, focus, scroll views.
#include "engine/Gui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"

namespace {

using engine::Gui;
using engine::GuiDrawn;
using engine::KeyCode;
using engine::Rect;

// Runs the test's GUI code in OnGUI.
class GuiProbe : public engine::Behaviour {
public:
    // Runs once for each event and not once a frame, so a draw function that counts or changes
    // something must expect several passes. It may be left empty.
    std::function<void()> draw;
    // Filled even when no draw function is set, which lets a test look at the events alone.
    std::vector<engine::GuiEventType> events;

protected:
    void OnGUI() override {
        events.push_back(Gui::currentEvent().type);
        if (draw)
            draw();
    }
};

class GuiTest : public ::testing::Test {
protected:
    // Options() runs while the fixture is still being built. It may read the directory because
    // that member is declared, and so constructed, before the engine.
    GuiTest() : engine_(Options()) {
        probe = &engine_.scene().CreateGameObject("Probe").AddComponent<GuiProbe>();
    }
    engine::EngineOptions Options() {
        engine::EngineOptions options;
        options.dataDirectory = dir_.path();
        return options;
    }
    const std::vector<GuiDrawn>& drawn() { return engine_.gui().drawn(); }

    enginetest::TempDir dir_;
    engine::Engine engine_;
    GuiProbe* probe = nullptr;
};

TEST_F(GuiTest, OnGuiRunsOncePerInputEventThenForARepaint) {
    engine_.RunFrame();  // Start
    probe->events.clear();
    engine_.input().KeyDown(KeyCode::A);
    engine_.input().TypeText("xy");
    engine_.RunFrame();
    using T = engine::GuiEventType;
    // One event comes from the pressed key and two from the typed letters, then the repaint closes
    // the frame.
    EXPECT_EQ(probe->events, (std::vector<T>{T::KeyDown, T::KeyDown, T::KeyDown, T::Repaint}));
    // A disabled component gets no pass at all, not even the repaint.
    probe->enabled(false);
    probe->events.clear();
    engine_.RunFrame();
    EXPECT_TRUE(probe->events.empty());
}

TEST_F(GuiTest, FocusedTextFieldTakesTypedTextAndEditingKeys) {
    std::string text = "ab";
    probe->draw = [&] {
        // The name goes to the control that comes next, so this has to be called again right
        // before the field in each pass.
        Gui::SetNextControlName("field");
        text = Gui::TextField({0, 0, 100, 20}, text);
        Gui::Label({0, 30, 100, 20}, "label");
    };
    engine_.RunFrame();
    // Text typed without focus is lost, not kept for later: after the field is focused the result
    // is "abcd" and not "abccd".
    engine_.input().TypeText("c");  // no focus yet
    engine_.RunFrame();
    EXPECT_EQ(text, "ab");
    Gui::FocusControl("field");
    engine_.input().TypeText("cd");
    engine_.RunFrame();
    EXPECT_EQ(text, "abcd");
    // Both keys wait in the same frame and are handled in order. The cursor moves between c and d,
    // then Backspace removes the c.
    engine_.input().KeyDown(KeyCode::LeftArrow);
    engine_.input().KeyDown(KeyCode::Backspace);
    engine_.RunFrame();
    EXPECT_EQ(text, "abd");
    // The draw function ran three times in that frame, for two keys and a repaint, yet the list
    // holds the two controls of a single pass.
    ASSERT_EQ(drawn().size(), 2u);
    EXPECT_EQ(drawn()[0].kind, GuiDrawn::Kind::TextField);
    EXPECT_TRUE(drawn()[0].focused);
    EXPECT_EQ(drawn()[1].text, "label");
}

// Each case starts with the field focused and its cursor at the end, then presses the keys
// in turn (one a frame) or types text.
TEST_F(GuiTest, TextFieldEditsWholeCodePoints) {
    std::string text;
    probe->draw = [&] {
        Gui::SetNextControlName("field");
        text = Gui::TextField({0, 0, 100, 20}, text);
    };
    engine_.RunFrame();
    constexpr KeyCode L = KeyCode::LeftArrow, R = KeyCode::RightArrow, B = KeyCode::Backspace,
                      D = KeyCode::Delete;
    struct Case {
        const char* start;
        std::vector<KeyCode> keys;
        const char* typed;  // after the keys
        const char* result;
    };
    // The cursor counts bytes but moves by letters. In "жук" it starts at byte 6, Left takes it to
    // 4, and Backspace removes bytes 2 and 3 to leave "жк". Backspace at the start, Delete at the
    // end and Right past the end do nothing.
    const Case cases[] = {
        {"abc", {B}, "", "ab"},
        {"abc", {L, L, L, B}, "", "abc"},
        {"abc", {L, L, L, D}, "", "bc"},
        {"abc", {D}, "", "abc"},
        // two bytes a letter
        {"жук", {B}, "", "жу"},
        {"жук", {L, B}, "", "жк"},
        {"жук", {L, L, L, B}, "", "жук"},
        {"жук", {L, L, L, D}, "", "ук"},
        {"жук", {L, L, D}, "", "жк"},
        {"жук", {D}, "", "жук"},
        {"жук", {L, L, L, R, B}, "", "ук"},
        {"жу", {L}, "x", "жxу"},
        {"жу", {L, L, R, R, R}, "x", "жуx"},
        // three bytes
        {"a€b", {L, B}, "", "ab"},
        {"a€b", {L, L, D}, "", "ab"},
        {"€", {B}, "", ""},
        // four bytes
        {"x😀y", {L, B}, "", "xy"},
        {"x😀y", {L, L, D}, "", "xy"},
        {"x😀", {B}, "", "x"},
        {"😀", {L, D}, "", ""},
        // typed text of every length, then edited
        {"ab", {L}, "д€😀", "aд€😀b"},
        {"", {}, "привет", "привет"},
        // bytes that are no UTF-8 go one at a time
        {"a\xB6", {B}, "", "a"},
        {"ж\xB6", {B}, "", "ж"},
        {"\xE2\x82z", {L, B}, "", "\xE2z"},
    };
    for (const Case& c : cases) {
        // Taking the focus away and giving it back puts the cursor at the end of the new text;
        // otherwise it could stay where the last case left it.
        Gui::FocusControl("");
        text = c.start;
        Gui::FocusControl("field");
        engine_.RunFrame();
        for (KeyCode key : c.keys) {
            engine_.input().KeyDown(key);
            engine_.RunFrame();
            // The key is released in a frame of its own so that the same key twice in a row counts
            // as two presses.
            engine_.input().KeyUp(key);
            engine_.RunFrame();
        }
        // When the case types nothing this adds no events and the frame leaves the text alone.
        engine_.input().TypeText(c.typed);
        engine_.RunFrame();
        EXPECT_EQ(text, c.result) << c.start << " then " << c.keys.size() << " keys and '"
                                  << c.typed << "'";
    }
}

TEST_F(GuiTest, BackspaceAfterTypedTextRemovesWholeLetters) {
    std::string text;
    probe->draw = [&] {
        Gui::SetNextControlName("field");
        text = Gui::TextField({0, 0, 100, 20}, text);
    };
    Gui::FocusControl("field");
    engine_.RunFrame();
    // These letters take 2, 3 and 4 bytes, so typing must move the cursor by the length of each
    // letter, to byte 9 in the end.
    engine_.input().TypeText("д€😀");
    engine_.RunFrame();
    std::vector<std::string> seen;
    // The cursor goes from 9 to 5, 2 and 0. The fourth press finds an empty field and must change
    // nothing.
    for (int i = 0; i < 4; ++i) {
        engine_.input().KeyDown(KeyCode::Backspace);
        engine_.RunFrame();
        engine_.input().KeyUp(KeyCode::Backspace);
        engine_.RunFrame();
        seen.push_back(text);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"д€", "д", "", ""}));
}

TEST_F(GuiTest, TextSetFromOutsideKeepsTheCursorBetweenLetters) {
    std::string text = "abc";
    probe->draw = [&] {
        Gui::SetNextControlName("field");
        text = Gui::TextField({0, 0, 100, 20}, text);
    };
    Gui::FocusControl("field");
    engine_.RunFrame();  // the cursor at byte 3, the end
    text = "жж";         // byte 3 is inside the second letter
    // Cutting at byte 3 would leave half a letter behind. The cursor has to move to a letter
    // boundary first, and then one whole letter goes.
    engine_.input().KeyDown(KeyCode::Backspace);
    engine_.RunFrame();
    EXPECT_EQ(text, "ж");
}

TEST_F(GuiTest, TypedTextArrivesOneEventPerCodePoint) {
    std::vector<char32_t> typed;
    probe->draw = [&] {
        const engine::GuiEvent& event = Gui::currentEvent();
        // The character is 0 for key events that carry no text, and the repaint is not a key
        // event, so only typed letters are collected.
        if (event.isKey() && event.character != 0)
            typed.push_back(event.character);
    };
    engine_.RunFrame();
    // The byte 0xD0 announces a two-byte letter, but "!" cannot continue it. It arrives alone as
    // the replacement character, and the "!" still comes as its own event.
    engine_.input().TypeText("aж€😀\xD0!");
    engine_.RunFrame();
    EXPECT_EQ(typed,
              (std::vector<char32_t>{U'a', U'\u0436', U'\u20AC', U'\U0001F600', U'\uFFFD', U'!'}));
}

TEST_F(GuiTest, ButtonPressesOnALiftOverItOfAPressThatBeganOverIt) {
    int presses = 0;
    // The button answers true in one pass only, so the count stays at 1 although this code runs
    // several times over the three frames.
    probe->draw = [&] {
        if (Gui::Button({0, 0, 100, 100}, "ok"))
            ++presses;
    };
    engine_.RunFrame();
    // Touches are measured from the bottom of the screen and GUI rectangles from the top. A touch
    // at top - 50 is therefore at y = 50 in the GUI, inside the button, and one at top - 500 is
    // far below it.
    const float top = static_cast<float>(engine_.options().screenHeight);
    struct Case {
        engine::Vector2 down, up;
        int presses;
    };
    const Case cases[] = {{{50, top - 50}, {60, top - 60}, 1},
                          {{50, top - 50}, {500, top - 500}, 0},
                          {{500, top - 500}, {50, top - 50}, 0}};
    // Down, move and up each get their own frame, so the button has to remember between frames
    // where the press began.
    for (const auto& c : cases) {
        presses = 0;
        engine_.input().TouchDown(0, c.down);
        engine_.RunFrame();
        engine_.input().TouchMove(0, c.up);
        engine_.RunFrame();
        engine_.input().TouchUp(0);
        engine_.RunFrame();
        EXPECT_EQ(presses, c.presses);
    }
}

TEST_F(GuiTest, ScrollViewShiftsItsContentAndClampsTheScroll) {
    // Starts far out of range on purpose. The content is 200 high and the view shows 50, so the
    // scroll is cut to 200 - 50 = 150.
    engine::Vector2 scroll{0, 1000};
    probe->draw = [&] {
        scroll = Gui::BeginScrollView({0, 10, 100, 50}, scroll, {0, 0, 90, 200});
        Gui::Label({0, 150, 90, 20}, "row");
        Gui::EndScrollView();
    };
    engine_.RunFrame();
    EXPECT_EQ(scroll.y, 150.0f);
    // Only the label is listed; the scroll view adds no entry of its own.
    ASSERT_EQ(drawn().size(), 1u);
    // The row's place is the view's top plus its own y minus the scroll: 10 + 150 - 150 = 10. Its
    // clip is the view's height, not the content's.
    EXPECT_EQ(drawn()[0].rect.y, 10.0f);
    EXPECT_EQ(drawn()[0].clip.height, 50.0f);
}

TEST(GuiStyleTest, MetricsIgnoreColourMarkupAndWrap) {
    engine::GuiStyle style{"s", 20, ""};
    EXPECT_EQ(style.CalcSize("<color=#FFFFFF>ab</color>").x, 20.0f);
    EXPECT_EQ(style.CalcSize("a\nb").y, 50.0f);
    // Four glyphs fit in 40 pixels, so ten letters wrap into lines of 4, 4 and 2.
    EXPECT_EQ(style.CalcHeight("abcdefghij", 40.0f), 3 * 25.0f);
}

TEST(GuiStyleTest, MetricsCountCodePointsNotBytes) {
    engine::GuiStyle style{"s", 20, ""};  // 10 pixels a glyph
    struct Case {
        const char* text;
        float width;
    };
    const Case cases[] = {
        {"Данные", 60.0f},            // two bytes a letter
        {"€5", 20.0f},                // three bytes and one
        {"\xF0\x9F\x98\x80", 10.0f},  // four bytes
        {"\xD0x\x80", 30.0f},         // a cut sequence and a stray byte are a glyph each
        {"<color=#FF0000>Ж</color>", 10.0f},
    };
    // Counting bytes would give the first text 120 instead of 60, and the four-byte one 40 instead
    // of 10.
    for (const Case& c : cases)
        EXPECT_EQ(style.CalcSize(c.text).x, c.width) << c.text;
    // Ten two-byte letters, four to a 40 pixel line.
    EXPECT_EQ(style.CalcHeight("ЖЖЖЖЖЖЖЖЖЖ", 40.0f), 3 * 25.0f);
}

}  // namespace
