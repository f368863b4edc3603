// The console window driven through the engine's keys and typed text.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/DeveloperConsole/Common/Console.h"
#include "engine/PlayerPrefs.h"
#include "engine/Screen.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using Core::DeveloperConsole::Scripts::Common::Console;
using engine::KeyCode;
using Strings = std::vector<std::string>;

// Drives the console window inside a test world and checks its state, its stored settings and what
// the GUI drew. Make builds a console from a fresh skin, because the font commands write into the
// skin they are given. Key presses and typed text take effect only when a frame passes, which
// Press and Type see to, and typing needs the window opened first with Open. Tests about sizes,
// rows or measuring mostly skip the keyboard and pass lines straight to the backend, whose output
// the window turns into rows. The last group builds windows on bare backends or leaves the console
// out, to check cleanup and absence.
std::shared_ptr<engine::GuiSkin> MakeSkin() {
    auto skin = std::make_shared<engine::GuiSkin>();
    for (const char* name : {"suggestion", "suggestionActive", "img_box", "verticalScroll"})
        skin->customStyles.push_back({name, 0, name == std::string("img_box") ? "box" : ""});
    return skin;
}

class ConsoleGuiTest : public ::testing::Test {
protected:
    // The object is inactive while the component is added and its options are filled in, so the
    // console starts up with the skin and mode already set. The scene owns the console; the
    // returned reference is valid only as long as the test's world.
    Console& Make(bool classic = false) {
        engine::GameObject& object = world.engine().scene().CreateGameObject("Console");
        object.SetActive(false);
        Console& console = object.AddComponent<Console>();
        console.consoleOptions.skin = MakeSkin();
        console.consoleOptions.classicRegim = classic;
        console.consoleOptions.LogHandler = false;
        object.SetActive(true);
        return console;
    }
    // Press and release each get a frame of their own, so pressing the same key twice in a row
    // counts as two presses.
    void Press(KeyCode key) {
        world.engine().input().KeyDown(key);
        world.Pass();
        world.engine().input().KeyUp(key);
        world.Pass();
    }
    // The text goes in at the cursor and adds to what the input already holds; it does not replace
    // it.
    void Type(const std::string& text) {
        world.engine().input().TypeText(text);
        world.Pass();
    }
    // Opens the console and lets the slide end.
    void Open() {
        Press(KeyCode::BackQuote);
        world.Passes(30);
    }
    // Returns the texts without their repeat counts, so a collapsed row appears once.
    Strings Rows(Console& console) {
        Strings rows;
        for (const auto& row : console.gui()->msgHistory())
            rows.push_back(row.msg);
        return rows;
    }
    std::string Input(Console& console) { return console.gui()->input(); }
    // Keeps the drawing order, which several tests compare exactly.
    Strings Labels(const std::string& style) {
        Strings texts;
        for (const auto& drawn : world.engine().gui().drawn())
            if (drawn.style == style)
                texts.push_back(drawn.text);
        return texts;
    }

    // GoogleTest creates the fixture anew for each test, so no test sees another's world, console
    // or drawn items.
    coretest::World world{coretest::World::Assets::Own};
};

TEST_F(ConsoleGuiTest, FirstStartUsesSizeOneAndStoresZero) {
    Console& console = Make();
    EXPECT_EQ(console.gui()->ConsoleHeight(), engine::Screen::height() / 3.0f);
    // The fallback of -1 tells a stored 0 apart from a missing entry. The window is already at a
    // third of the screen, the height of size 1, although 0 is what gets stored.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("grelmconsole.size", -1), 0);
}

TEST_F(ConsoleGuiTest, SizeLineIsClampedForUseAndStoredAsTyped) {
    Console& console = Make();
    console.backend()->ExecuteLine("console.size 5");
    // 5 is above the largest size, 3, and is used as 3, which gives three quarters of the screen;
    // size 2 gives half. The stored number stays 5.
    EXPECT_EQ(console.gui()->ConsoleHeight(), engine::Screen::height() * 3.0f / 4.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("grelmconsole.size", 0), 5);
    console.backend()->ExecuteLine("console.size 2");
    EXPECT_EQ(console.gui()->ConsoleHeight(), engine::Screen::height() / 2.0f);
}

TEST_F(ConsoleGuiTest, FontSizesFollowTheLines) {
    Console& console = Make();
    engine::GuiSkin& skin = *console.consoleOptions.skin;
    console.backend()->ExecuteLine("console.fontSize 20");
    // The suggestion styles are 5 above the typed size, and the text field is 1.4 times it: 20
    // gives 25 and 28.
    EXPECT_EQ(skin.FindStyle("suggestion")->fontSize, 25);
    EXPECT_EQ(skin.label.fontSize, 20);
    EXPECT_EQ(skin.textField.fontSize, 28);
    console.backend()->ExecuteLine("console.fontSize 30");
    console.backend()->ExecuteLine("console.btnScale 1.5");
    // 30 gives a suggestion size of 35, and 35 times 1.5 is 52.5, cut to 52.
    EXPECT_EQ(skin.FindStyle("suggestion")->fontSize, 52);
    console.backend()->ExecuteLine("console.btnScale 1.5");
    // The scale applies to the current size, not to the base, so repeating the line grows it
    // again: 52 times 1.5 is 78. The active style is not scaled and stays at 35.
    EXPECT_EQ(skin.FindStyle("suggestion")->fontSize, 78);
    EXPECT_EQ(skin.FindStyle("suggestionActive")->fontSize, 35);
}

TEST_F(ConsoleGuiTest, RepeatedLinesCollapseAndClearEmptiesTheRows) {
    Console& console = Make();
    for (const char* line : {"a", "a", "a", "b", "a"})
        console.backend()->WriteLine(line);
    // Only a line equal to the one just before it collapses; the last "a" follows "b" and gets its
    // own row.
    EXPECT_EQ(Rows(console), (Strings{"a", "b", "a"}));
    // The count holds the repeats after the first line, so three equal lines give 2.
    EXPECT_EQ(console.gui()->msgHistory()[0].count, 2);
    console.backend()->ExecuteLine("console.clr");
    // The echo of the clearing line itself is gone too, as it is written before the command runs.
    EXPECT_TRUE(Rows(console).empty());
    console.backend()->WriteLine("c");
    EXPECT_EQ(Rows(console), Strings{"c"});
}

TEST_F(ConsoleGuiTest, TypedLineRunsOnReturnAndTheRowsAreDrawn) {
    Console& console = Make();
    Open();
    ASSERT_TRUE(console.gui()->consoleShown());
    // Opening moves the focus to the input field, without which the text typed next would not
    // reach it.
    EXPECT_EQ(world.engine().gui().focusedControl(), "ifield");
    Type("console.size 2");
    EXPECT_EQ(Input(console), "console.size 2");
    Press(KeyCode::Return);
    EXPECT_EQ(Input(console), "");
    EXPECT_EQ(console.gui()->consoleSize(), 2);
    // The newest row is drawn first, at the bottom of the panel.
    const Strings rows = Labels("label");
    // Asserted rather than expected, because both elements are read below.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "console.size has been set to 2");
    EXPECT_EQ(rows[1], "<color=#FFFFFF>[CMD]: console.size 2</color>");
}

TEST_F(ConsoleGuiTest, ArrowsRecallTheHistory) {
    Console& console = Make();
    Open();
    // None of these is a registered name; unknown lines are recorded too, so they serve as
    // history.
    for (const char* line : {"a", "b", "c"}) {
        Type(line);
        Press(KeyCode::Return);
    }
    Strings seen;
    for (KeyCode key : {KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::UpArrow, KeyCode::UpArrow,
                        KeyCode::DownArrow, KeyCode::DownArrow, KeyCode::DownArrow}) {
        Press(key);
        seen.push_back(Input(console));
    }
    // Three lines but four presses up: the oldest stays at the limit. Going down stops at the
    // newest in the same way, so the input does not turn empty.
    EXPECT_EQ(seen, (Strings{"c", "b", "a", "a", "b", "c", "c"}));
    Press(KeyCode::DownArrow);
    // At the newest line, one more press down leaves the history and moves the highlight to the
    // first suggestion.
    EXPECT_EQ(console.gui()->suggestionIndex(), 0);
}

TEST_F(ConsoleGuiTest, ClassicTabCompletion) {
    Console& console = Make(true);
    Open();
    struct Case {
        const char* typed;
        const char* completed;
    };
    // Completion goes first to the end of the shared group, so "cons" gives "console."; from there
    // it takes the alphabetically first name, although the list on screen starts with another.
    // Text beyond the last name falls back to "quit", and a typed argument is lost because the
    // name replaces the whole line.
    const Case cases[] = {{"cons", "console."},
                          {"console.", "console.btnScale"},
                          {"console.s", "console.size"},
                          {"q", "quit"},
                          {"zzz", "quit"},
                          {"console.size 2", "console.size"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Press(KeyCode::Backspace);  // resets the indices
        Press(KeyCode::Escape);
        world.engine().input().KeyDown(KeyCode::Tab);  // nothing typed: no change
        world.Pass();
        world.engine().input().KeyUp(KeyCode::Tab);
        // Start from an empty line.
        while (!Input(console).empty())
            Press(KeyCode::Backspace);
        Type(c.typed);
        Press(KeyCode::Tab);
        EXPECT_EQ(Input(console), c.completed);
        while (!Input(console).empty())
            Press(KeyCode::Backspace);
    }
}

TEST_F(ConsoleGuiTest, ClassicListGreysTheTypedPartAndShowsDescriptions) {
    Make(true);
    Open();
    Type("console.");
    const std::string grey = "<color=#FFFFFF>console.</color>";
    // The list follows registration order, unlike the sorted output of "console.list". A
    // description is drawn in the same style right after its name, and empty ones are not drawn,
    // so "size" is the only name with an extra entry.
    EXPECT_EQ(Labels("suggestion"), (Strings{grey + "list", grey + "fontSize", grey + "btnScale",
                                             grey + "size", "Only 1,2,3", grey + "clr"}));
    for (const auto& drawn : world.engine().gui().drawn())
        if (drawn.text == "Only 1,2,3") {
            // Descriptions are half transparent, which sets them apart from the names drawn in the
            // same style. The comparison above already proved that this one is drawn.
            EXPECT_EQ(drawn.color.a, 0.5f);
        }
}

TEST_F(ConsoleGuiTest, GroupButtonsOfferTheNextPart) {
    Console& console = Make(false);
    Open();
    // Names are grouped up to the dot, so the five "console." names share one button. "DEL" is a
    // control and not a suggestion, so Tab skips it.
    EXPECT_EQ(Labels("button"), (Strings{"DEL", "console.", "quit"}));
    Press(KeyCode::Tab);  // takes the first segment shown
    EXPECT_EQ(Input(console), "console.");
    EXPECT_EQ(Labels("button"), (Strings{"DEL", "list", "fontSize", "btnScale", "size", "clr"}));
    Type("size");
    EXPECT_EQ(Input(console), "console.size");
    Strings buttons = Labels("button");
    // A complete name has no further part to offer, and "ENTER" takes the place of the
    // suggestions.
    EXPECT_EQ(buttons, (Strings{"DEL", "ENTER"}));
}

TEST_F(ConsoleGuiTest, ToggleKeyClosesAtOnceAndAFailingLineKeepsTheConsoleUsable) {
    Console& console = Make();
    std::vector<bool> states;
    // The signal is static and outlives this test's console, while the handler refers to a local
    // vector; that is why it is disconnected at the end.
    auto connection = Console::OnStateChanged().Connect([&](bool open) { states.push_back(open); });
    Open();
    Type("console.size two");
    engine::LogCapture log;
    Press(KeyCode::Return);
    EXPECT_EQ(Input(console), "");
    // The conversion error thrown by the line is caught and logged during the frame. If it
    // escaped, it would leave through the world's pass and end the test.
    EXPECT_FALSE(log.messages(engine::LogType::Exception).empty());
    Press(KeyCode::BackQuote);
    EXPECT_FALSE(console.gui()->consoleShown());
    // Opening needs many frames to slide in, but after closing nothing is drawn within the two
    // frames of the key press.
    EXPECT_TRUE(world.engine().gui().drawn().empty());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    Console::OnStateChanged().Disconnect(connection);
}

TEST_F(ConsoleGuiTest, ACommandWithAnEmptyCallbackSaysItHasNoTarget) {
    Console& console = Make();
    int owner = 0;
    console.backend()->RegisterCommand("empty", &owner, nullptr, "");
    console.backend()->ExecuteLine("empty now");
    // The message repeats the whole line, arguments included, and not just the name. It is written
    // here because a live console exists for it to go through.
    EXPECT_EQ(Rows(console), (Strings{"<color=#FFFFFF>[CMD]: empty now</color>",
                                      "Missing target method for command: empty now"}));
}

TEST_F(ConsoleGuiTest, TypedSizesAreKeptWithinWhatCanBeDrawn) {
    struct Case {
        // A typed line and the font sizes expected after it for the suggestion, active suggestion,
        // label and text field styles.
        const char* line;
        int suggestion, active, label, textField;
    };
    // After "console.fontSize 30": 35, 35, 30, 30 and 42. A size below 1 is 0, which the GUI
    // draws at its default.
    const Case cases[] = {
        {"console.fontSize 2147483647", 1000, 1000, 1000, 1000},
        {"console.fontSize -2147483648", 0, 0, 0, 0},
        {"console.fontSize 0", 5, 5, 0, 0},
        {"console.fontSize -4", 1, 1, 0, 0},
        {"console.fontSize -5", 0, 0, 0, 0},
        {"console.fontSize 996", 1000, 1000, 996, 1000},
        {"console.btnScale 1e30", 1000, 35, 30, 42},
        {"console.btnScale -3", 0, 35, 30, 42},
        {"console.btnScale 0.001", 0, 35, 30, 42},
    };
    Console& console = Make();
    engine::GuiSkin& skin = *console.consoleOptions.skin;
    // Sizes end up between 0 and 1000. The largest int must not overflow when 5 is added for the
    // suggestions. For -4 the label is 0 while the suggestions get -4 + 5 = 1; for 996 the label
    // fits but 1001 is cut to 1000. A scale of 0.001 turns 35 into 0.035, which becomes 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Restores the starting sizes for each case, since scaling works on whatever size the
        // previous case left.
        console.backend()->ExecuteLine("console.fontSize 30");
        console.backend()->ExecuteLine(c.line);
        EXPECT_EQ(skin.FindStyle("suggestion")->fontSize, c.suggestion);
        EXPECT_EQ(skin.FindStyle("suggestionActive")->fontSize, c.active);
        EXPECT_EQ(skin.label.fontSize, c.label);
        EXPECT_EQ(skin.button.fontSize, c.label);
        EXPECT_EQ(skin.textField.fontSize, c.textField);
    }

    // Drawn at the GUI's default size, not as a 1-pixel strip.
    console.backend()->ExecuteLine("console.fontSize 0");
    Open();
    Type("x");
    bool rowDrawn = false;
    bool inputDrawn = false;
    for (const auto& drawn : world.engine().gui().drawn()) {
        // The reply to the line above is the row looked for; its style holds size 0, yet it must
        // be drawn at the default size, with a row height of 1.25 times that.
        if (drawn.style == "label" && drawn.text == "console.fontSize has been set to 0") {
            rowDrawn = true;
            EXPECT_EQ(drawn.fontSize, engine::GuiStyle::kDefaultFontSize);
            EXPECT_EQ(drawn.rect.height, engine::GuiStyle::kDefaultFontSize * 1.25f);
        }
        if (drawn.kind == engine::GuiDrawn::Kind::TextField) {
            inputDrawn = true;
            EXPECT_EQ(drawn.text, "x");
            EXPECT_EQ(drawn.fontSize, engine::GuiStyle::kDefaultFontSize);
        }
    }
    // The checks inside the loop run only for items that were found, so these flags catch a row or
    // input that was not drawn.
    EXPECT_TRUE(rowDrawn);
    EXPECT_TRUE(inputDrawn);
}

TEST_F(ConsoleGuiTest, AWindowThatFailsToBuildOrIsGoneLeavesNoLineHandler) {
    using Core::DeveloperConsole::Scripts::Backend::ConsoleBackend;
    using Core::DeveloperConsole::Scripts::Gui::ConsoleGui;
    ConsoleBackend backend(false, {});
    ConsoleGui::Options options;
    options.skin = MakeSkin();
    // The window's effect is measured against this count and not against zero, so handlers that a
    // backend brings with it would not matter.
    const std::size_t handlers = backend.OnWriteLine.size();
    {
        ConsoleGui gui(backend, options);
        EXPECT_EQ(backend.OnWriteLine.size(), handlers + 1);
        backend.WriteLine("seen");
        EXPECT_EQ(gui.msgHistory().size(), 1u);
    }
    // The window's destructor must take its handler out of the backend, which lives on.
    EXPECT_EQ(backend.OnWriteLine.size(), handlers);

    // The window's own name is taken by another kind: its registration throws after the
    // window has subscribed.
    ConsoleBackend clashing(false, {});
    int owner = 0;
    clashing.RegisterVariable<float>([](float) {}, &owner, "console.size", "");
    // C++ does not run the destructor of an object whose constructor throws, so the subscription
    // must be undone by other means than the window's destructor.
    EXPECT_THROW(ConsoleGui(clashing, options), std::invalid_argument);
    // The count comes from the first backend, which was built with the same arguments and so
    // starts with the same number.
    EXPECT_EQ(clashing.OnWriteLine.size(), handlers);
    // A handler left behind would be called here and reach into a window that no longer exists.
    EXPECT_NO_THROW(clashing.WriteLine("after"));
}

TEST_F(ConsoleGuiTest, AWindowThatFailsToBuildOrIsGoneLeavesNoNameThatReachesIt) {
    using Core::DeveloperConsole::Scripts::Backend::ConsoleBackend;
    using Core::DeveloperConsole::Scripts::Gui::ConsoleGui;
    // The order is that of the window's own registrations, and the expected lists below follow it
    // because the names are checked in this order.
    const Strings names{"console.fontSize", "console.btnScale", "console.size", "console.clr"};
    struct Case {
        std::string taken;  // by another kind, so that the window's registration throws
        Strings left;       // of the window's names, those still registered afterwards
    };
    // The window registers its names in the order above; the ones before the taken name
    // were made when it throws.
    const std::vector<Case> cases{
        {"console.fontSize", {"console.fontSize"}},
        {"console.btnScale", {"console.fontSize", "console.btnScale"}},
        {"console.size", {"console.fontSize", "console.size"}},
        {"", {"console.fontSize"}},  // built, then gone
    };
    ConsoleGui::Options options;
    options.skin = MakeSkin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        ConsoleBackend backend(false, {});
        int other = 0;
        std::vector<int> othersSizes;
        // In this case the name is held with another value type, so the window fails at its first
        // registration. In the others it is shared with the same type, which shows that cleanup
        // removes only the window's callback and not the other owner's.
        if (c.taken == "console.fontSize") {
            backend.RegisterVariable<float>([](float) {}, &other, c.taken, "");
        } else {
            // Shared with the window; the other owner keeps it.
            backend.RegisterVariable<int>([&](int value) { othersSizes.push_back(value); }, &other,
                                          "console.fontSize", "");
        }
        // A plain command also clashes with a name the window wants as a variable.
        if (!c.taken.empty() && c.taken != "console.fontSize")
            backend.RegisterCommand(
                c.taken, &other, [](const Strings&) {}, "");

        if (c.taken.empty()) {
            ConsoleGui gui(backend, options);
            // Shows that the window was really connected before it goes out of scope.
            backend.ExecuteLine("console.size 2");
            EXPECT_EQ(gui.consoleSize(), 2);
        } else {
            EXPECT_THROW(ConsoleGui(backend, options), std::invalid_argument);
        }
        Strings left;
        for (const std::string& name : names) {
            if (backend.m_masterDictionary().ContainsKey(name))
                left.push_back(name);
        }
        // With "console.size" taken, "console.btnScale" had already been registered by the window
        // and must be gone again, while "console.clr" was not reached.
        EXPECT_EQ(left, c.left);
        // A callback of the window left behind would run on freed memory here.
        othersSizes.clear();
        // Names that are gone are only reported as unknown, and those still held accept the 7 or
        // ignore it, so no line has a reason to throw.
        for (const std::string& name : names)
            EXPECT_NO_THROW(backend.ExecuteLine(name + " 7")) << name;
        if (c.taken != "console.fontSize") {
            // Cleared just before the loop, so exactly one 7 means the other owner's callback
            // survived and ran once.
            EXPECT_EQ(othersSizes, std::vector<int>{7});
        }
    }
}

TEST_F(ConsoleGuiTest, ReturnRunsTheLineShownUnlessAListedSuggestionIsHighlighted) {
    Console& console = Make(true);
    Open();
    // Taken with Tab, then edited: the edited line runs.
    Type("console.f");
    // Only one name starts with "console.f", so the first highlighted entry is "console.fontSize".
    Press(KeyCode::DownArrow);
    Press(KeyCode::Tab);
    EXPECT_EQ(Input(console), "console.fontSize");
    Type(" 20");
    Press(KeyCode::DownArrow);  // nothing is listed for the line
    Press(KeyCode::Return);
    // The highlight must not bring back the bare name: running "console.fontSize" without its
    // argument would leave the label size unchanged.
    EXPECT_EQ(console.backend()->m_commandHistory().back(), "console.fontSize 20");
    EXPECT_EQ(console.consoleOptions.skin->label.fontSize, 20);

    // A highlight over an empty line selects nothing either.
    Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    // Return on an empty input adds no entry, so the count stays at the one line run before.
    EXPECT_EQ(console.backend()->m_commandHistory().size(), 1u);

    // A listed suggestion that is highlighted still runs instead of the typed part.
    Type("console.l");
    Press(KeyCode::DownArrow);
    Press(KeyCode::Return);
    // Here the list does hold an entry for the typed text, so the highlighted full name runs and
    // not "console.l".
    EXPECT_EQ(console.backend()->m_commandHistory().back(), "console.list");
    EXPECT_EQ(Input(console), "");
}

TEST_F(ConsoleGuiTest, EachWrittenLineIsMeasuredOnceAndTheHeightStaysRight) {
    Console& console = Make();
    const auto& gui = *console.gui();
    // At the label size 30 a glyph is 15 px wide and a text line 37.5 px high; the screen
    // (1080 px, less the scroll bar's room) holds 71 glyphs a line.
    const std::string wide(100, 'w');  // two lines at 1080 px, three at 540 px
    console.backend()->WriteLine(wide);
    // The lines all differ, so none collapses into the row before it and each adds a row.
    for (int i = 0; i < 1999; ++i)
        console.backend()->WriteLine("line " + std::to_string(i));
    EXPECT_EQ(gui.rowMeasures(), 2000);
    // 1999 rows take one text line and the wide one takes two, which makes 2001.
    EXPECT_EQ(gui.GetHistoryContentHeight(), 2001 * 37.5f);

    // Each further line costs one measure, however long the history is.
    for (int i = 0; i < 6000; ++i)
        console.backend()->WriteLine("more " + std::to_string(i));
    EXPECT_EQ(gui.rowMeasures(), 8000);
    console.backend()->WriteLine("more 5999");  // a repeat: its row is measured again
    console.backend()->WriteLine("more 5999");
    // Two repeats cost two measures but add no row, so the height still counts 8001 text lines.
    EXPECT_EQ(gui.rowMeasures(), 8002);
    EXPECT_EQ(gui.GetHistoryContentHeight(), 8001 * 37.5f);

    Open();  // drawing the rows measures nothing
    EXPECT_EQ(gui.rowMeasures(), 8002);

    // A new font or width measures every row once more.
    // The echo is written at the old size, the reply at the new one.
    console.backend()->ExecuteLine("console.fontSize 20");  // 25 px a line, 107 glyphs
    // One for the echo at the old size, then 8001 for the 8000 rows plus that echo at the new
    // size, then one for the reply.
    EXPECT_EQ(gui.rowMeasures(), 8002 + 1 + 8001 + 1);
    // At 107 glyphs a line the wide row fits on one line, so the 8002 rows take 8002 lines.
    EXPECT_EQ(gui.GetHistoryContentHeight(), 8002 * 25.0f);
    engine::Screen::SetResolution(540, 960);  // 53 glyphs a line
    // With 53 glyphs a line the wide row needs two lines again. No frame passes between the resize
    // and this check, so asking for the height is enough to pick up the new width.
    EXPECT_EQ(gui.GetHistoryContentHeight(), 8003 * 25.0f);

    console.backend()->ExecuteLine("console.clr");
    EXPECT_EQ(gui.GetHistoryContentHeight(), 0.0f);
    console.backend()->WriteLine("x");
    // The font size of 20 survives the clearing, and the height starts again from nothing.
    EXPECT_EQ(gui.GetHistoryContentHeight(), 25.0f);
}

TEST_F(ConsoleGuiTest, TypedCyrillicIsEditedByWholeLetters) {
    Console& console = Make();
    Open();
    Type("привет");
    EXPECT_EQ(Input(console), "привет");
    Press(KeyCode::Backspace);
    // These letters take two bytes each in UTF-8; removing a single byte would leave a broken
    // character at the end.
    EXPECT_EQ(Input(console), "приве");
    Press(KeyCode::LeftArrow);
    Press(KeyCode::Delete);
    // The cursor went left over one whole letter, so Delete removes the last one, which is now
    // behind the cursor.
    EXPECT_EQ(Input(console), "прив");
    Press(KeyCode::Return);
    Press(KeyCode::UpArrow);  // the recalled line with the cursor at its end
    EXPECT_EQ(Input(console), "прив");
    Press(KeyCode::Backspace);
    // Backspace removes the last letter, which shows where the cursor stood after the recall.
    EXPECT_EQ(Input(console), "при");
}

TEST_F(ConsoleGuiTest, ARowAtTheWrapBoundaryIsMeasuredAsItIsDrawn) {
    Console& console = Make();
    engine::GuiSkin& skin = *console.consoleOptions.skin;
    // Labels of 30 px: 15 px a glyph, 37.5 px a line. The rows are drawn 1070 px wide on the
    // 1080 px screen, which holds 71 glyphs a line: 72 code points take two lines.
    std::string fits, wraps;
    // Each letter is one glyph but two bytes, so counting bytes would make this 71-glyph row wrap.
    for (int i = 0; i < 71; ++i)
        fits += "ж";
    wraps = fits + "x";
    console.backend()->WriteLine(wraps);
    console.backend()->WriteLine(fits);
    Open();
    std::vector<engine::Rect> rects;
    for (const auto& drawn : world.engine().gui().drawn()) {
        if (drawn.style != "label")
            continue;
        rects.push_back(drawn.rect);
        // The rectangle must be as high as the text needs at the width it is actually drawn with.
        // Measuring at the full screen width instead could miss a wrap near the boundary.
        EXPECT_EQ(drawn.rect.height, skin.label.CalcHeight(drawn.text, drawn.rect.width))
            << drawn.text;
    }
    ASSERT_EQ(rects.size(), 2u);  // newest first
    EXPECT_EQ(rects[0].height, 37.5f);
    EXPECT_EQ(rects[1].height, 75.0f);
    // The older row sits above the newer one and y grows downwards, so its lower edge must meet
    // the newer row's top exactly.
    EXPECT_EQ(rects[1].y + rects[1].height, rects[0].y);  // no overlap
    EXPECT_EQ(console.gui()->GetHistoryContentHeight(), 112.5f);
}

TEST_F(ConsoleGuiTest, TheOpeningKeyTypesNothingIntoTheInput) {
    Console& console = Make();
    // As the desktop program delivers it: the key and its character in one frame.
    world.engine().input().KeyDown(KeyCode::BackQuote);
    // Press is not used here, because the key and its character must arrive before the same pass.
    world.engine().input().TypeText("`");
    world.Pass();
    world.engine().input().KeyUp(KeyCode::BackQuote);
    world.Passes(30);
    ASSERT_TRUE(console.gui()->consoleShown());
    EXPECT_EQ(Input(console), "");
    Type("console.size 2");
    Press(KeyCode::Return);
    EXPECT_EQ(console.gui()->consoleSize(), 2);
    // A stray character in front would have made this an unknown name, and the history would show
    // it.
    EXPECT_EQ(console.backend()->m_commandHistory(), Strings{"console.size 2"});
}

TEST_F(ConsoleGuiTest, WithoutAConsoleTheFacadeDoesNothing) {
    // Make is not called, so this world contains no console.
    EXPECT_EQ(Console::instance(), nullptr);
    EXPECT_NO_THROW(Console::WriteLine("lost"));
    EXPECT_NO_THROW(Console::ExecuteLine("quit"));
    // The world does have an engine that would record a quit, so false shows that the line was
    // dropped and not run some other way.
    EXPECT_FALSE(world.engine().quitRequested());
}

}  // namespace
