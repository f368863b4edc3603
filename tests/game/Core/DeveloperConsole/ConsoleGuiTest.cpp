// The console window driven through the engine's keys and typed text.
#include <gtest/gtest.h>

#include <memory>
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

std::shared_ptr<engine::GuiSkin> MakeSkin() {
    auto skin = std::make_shared<engine::GuiSkin>();
    for (const char* name : {"suggestion", "suggestionActive", "img_box", "verticalScroll"})
        skin->customStyles.push_back({name, 0, name == std::string("img_box") ? "box" : ""});
    return skin;
}

class ConsoleGuiTest : public ::testing::Test {
protected:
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
    void Press(KeyCode key) {
        world.engine().input().KeyDown(key);
        world.Pass();
        world.engine().input().KeyUp(key);
        world.Pass();
    }
    void Type(const std::string& text) {
        world.engine().input().TypeText(text);
        world.Pass();
    }
    // Opens the console and lets the slide end.
    void Open() {
        Press(KeyCode::BackQuote);
        world.Passes(30);
    }
    Strings Rows(Console& console) {
        Strings rows;
        for (const auto& row : console.gui()->msgHistory())
            rows.push_back(row.msg);
        return rows;
    }
    std::string Input(Console& console) { return console.gui()->input(); }
    Strings Labels(const std::string& style) {
        Strings texts;
        for (const auto& drawn : world.engine().gui().drawn())
            if (drawn.style == style)
                texts.push_back(drawn.text);
        return texts;
    }

    coretest::World world{coretest::World::Assets::Own};
};

TEST_F(ConsoleGuiTest, FirstStartUsesSizeOneAndStoresZero) {
    Console& console = Make();
    EXPECT_EQ(console.gui()->ConsoleHeight(), engine::Screen::height() / 3.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("grelmconsole.size", -1), 0);
}

TEST_F(ConsoleGuiTest, SizeLineIsClampedForUseAndStoredAsTyped) {
    Console& console = Make();
    console.backend()->ExecuteLine("console.size 5");
    EXPECT_EQ(console.gui()->ConsoleHeight(), engine::Screen::height() * 3.0f / 4.0f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("grelmconsole.size", 0), 5);
    console.backend()->ExecuteLine("console.size 2");
    EXPECT_EQ(console.gui()->ConsoleHeight(), engine::Screen::height() / 2.0f);
}

TEST_F(ConsoleGuiTest, FontSizesFollowTheLines) {
    Console& console = Make();
    engine::GuiSkin& skin = *console.consoleOptions.skin;
    console.backend()->ExecuteLine("console.fontSize 20");
    EXPECT_EQ(skin.FindStyle("suggestion")->fontSize, 25);
    EXPECT_EQ(skin.label.fontSize, 20);
    EXPECT_EQ(skin.textField.fontSize, 28);
    console.backend()->ExecuteLine("console.fontSize 30");
    console.backend()->ExecuteLine("console.btnScale 1.5");
    EXPECT_EQ(skin.FindStyle("suggestion")->fontSize, 52);
    console.backend()->ExecuteLine("console.btnScale 1.5");
    EXPECT_EQ(skin.FindStyle("suggestion")->fontSize, 78);
    EXPECT_EQ(skin.FindStyle("suggestionActive")->fontSize, 35);
}

TEST_F(ConsoleGuiTest, RepeatedLinesCollapseAndClearEmptiesTheRows) {
    Console& console = Make();
    for (const char* line : {"a", "a", "a", "b", "a"})
        console.backend()->WriteLine(line);
    EXPECT_EQ(Rows(console), (Strings{"a", "b", "a"}));
    EXPECT_EQ(console.gui()->msgHistory()[0].count, 2);
    console.backend()->ExecuteLine("console.clr");
    EXPECT_TRUE(Rows(console).empty());
    console.backend()->WriteLine("c");
    EXPECT_EQ(Rows(console), Strings{"c"});
}

TEST_F(ConsoleGuiTest, TypedLineRunsOnReturnAndTheRowsAreDrawn) {
    Console& console = Make();
    Open();
    ASSERT_TRUE(console.gui()->consoleShown());
    EXPECT_EQ(world.engine().gui().focusedControl(), "ifield");
    Type("console.size 2");
    EXPECT_EQ(Input(console), "console.size 2");
    Press(KeyCode::Return);
    EXPECT_EQ(Input(console), "");
    EXPECT_EQ(console.gui()->consoleSize(), 2);
    // The newest row is drawn first, at the bottom of the panel.
    const Strings rows = Labels("label");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], "console.size has been set to 2");
    EXPECT_EQ(rows[1], "<color=#FFFFFF>[CMD]: console.size 2</color>");
}

TEST_F(ConsoleGuiTest, ArrowsRecallTheHistory) {
    Console& console = Make();
    Open();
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
    EXPECT_EQ(seen, (Strings{"c", "b", "a", "a", "b", "c", "c"}));
    Press(KeyCode::DownArrow);
    EXPECT_EQ(console.gui()->suggestionIndex(), 0);
}

TEST_F(ConsoleGuiTest, ClassicTabCompletion) {
    Console& console = Make(true);
    Open();
    struct Case {
        const char* typed;
        const char* completed;
    };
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
    EXPECT_EQ(Labels("suggestion"), (Strings{grey + "list", grey + "fontSize", grey + "btnScale",
                                             grey + "size", "Only 1,2,3", grey + "clr"}));
    for (const auto& drawn : world.engine().gui().drawn())
        if (drawn.text == "Only 1,2,3") {
            EXPECT_EQ(drawn.color.a, 0.5f);
        }
}

TEST_F(ConsoleGuiTest, GroupButtonsOfferTheNextPart) {
    Console& console = Make(false);
    Open();
    EXPECT_EQ(Labels("button"), (Strings{"DEL", "console.", "quit"}));
    Press(KeyCode::Tab);  // takes the first segment shown
    EXPECT_EQ(Input(console), "console.");
    EXPECT_EQ(Labels("button"), (Strings{"DEL", "list", "fontSize", "btnScale", "size", "clr"}));
    Type("size");
    EXPECT_EQ(Input(console), "console.size");
    Strings buttons = Labels("button");
    EXPECT_EQ(buttons, (Strings{"DEL", "ENTER"}));
}

TEST_F(ConsoleGuiTest, ToggleKeyClosesAtOnceAndAFailingLineKeepsTheConsoleUsable) {
    Console& console = Make();
    std::vector<bool> states;
    auto connection = Console::OnStateChanged().Connect([&](bool open) { states.push_back(open); });
    Open();
    Type("console.size two");
    engine::LogCapture log;
    Press(KeyCode::Return);
    EXPECT_EQ(Input(console), "");
    EXPECT_FALSE(log.messages(engine::LogType::Exception).empty());
    Press(KeyCode::BackQuote);
    EXPECT_FALSE(console.gui()->consoleShown());
    EXPECT_TRUE(world.engine().gui().drawn().empty());
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    Console::OnStateChanged().Disconnect(connection);
}

TEST_F(ConsoleGuiTest, WithoutAConsoleTheFacadeDoesNothing) {
    EXPECT_EQ(Console::instance(), nullptr);
    EXPECT_NO_THROW(Console::WriteLine("lost"));
    EXPECT_NO_THROW(Console::ExecuteLine("quit"));
    EXPECT_FALSE(world.engine().quitRequested());
}

}  // namespace
