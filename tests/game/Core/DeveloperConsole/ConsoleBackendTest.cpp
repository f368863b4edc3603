// The console's registry and dispatcher, its containers and its text utilities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/DeveloperConsole/Backend/AutoCompleteDictionary.h"
#include "Core/DeveloperConsole/Backend/ConsoleBackend.h"
#include "Core/DeveloperConsole/Backend/Trie.h"
#include "Core/DeveloperConsole/Common/ConsoleUtility.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/EngineTestSupport.h"

namespace {

using namespace Core::DeveloperConsole::Scripts;
using Backend::ConsoleBackend;
using Backend::Trie;
using Common::ConsoleUtility;
using Strings = std::vector<std::string>;

// Checks how the console backend registers names and runs lines, then the trie and sorted
// dictionary behind name lookup, then the colour and newline helpers. Tests built on the fixture
// feed lines to a backend whose output handler appends to a vector, and Take empties that vector,
// so an expectation covers only what was written since the previous Take. The log and mark tests
// build their own backends, because what they check depends on the constructor arguments. Expected
// lines are spelled out with their colour tags, and this constant is the opening tag that the echo
// and most log lines carry.
const std::string kWhite = "<color=#FFFFFF>";

// A backend with the window's four names registered as plain stand-ins, recording its lines.
class BackendTest : public ::testing::Test {
protected:
    // The handler is attached once the backend is already built, so anything written during
    // construction would not be recorded. By default the backend is told not to listen to the
    // engine log, which keeps unrelated log messages out of the expected lines.
    explicit BackendTest(bool handleLogs = false) : backend(handleLogs, {}) {
        backend.OnWriteLine.push_back([this](const std::string& line) { lines.push_back(line); });
    }
    // Moves the lines out and leaves an empty vector behind; calling it without using the result
    // simply discards earlier output.
    Strings Take() { return std::exchange(lines, {}); }

    ConsoleBackend backend;
    Strings lines;
    // Only the address is used, as the identity under which callbacks are registered and removed.
    // Tests that need a second owner declare another local int.
    int owner = 0;
};

TEST_F(BackendTest, KnownLineIsEchoedThenRunWithAllWordsAndRecorded) {
    Strings words;
    backend.RegisterCommand(
        "say", &owner, [&](const Strings& w) { words = w; }, "");
    backend.ExecuteLine("say a  b ");
    // The line is split at every single space: the double space yields an empty word between "a"
    // and "b", and the trailing space yields a last empty word. The command's own name is word 0,
    // so arguments start at index 1.
    EXPECT_EQ(words, (Strings{"say", "a", "", "b", ""}));
    EXPECT_EQ(Take(), Strings{kWhite + "[CMD]: say a  b </color>"});
    EXPECT_EQ(backend.m_commandHistory(), Strings{"say a  b "});
}

TEST_F(BackendTest, UnknownOrWrongCaseNameIsReportedAndStillRecorded) {
    backend.ExecuteLine("Quit");
    // Name lookup is case sensitive, since "quit" is a built-in name. An unknown name produces the
    // red report instead of the echo, not in addition to it.
    EXPECT_EQ(Take(), Strings{"<color=red>Unrecognised command or variable name: Quit</color>"});
    EXPECT_EQ(backend.m_commandHistory(), Strings{"Quit"});
}

TEST_F(BackendTest, BlankLineDoesNothing) {
    backend.ExecuteLine("   ");
    backend.ExecuteLine("");
    EXPECT_TRUE(Take().empty());
    // A line of spaces is neither reported as an unknown name nor put in the history, so recalling
    // earlier lines never stops at a blank one.
    EXPECT_TRUE(backend.m_commandHistory().empty());
}

TEST_F(BackendTest, QuitWithSurroundingSpacesAsksTheApplicationToQuit) {
    enginetest::TempDir dir;
    engine::EngineOptions options;
    options.dataDirectory = dir.path();
    // The backend is not handed this engine, so the quit request must reach it through shared
    // engine state; the engine therefore has to exist before the line runs.
    engine::Engine engine(options);
    backend.ExecuteLine(" quit ");
    EXPECT_TRUE(engine.quitRequested());
    // The outer spaces are ignored for finding the name but kept in the echo, hence two spaces
    // after the colon and one before the closing tag.
    EXPECT_EQ(Take(), Strings{kWhite + "[CMD]:  quit </color>"});
}

TEST_F(BackendTest, ListShowsEveryNameInKeyOrderAsOneLine) {
    // Registered out of alphabetical order on purpose, so that the sorted listing below cannot be
    // mistaken for registration order.
    for (const char* name : {"console.fontSize", "console.btnScale", "console.clr"})
        backend.RegisterCommand(
            name, &owner, [](const Strings&) {}, "");
    backend.RegisterVariable<int>([](int) {}, &owner, "console.size", "Only 1,2,3");
    backend.ExecuteLine("console.list");
    // An empty description is still wrapped in its colour tags, so such an entry ends in an
    // opening tag directly followed by a closing one. The names are joined by newlines into a
    // single written line, which is why only three lines are expected.
    const std::string grey = kWhite + "</color>\n";
    EXPECT_EQ(Take(), (Strings{kWhite + "[CMD]: console.list</color>", "All Commands : ",
                               "console.btnScale - " + grey + "console.clr - " + grey +
                                   "console.fontSize - " + grey + "console.list - " + grey +
                                   "console.size - " + kWhite + "Only 1,2,3</color>\n" + "quit - " +
                                   grey}));
}

TEST_F(BackendTest, RemovingTheLastCallbackUnregistersButKeepsTheTrieName) {
    int other = 0;
    int runs = 0;
    backend.RegisterCommand(
        "cmd", &owner, [&](const Strings&) { ++runs; }, "first");
    backend.RegisterCommand(
        "cmd", &other, [&](const Strings&) { runs += 10; }, "ignored");
    // A second owner joins the existing entry and its description is dropped; the first
    // registration decides the text.
    EXPECT_EQ(backend.m_masterDictionary()["cmd"]->description(), "first");
    backend.RemoveCommandIfExists("cmd", &owner);
    backend.ExecuteLine("cmd");
    // The first callback would add 1 and the second adds 10, so exactly 10 shows that only the
    // remaining owner's callback ran.
    EXPECT_EQ(runs, 10);
    backend.RemoveCommandIfExists("cmd", &other);
    // Discards the echo of the earlier run so that the next check sees only the report for the
    // unregistered name.
    Take();
    backend.ExecuteLine("cmd");
    EXPECT_EQ(Take(), Strings{"<color=red>Unrecognised command or variable name: cmd</color>"});
    EXPECT_TRUE(backend.m_commandsTrie().ContainsKey("cmd"));
    // A new registration under the same name works although the trie still holds it.
    EXPECT_NO_THROW(backend.RegisterCommand(
        "cmd", &owner, [](const Strings&) {}, ""));
}

TEST_F(BackendTest, OwnerTableRefusesDuplicatesAndUnknownOwners) {
    int stranger = 0;
    backend.RegisterCommand(
        "cmd", &owner, [](const Strings&) {}, "");
    // One owner can hold a name once; sharing a name takes a different owner address.
    EXPECT_THROW(backend.RegisterCommand(
                     "cmd", &owner, [](const Strings&) {}, ""),
                 std::invalid_argument);
    // An unknown owner is an error only when the name exists. For a name that was never
    // registered, removal does nothing, whoever asks.
    EXPECT_THROW(backend.RemoveCommandIfExists("cmd", &stranger), std::out_of_range);
    EXPECT_NO_THROW(backend.RemoveCommandIfExists("nothing", &owner));
}

TEST_F(BackendTest, VariableLinesSetReplyAndReportBadValues) {
    std::vector<int> set;
    backend.RegisterVariable<int>([&](int v) { set.push_back(v); }, &owner, "console.size", "");
    struct Case {
        const char* line;
        std::vector<int> set;
        Strings replies;  // after the echo
    };
    // A name without a value calls no setter and writes nothing after the echo. With "2 3" the
    // first value is used and the rest is listed as dropped, and the reply then reads "is set to"
    // instead of "has been set to".
    const Case cases[] = {
        {"console.size 2", {2}, {"console.size has been set to 2"}},
        {"console.size", {}, {}},
        {"console.size 2 3",
         {2},
         {"Warning: 1additional parameters will be dropped:", "\"3\"", "console.size is set to 2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        set.clear();
        backend.ExecuteLine(c.line);
        Strings replies = Take();
        // The echo comes first for each of these lines, so there is an element to erase.
        replies.erase(replies.begin());
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(replies, c.replies);
    }
    EXPECT_THROW(backend.ExecuteLine("console.size two"), Backend::ConsoleConversionError);
    // The line enters the history before its value is converted, so a line that throws can still
    // be recalled and corrected.
    EXPECT_EQ(backend.m_commandHistory().back(), "console.size two");
    // A name keeps the value type of its first registration; another type is refused even for the
    // same owner.
    EXPECT_THROW(backend.RegisterVariable<float>([](float) {}, &owner, "console.size", ""),
                 std::invalid_argument);
}

TEST_F(BackendTest, BoolVariableTakesDigitsAndAnyCase) {
    bool value = false;
    backend.RegisterVariable<bool>([&](bool v) { value = v; }, &owner, "x", "");
    // Each expected value differs from the one before it, starting from false, so a line that
    // failed to call the setter would be noticed.
    for (const auto& [line, expected] :
         {std::pair{"x 1", true}, {"x 0", false}, {"x TRUE", true}}) {
        backend.ExecuteLine(line);
        EXPECT_EQ(value, expected) << line;
    }
}

TEST_F(BackendTest, CommandWithoutCallbacksSaysSo) {
    // A null callback still registers the name, so the line is echoed as known rather than
    // reported as unrecognised.
    backend.RegisterCommand("empty", &owner, nullptr, "");
    backend.ExecuteLine("empty");
    // Without a console the facade drops the line: the echo alone is written here.
    EXPECT_EQ(Take(), Strings{kWhite + "[CMD]: empty</color>"});
}

TEST_F(BackendTest, DumpCallStackNumbersLines) {
    backend.DumpCallStack("a\nb\n\n");
    // Trailing empty lines are dropped, and the number is padded to two columns before the
    // separating space, which keeps "10 10" aligned with "1  a".
    EXPECT_EQ(Take(), (Strings{"1  a", "2  b"}));
    backend.DumpCallStack("a\r\nb");
    // Carriage return and newline each end a line, so the pair leaves an empty line that takes
    // number 2.
    EXPECT_EQ(Take(), (Strings{"1  a", "2  ", "3  b"}));
    backend.DumpCallStack("1\n2\n3\n4\n5\n6\n7\n8\n9\n10");
    EXPECT_EQ(Take().back(), "10 10");
    backend.DumpCallStack("\n\n");
    EXPECT_TRUE(Take().empty());
}

TEST_F(BackendTest, LogHandlerPrefixesByType) {
    backend.LogHandler("e", "", ConsoleBackend::Error);
    backend.LogHandler("a", "", ConsoleBackend::Assert);
    backend.LogHandler("w", "", ConsoleBackend::Warning);
    backend.LogHandler("l", "", ConsoleBackend::Log);
    backend.LogHandler("x", "", ConsoleBackend::Exception);
    backend.LogHandler("?", "", 7);
    // Asserts share the warning prefix and exceptions the error prefix. The unknown type 7 writes
    // nothing, so six calls give five lines.
    EXPECT_EQ(Take(), (Strings{kWhite + "[ERR]: e</color>", kWhite + "[WNG]: a</color>",
                               kWhite + "[WNG]: w</color>", kWhite + "[LOG]: l</color>",
                               kWhite + "[ERR]: x</color>"}));
}

TEST(ConsoleBackendLogTest, CapturesTheEngineLogOnlyWhenAsked) {
    for (const bool handle : {true, false}) {
        Strings lines;
        {
            // The inner scope ends the backend's life before the second warning; with handling on,
            // exactly one line must have arrived by then.
            ConsoleBackend backend(handle, {});
            backend.OnWriteLine.push_back([&](const std::string& line) { lines.push_back(line); });
            engine::Debug::LogWarning("w");
        }
        engine::Debug::LogWarning("after");  // the destroyed backend hears nothing
        EXPECT_EQ(lines, handle ? Strings{kWhite + "[WNG]: w</color>"} : Strings{});
    }
}

TEST(ConsoleMarksTest, MarkedMethodsConvertTheirWordsAndDuplicatesAreRefused) {
    Common::ConsoleMarks marks;
    std::vector<std::pair<int, int>> calls;
    auto& type = marks.Type<engine::Object>("Marked");
    type.findActive = [] {
        // Static, so that the pointer handed out stays valid after the lambda returns. One active
        // object means one call per executed line.
        static engine::Object target;
        return std::vector<engine::Object*>{&target};
    };
    type.methods.push_back({Common::ConsoleCommandAttribute("cmd", false),
                            "Run",
                            {Common::ConsoleValueType::Int, Common::ConsoleValueType::Int},
                            [&](engine::Object&, const std::vector<Common::ConsoleValue>& args) {
                                calls.emplace_back(std::get<int>(args[0]), std::get<int>(args[1]));
                            }});
    // Has the same name as the method above but an empty callback. It must be refused, leaving the
    // first in place.
    type.methods.push_back({Common::ConsoleCommandAttribute("cmd", false), "Again", {}, {}});
    // Has to exist before the backend, because the duplicate is reported while the constructor
    // reads the marks.
    engine::LogCapture log;
    ConsoleBackend backend(false, {}, marks);
    EXPECT_EQ(
        log.messages(engine::LogType::Error),
        Strings{
            "Multiple Attribute ConsoleCommands with the same name: cmd , this is not allowed."});
    backend.ExecuteLine("cmd 1");
    backend.ExecuteLine("cmd 1 2 3");
    backend.ExecuteLine("cmd 1 x");
    // Too few words and a word that is not a number both end without a call, and neither throws
    // out of ExecuteLine, unlike a bad value for a variable. The surplus 3 is dropped, leaving the
    // single call with 1 and 2.
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 2}}));
}

// --- containers ---------------------------------------------------------------

TEST(TrieTest, PrefixListingKeepsInsertionOrder) {
    Trie<std::string> trie;
    for (const char* name : {"console.list", "quit", "console.fontSize", "console.btnScale",
                             "console.size", "console.clr"})
        trie.Add(name, name);
    const Strings console{"console.list", "console.fontSize", "console.btnScale", "console.size",
                          "console.clr"};
    // Both prefixes lead to the same five names, and "quit", added between them, is skipped
    // without disturbing their order.
    for (const char* prefix : {"console.", "c"}) {
        Strings keys;
        for (const auto& entry : trie.GetByPrefix(prefix))
            keys.push_back(entry.Key);
        EXPECT_EQ(keys, console) << prefix;
    }
    EXPECT_TRUE(trie.GetByPrefix("x").empty());
}

TEST(TrieTest, RemovalPrunesOnlyWhatNoLongerLeadsToAKey) {
    Trie<int> trie;
    trie.Add("ab", 1);
    trie.Add("abc", 2);
    // "ab" is both a key and the path to "abc", so it is listed itself, ahead of the longer key.
    // The size is asserted first because element 0 is read next.
    ASSERT_EQ(trie.GetByPrefix("ab").size(), 2u);
    EXPECT_EQ(trie.GetByPrefix("ab")[0].Key, "ab");
    EXPECT_TRUE(trie.Remove("abc"));
    EXPECT_TRUE(trie.ContainsKey("ab"));
    EXPECT_TRUE(trie.Remove("ab"));
    // Removing "abc" could only drop its last node, since "ab" still ended there. Once "ab" goes
    // too, the whole chain is pruned up to the root.
    EXPECT_EQ(trie.Root().childCount(), 0u);
    EXPECT_EQ(trie.Count(), 0);
    EXPECT_FALSE(trie.Remove("ab"));
}

TEST(TrieTest, IndexerAndErrors) {
    Trie<int> trie;
    trie.Add("abc", 1);
    trie.Set("ab", 2);
    // Set inserts a missing key and overwrites an existing one, so the second Set changes the
    // value but leaves the count at 2.
    EXPECT_EQ(trie.Count(), 2);
    trie.Set("ab", 3);
    EXPECT_EQ(trie.Count(), 2);
    EXPECT_EQ(trie.Get("ab"), 3);
    try {
        trie.Add("ab", 4);
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(
            std::string(error.what()).find("An element with the same charKey already exists: 'ab'"),
            std::string::npos);
    }
    // "a" lies on the path to both keys but holds no value itself, which counts as missing.
    EXPECT_THROW(trie.Get("a"), std::out_of_range);
    // The empty string is a valid key and comes first in a listing by the empty prefix.
    trie.Add("", 9);
    EXPECT_EQ(trie.GetByPrefix("").front(), (Backend::TrieEntry<int>("", 9)));
    EXPECT_EQ(Backend::TrieEntry<int>("a", 1).ToString(), "[a, 1]");
}

TEST(AutoCompleteDictionaryTest, LookupFindsTheNearestName) {
    Backend::AutoCompleteDictionary<std::string> names;
    for (const char* name : {"quit", "console.size", "console.list", "console.btnScale",
                             "console.fontSize", "console.clr"})
        names.Add(name, name);
    EXPECT_EQ(names.Values(), (Strings{"console.btnScale", "console.clr", "console.fontSize",
                                       "console.list", "console.size", "quit"}));
    // The lookup gives the first name at or after the text, and falls back to the last name when
    // nothing follows, as for "zzz". By byte value "Q" would sort before "console", so getting
    // "quit" shows that the order is not plain byte order.
    for (const auto& [text, found] : {std::pair{"cons", "console.btnScale"},
                                      {"zzz", "quit"},
                                      {"a", "console.btnScale"},
                                      {"console.size", "console.size"},
                                      {"Q", "quit"}})
        EXPECT_EQ(names.AutoCompleteLookup(text), found) << text;
    // No name sorts at or before "a", so LowerBound has nothing to return, while
    // AutoCompleteLookup above still answered for the same text.
    EXPECT_THROW(names.LowerBound("a"), std::invalid_argument);
    EXPECT_THROW(Backend::AutoCompleteDictionary<int>().AutoCompleteLookup("a"),
                 std::invalid_argument);
}

// --- text utilities -------------------------------------------------------------

TEST(ConsoleUtilityTest, ColourTags) {
    // Half intensity is 127.5 of 255 and rounds up to 128, hex 80. Alpha is left out of the tag.
    EXPECT_EQ(ConsoleUtility::ToHex({1.0f, 0.5f, 0.0f, 1.0f}), "<color=#FF8000>");
    EXPECT_EQ(ConsoleUtility::ToHex(engine::Color::white()), kWhite);
    // Components are clamped to the range 0 to 1 first: 2 becomes FF and -1 becomes 00.
    EXPECT_EQ(ConsoleUtility::ToHex({2.0f, -1.0f, 1.0f, 0.0f}), "<color=#FF00FF>");
    std::string result;
    // The return value is the length of the wrapped text: 15 for the opening tag, 2 for "ab" and 8
    // for the closing tag.
    EXPECT_EQ(ConsoleUtility::WrapInColor(kWhite, "ab", result), 25);
    EXPECT_EQ(result, kWhite + "ab</color>");
    EXPECT_EQ(ConsoleUtility::DeNewLine("a\nb"), "a | b");
}

}  // namespace
