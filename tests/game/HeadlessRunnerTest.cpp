// The headless runner as a user starts it: over the game's content, and over content that
// cannot start.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DescriptorProbe.h"
#include "engine/EngineTestSupport.h"
#include "engine/Json.h"
#include "game/Core/CoreTestSupport.h"

namespace {

// Starts the built headless program through the shell and judges it as its caller would: by exit
// code, by printed text and by the files it leaves. RunHeadless gives back an Outcome, and the
// fixture supplies a temporary directory and skips the tests when the program has not been built.
// The tests usually point --data-dir into that directory, so that no run sees saved progress
// except what the test wrote there. The exit codes expected are 0 for a normal end, 1 for a failed
// start-up, 2 for refused arguments, 3 for an autoplay goal not reached and 4 for progress that
// could not be saved.
struct Outcome {
    // Stays at -1, a value the program itself cannot exit with, when the pipe cannot be opened or
    // the shell does not end normally.
    int exitCode = -1;
    std::string output;  // standard output and error together
};

// The arguments go into the command line as they are, so a caller must quote paths itself. The
// call blocks until the program has closed its output and ended.
Outcome RunHeadless(const std::string& arguments) {
    Outcome outcome;
    const std::string command = std::string("'") + TA_TEST_HEADLESS + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    std::array<char, 4096> buffer{};
    // Reads until fread returns 0, before the pipe is closed. A child that prints more than the
    // pipe holds would otherwise wait for a reader.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) {
        // The length is passed along because the buffer has no terminating null, and the last read
        // is usually a partial one.
        outcome.output.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not the exit code, so the code has to be unpacked. It is only
    // defined for a process that ended by exiting.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

class HeadlessRunnerTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so the tests do not need to check for
    // the program themselves.
    void SetUp() override {
        if (!std::filesystem::exists(TA_TEST_HEADLESS)) {
            GTEST_SKIP() << "the headless runner has not been built";
        }
    }
    // GoogleTest makes a new fixture object for each test, so one test's files are not seen by the
    // next.
    enginetest::TempDir dir;
};

TEST_F(HeadlessRunnerTest, TheGameStartsToTheMainMenuAndSavesTheInitialData) {
    const Outcome run =
        RunHeadless("--frames 3 --data-dir '" + (dir.path() / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The newline belongs to the searched text, so a state whose name merely begins with MainMenu
    // would not match.
    EXPECT_TRUE(Contains(run.output, "[frame 1] state MainMenu\n")) << run.output;
    // The line says that the data file was not found, which is normal for a first start. The line
    // checked after it says that playerData has been saved.
    EXPECT_TRUE(
        Contains(run.output, "<color=#FFFFFF>LoadDataSystem файл с данными не найден</color>\n"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "<color=#FFFFFF>Данные: playerData сохранены</color>\n"))
        << run.output;
    EXPECT_TRUE(Contains(dir.Read("data/prefs.json"), "UserDataMoneyComponent"));
}

TEST_F(HeadlessRunnerTest, ATapOnTheStartButtonOpensTheGameWithItsSounds) {
    // The tap is at x 540, y 460 in frame 5. The state changes in frame 6 and the click sounds in
    // frame 7, so 8 frames leave room for what is checked.
    const Outcome run = RunHeadless("--frames 8 --tap 540,460,5 --data-dir '" +
                                    (dir.path() / "data").string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The theme follows the main menu one pass later; the press is handled in the
    // pass of its lift and its click is heard in the pass after.
    for (const char* line : {"[frame 1] state MainMenu\n", "[frame 2] sound MainTheme (looped)\n",
                             "[frame 6] state Game\n", "[frame 7] sound ButtonClick\n"}) {
        EXPECT_TRUE(Contains(run.output, line)) << line << run.output;
    }
    // A tap needs three parts, X, Y and FRAME. With two the program stops before it enters a
    // state, so no state line is printed.
    EXPECT_FALSE(Contains(RunHeadless("--tap 1,2").output, "state")) << "a bad tap is refused";
}

TEST_F(HeadlessRunnerTest, AFailedStartUpEndsWithAnErrorStatus) {
    // The assets folder gets a scene and nothing else, so the search for config catalogs comes up
    // empty.
    dir.Write("assets/Scenes/Main.json", coretest::kMainScene);
    const Outcome run = RunHeadless("--frames 3 --assets '" + (dir.path() / "assets").string() +
                                    "' --data-dir '" + (dir.path() / "data").string() + "'");
    EXPECT_NE(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "Error: No catalogs found at any Resource folder root\n"))
        << run.output;
    // The reason appears twice, once as a logged error and once in the line that reports the
    // failed start-up. Both are checked, as they are separate messages.
    EXPECT_TRUE(
        Contains(run.output, "start-up failed: No catalogs found at any Resource folder root"))
        << run.output;
    EXPECT_FALSE(Contains(run.output, "state MainMenu"));
    // A start-up that fails this early must not leave a save behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.json"));
}

TEST_F(HeadlessRunnerTest, ContentNestedTooDeepIsAStartUpErrorNamingTheFile) {
    // Half a million levels of arrays in a config, 100,000 of objects in a template.
    const std::string arrays = std::string(500000, '[') + std::string(500000, ']');
    // Opens the template and its object list. The loop then opens 100,000 objects, each inside the
    // children of the one before, and the innermost gets no children.
    std::string children = R"({"type":"Prefab","objects":[)";
    for (int i = 0; i < 100000; ++i)
        children += R"({"name":"n","children":[)";
    children += R"({"name":"n"})";
    for (int i = 0; i < 100000; ++i)
        children += "]}";
    // Closes the object list and the template itself. The brackets have to balance, so that depth
    // is the one thing wrong with the text.
    children += "]}";
    const char* files[] = {"Configs/GameConfig.json", "Levels/Level01.json", "Scenes/Main.json"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        enginetest::TempDir run;
        // Starts from a full copy of the real content, so the one file overwritten next is the
        // only possible cause of the failure.
        std::filesystem::copy(TA_TEST_ASSETS, run.path() / "assets",
                              std::filesystem::copy_options::recursive);
        // The config gets the nested arrays as a field value, while the level and the scene get
        // the nested objects.
        run.Write(std::string("assets/") + file,
                  std::string(file).starts_with("Configs/")
                      ? R"({"type":"GameConfig","fields":{"_maxSpeedPlayer":)" + arrays + "}}"
                      : children);
        const Outcome outcome =
            RunHeadless("--frames 3 --assets '" + (run.path() / "assets").string() +
                        "' --data-dir '" + (run.path() / "data").string() + "'");
        // Exactly 1 is asked for, not just a code other than 0: the program has to report the
        // error itself, which a process ended by a stack overflow could not do. The output is cut
        // to 2,000 characters to keep a failure report readable.
        EXPECT_EQ(outcome.exitCode, 1) << outcome.output.substr(0, 2000);
        EXPECT_TRUE(
            Contains(outcome.output, std::string(file) + ": JSON nested deeper than 256 levels"))
            << outcome.output.substr(0, 2000);
        EXPECT_FALSE(Contains(outcome.output, "state MainMenu"));
    }
}

}  // namespace

namespace {

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa". The pieces searched for here do not overlap themselves.
int Count(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++n;
    return n;
}

TEST_F(HeadlessRunnerTest, AutoplayWinsThreeLevelsInARowFromAFreshStart) {
    const std::string data = (dir.path() / "data").string();
    const Outcome run = RunHeadless("--autoplay win --levels 3 --data-dir '" + data + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The index in this line is the one the level was played under. It starts at 0 and grows with
    // each win, so after three wins the summary shows 3.
    EXPECT_TRUE(Contains(run.output, "level Level01 won, level index 0\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "level Level02 won, level index 1\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "level Level03 won, level index 2\n")) << run.output;
    EXPECT_EQ(Count(run.output, "state Defeat"), 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "autoplay win: 3 won, 0 lost, level index 3\n")) << run.output;
    // The save is read as raw text here. playerData is a string that itself contains JSON, so its
    // inner quotes appear with a backslash in the file, and the searched text has to contain those
    // backslashes.
    EXPECT_TRUE(Contains(dir.Read("data/prefs.json"),
                         R"(\"Core.UserData.UserDataCurrentGameLevelComponent\":3)"))
        << dir.Read("data/prefs.json");
}

TEST_F(HeadlessRunnerTest, AutoplayLoseEndsInADefeatWithTheIndexUnchanged) {
    const std::string data = (dir.path() / "data").string();
    const Outcome run = RunHeadless("--autoplay lose --data-dir '" + data + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The count is exactly one: the run has to stop at the first defeat and not start the level
    // again.
    EXPECT_EQ(Count(run.output, "state Defeat\n"), 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "level Level01 lost, level index 0\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "autoplay lose: 0 won, 1 lost, level index 0\n"))
        << run.output;
    // The index is written even after a loss, and still as 0, so a lost level is offered again.
    EXPECT_TRUE(Contains(dir.Read("data/prefs.json"),
                         R"(\"Core.UserData.UserDataCurrentGameLevelComponent\":0)"))
        << dir.Read("data/prefs.json");
}

TEST_F(HeadlessRunnerTest, NoFramesEndsAtOnceWithEveryOption) {
    const std::string data = "--data-dir '" + (dir.path() / "data").string() + "'";
    struct Case {
        std::string arguments;
        int exitCode;
        // Null for the cases without autoplay, which must print no autoplay line at all.
        const char* summary;  // the autoplay line, whole
    };
    // TA_TEST_ASSETS is joined to its neighbours as adjacent string literals, so the macro has to
    // expand to a literal and not to an expression.
    const Case cases[] = {
        {data, 0, nullptr},
        {data + " --seed 7", 0, nullptr},
        {data + " --tap 540,460,1", 0, nullptr},
        {data + " --assets '" TA_TEST_ASSETS "' --scene Scenes/Main", 0, nullptr},
        // No pass has loaded the user data: the summary says so, and the goal is not reached.
        {data + " --autoplay win", 3, "autoplay win: 0 won, 0 lost, no pass run\n"},
        {data + " --autoplay win --levels 5", 3, "autoplay win: 0 won, 0 lost, no pass run\n"},
        {data + " --autoplay lose", 3, "autoplay lose: 0 won, 0 lost, no pass run\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = RunHeadless("--frames 0 " + c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        // With zero frames the start-up still happens, but the line announcing a state belongs to
        // a pass and must be missing.
        EXPECT_FALSE(Contains(run.output, "state ")) << "no frame ran" << run.output;
        EXPECT_FALSE(Contains(run.output, "] tap ")) << run.output;
        EXPECT_FALSE(Contains(run.output, "Error")) << run.output;
        EXPECT_FALSE(Contains(run.output, "Cannot get component")) << run.output;
        if (c.summary == nullptr) {
            EXPECT_FALSE(Contains(run.output, "autoplay")) << run.output;
            continue;
        }
        // The two are the summary and the message about the goal not reached. A third would mean
        // that something was reported twice.
        EXPECT_EQ(Count(run.output, "autoplay "), 2) << run.output;
        EXPECT_TRUE(Contains(run.output, c.summary)) << run.output;
        // Without a pass no level index is known, so the summary has to leave it out instead of
        // printing a made-up number.
        EXPECT_FALSE(Contains(run.output, "level index")) << run.output;
        EXPECT_TRUE(
            Contains(run.output, "headless: autoplay did not reach its goal within 0 frames\n"))
            << run.output;
    }
}

TEST_F(HeadlessRunnerTest, AClosedStandardDescriptorIsOpenedOnDevNullAndTheRunGoesOnAsUsual) {
    // Closed, a descriptor would go to the next file opened: an asset, or the save being
    // written, which would then take what is printed.
    for (const int fd : {0, 1, 2}) {
        SCOPED_TRACE("descriptor " + std::to_string(fd) + " closed");
        const enginetest::TempDir run;
        const std::filesystem::path log = run.path() / "out.log";
        const std::string program = std::string("\"") + TA_TEST_HEADLESS +
                                    "\" --autoplay win --levels 1 --data-dir \"" +
                                    (run.path() / "data").string() + "\"";
        const testsupport::DescriptorWatch watch = testsupport::WatchClosedDescriptor(
            fd, program, run.path() / "pid",
            [&log](const std::string& inner) {
                // Wraps the command that the probe passes in: its output goes to the log, and
                // after 120 seconds it is killed, so a run that hangs fails the test instead of
                // stopping the suite.
                return "timeout -s KILL 120 " + inner + " > '" + log.string() + "' 2>&1";
            },
            std::chrono::seconds(120));
        const std::string output = run.Read("out.log");
        EXPECT_TRUE(watch.sawDevNull) << "last seen on '" << watch.lastSeen << "'";
        EXPECT_EQ(testsupport::ExitCodeOf(watch.status), 0) << output;
        // With descriptor 1 on the null device the normal output is gone, so the log cannot
        // contain these lines. The save below is checked in each of the three cases.
        if (fd != 1) {
            EXPECT_TRUE(Contains(output, "level Level01 won, level index 0\n")) << output;
            EXPECT_TRUE(Contains(output, "autoplay win: 1 won, 0 lost, level index 1\n")) << output;
        }
        // The save holds the won level, and nothing but its JSON.
        const std::string saved = run.Read("data/prefs.json");
        const std::optional<engine::Json> prefs = engine::Json::Parse(saved);
        // Fatal on failure, since the lines after it dereference the parsed value.
        ASSERT_TRUE(prefs && prefs->isObject()) << saved;
        ASSERT_NE(prefs->Find("playerData"), nullptr) << saved;
        // Here the file has been parsed first, so the inner JSON has plain quotes, unlike the raw
        // text searched in the autoplay tests above.
        EXPECT_TRUE(Contains(prefs->Find("playerData")->GetString(),
                             R"("Core.UserData.UserDataCurrentGameLevelComponent":1)"))
            << saved;
    }
}

TEST_F(HeadlessRunnerTest, AutoplayOptionsAreChecked) {
    // An unknown mode, a number below the minimum and a text that is no number. The last one is
    // refused although autoplay is not asked for.
    for (const char* arguments : {"--autoplay draw", "--autoplay win --levels 0", "--levels x"}) {
        SCOPED_TRACE(arguments);
        const Outcome run = RunHeadless(arguments);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_TRUE(Contains(run.output, "usage: headless")) << run.output;
    }
}

}  // namespace

namespace {

// Puts a path in single quotes for the shell, so spaces and dollar signs stay as they are. The
// path itself must not contain a single quote.
std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

TEST_F(HeadlessRunnerTest, StoredProgressBesideAForeignMemberIsKept) {
    // Two keys that name real components and a third that belongs to none. The unknown one must
    // not make the loader drop the other two.
    const std::string stored =
        R"({"Core.UserData.UserDataMoneyComponent":77,)"
        R"("Core.UserData.UserDataCurrentGameLevelComponent":2,"Future.Key":"abc"})";
    engine::Json prefs = engine::Json::MakeObject();
    // The progress is stored as a JSON string, not as a nested object, so the text is wrapped once
    // here and has to be parsed a second time when it is read back.
    prefs.Set("playerData", engine::Json(stored));
    dir.Write("data/prefs.json", prefs.Dump());

    const Outcome run = RunHeadless("--frames 5 --data-dir " + Quoted(dir.path() / "data"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "[frame 1] state MainMenu\n")) << run.output;
    const std::optional<engine::Json> saved = engine::Json::Parse(dir.Read("data/prefs.json"));
    ASSERT_TRUE(saved && saved->Find("playerData") != nullptr) << dir.Read("data/prefs.json");
    const std::optional<engine::Json> user =
        engine::Json::Parse(saved->Find("playerData")->GetString());
    ASSERT_TRUE(user && user->isObject());
    // 77 and 2 differ from what a fresh start gives, where the level index is 0, so a save that
    // had been reset would show.
    EXPECT_EQ(user->Find("Core.UserData.UserDataMoneyComponent")->TryGetInt32(), 77);
    EXPECT_EQ(user->Find("Core.UserData.UserDataCurrentGameLevelComponent")->TryGetInt32(), 2);
}

TEST_F(HeadlessRunnerTest, AFailingInitializeStepEndsWithAnErrorStatusAndRunsNoPass) {
    std::filesystem::copy(TA_TEST_ASSETS, dir.path() / "assets",
                          std::filesystem::copy_options::recursive);
    const std::string catalog = "assets/Configs/GameConfigsCatalog.json";
    std::optional<engine::Json> json = engine::Json::Parse(dir.Read(catalog));
    ASSERT_TRUE(json && json->Find("fields") != nullptr);
    // The binding is a reference, so the change lands in the parsed document and is written out by
    // the dump below.
    for (auto& [name, value] : json->members()) {
        if (name == "fields")
            value.Set("gameLevelsConfig", nullptr);
    }
    dir.Write(catalog, json->Dump(2));

    const Outcome run = RunHeadless("--frames 5 --assets " + Quoted(dir.path() / "assets") +
                                    " --data-dir " + Quoted(dir.path() / "data"));
    // The runs of three spaces are part of the message the program prints, and the comparison is
    // exact, so they must not be tidied up.
    const std::string message =
        "Requested config with type   GameLevelsConfig   does not exists in any configs catalogs!";
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // Counted, not just searched for, because an error passed on through several layers could
    // easily be logged more than once.
    EXPECT_EQ(Count(run.output, "Error: " + message + "\n"), 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "headless: start-up failed: " + message + "\n")) << run.output;
    EXPECT_FALSE(Contains(run.output, "state MainMenu")) << run.output;
    EXPECT_FALSE(Contains(run.output, "Exception")) << run.output;
    // This looks for the playerData key and not for the file, since the store also saves a setting
    // of the console and the file may exist without any progress.
    EXPECT_FALSE(Contains(dir.Read("data/prefs.json"), "playerData")) << "no pass saved data";
}

TEST_F(HeadlessRunnerTest, ProgressThatCannotBeSavedEndsWithCodeFour) {
    // The data directory is a regular file: nothing can be created in it.
    dir.Write("not-a-dir", "x");
    const std::string data = Quoted(dir.path() / "not-a-dir");
    const Outcome run = RunHeadless("--frames 3 --data-dir " + data);
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_TRUE(Contains(run.output, "[frame 1] state MainMenu\n")) << run.output;
    // One error per failed write (the console's setting, then the user data), each the store's.
    EXPECT_EQ(Count(run.output, "Error: PlayerPrefs: cannot create "), Count(run.output, "Error: "))
        << run.output;
    // Shows that debug lines are printed in this run. Without it, the missing success line checked
    // next could simply mean that logging was off.
    EXPECT_TRUE(Contains(run.output, "LoadDataSystem файл с данными не найден"))
        << "the debug lines are on" << run.output;
    EXPECT_FALSE(Contains(run.output, "сохранены")) << "no success line after a failed write";
    EXPECT_TRUE(Contains(run.output, "headless: the progress could not be saved to "))
        << run.output;

    // It wins over the goal not reached.
    const Outcome short_run = RunHeadless("--frames 30 --autoplay win --data-dir " + data);
    EXPECT_EQ(short_run.exitCode, 4) << short_run.output;
    EXPECT_TRUE(Contains(short_run.output, "did not reach its goal")) << short_run.output;
}

TEST_F(HeadlessRunnerTest, AnUnreadablePrefsFileIsLeftAloneAndEndsWithCodeFour) {
    struct Case {
        const char* name;
        // Prepares the path of prefs.json in an empty directory. It receives the full path, so a
        // case can also make something other than a file there, or put more files beside it.
        void (*make)(const std::filesystem::path& file);
        // The error is "Error: PlayerPrefs: " before, the file, after.
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"a directory",
         [](const std::filesystem::path& file) {
             // Makes prefs.json itself a directory, with another one inside so that it is not
             // empty.
             std::filesystem::create_directories(file / "inside");
         },
         "cannot read ", " (not a regular file)"},
        {"a FIFO",
         [](const std::filesystem::path& file) {
             std::filesystem::create_directories(file.parent_path());
             // Opening a FIFO for reading normally blocks until somebody writes to it, so the
             // program has to look at the file type before it opens the file, or this run would
             // hang.
             ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
         },
         "cannot read ", " (not a regular file)"},
        {"larger than the bound",
         [](const std::filesystem::path& file) {
             std::filesystem::create_directories(file.parent_path());
             std::ofstream(file) << "{}";
             // 2 << 20 is 2,097,152 bytes, twice the bound of 1,048,576. The size is extended
             // without writing the content, which keeps the case quick.
             std::filesystem::resize_file(file, 2 << 20);  // a crafted or runaway file
         },
         "cannot read ", " (2097152 bytes, more than the bound of 1048576 bytes)"},
        {"damaged, with every name for its copy taken",
         [](const std::filesystem::path& file) {
             std::filesystem::create_directories(file.parent_path());
             // The text breaks off after the colon. It has 14 characters, so the parser notices
             // the end at column 15, the position named in the expected message.
             std::ofstream(file) << "{\"playerData\":";
             std::ofstream(file.string() + ".corrupt") << "kept";
             // Together with the plain .corrupt file this takes ten names, .corrupt and .corrupt.1
             // to .corrupt.9, so no free one is left for the copy.
             for (int i = 1; i <= 9; ++i)
                 std::ofstream(file.string() + ".corrupt." + std::to_string(i)) << "kept";
         },
         "", " is corrupt (invalid JSON at line 1, column 15) and cannot be kept aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const enginetest::TempDir data;
        const std::filesystem::path file = data.path() / "prefs.json";
        c.make(file);
        // The type is noted before the run and compared afterwards. symlink_status does not follow
        // links, so a link put in place of the file would be noticed as well.
        const auto type = std::filesystem::symlink_status(file).type();
        // file_size is meant for regular files and throws for a directory, so the other types get
        // a zero that is not compared later.
        const auto size = type == std::filesystem::file_type::regular
                              ? std::filesystem::file_size(file)
                              : std::uintmax_t{0};
        const Outcome run = RunHeadless("--frames 3 --data-dir " + Quoted(data.path()));
        EXPECT_EQ(run.exitCode, 4) << run.output;
        EXPECT_TRUE(Contains(run.output, "[frame 1] state MainMenu\n")) << "the game goes on";
        // One error for the whole run: the later saves must not repeat the complaint.
        EXPECT_EQ(Count(run.output, "Error: "), 1) << run.output;
        EXPECT_TRUE(Contains(
            run.output, std::string("Error: PlayerPrefs: ") + c.before + file.string() + c.after))
            << run.output;
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type) << "left alone";
        if (type == std::filesystem::file_type::regular) {
            EXPECT_EQ(std::filesystem::file_size(file), size) << "left alone";
        }
    }
}

TEST_F(HeadlessRunnerTest, AnUnparsablePrefsFileIsKeptAsideBeforeItIsReplaced) {
    dir.Write("data/prefs.json", "{\"playerData\":");
    const Outcome run = RunHeadless("--frames 3 --data-dir " + Quoted(dir.path() / "data"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // Here the name .corrupt is free, so the damaged text can be moved aside and the run ends with
    // 0. With the names taken, as in the test above, the same text gives code 4.
    EXPECT_TRUE(
        Contains(run.output, "kept as " + (dir.path() / "data/prefs.json.corrupt").string()))
        << run.output;
    // The copy has to contain the damaged text unchanged, while prefs.json itself gets a new save.
    EXPECT_EQ(dir.Read("data/prefs.json.corrupt"), "{\"playerData\":");
    EXPECT_TRUE(Contains(dir.Read("data/prefs.json"), "UserDataMoneyComponent"));
}

TEST_F(HeadlessRunnerTest, NumberOptionsOutOfRangeAreRefusedWithAClearError) {
    struct Case {
        const char* arguments;
        const char* error;
    };
    // Limits and malformed forms: 2147483648 is one more than a 32-bit int can hold, 0 is below
    // the first frame, and 1e40 is above the largest float, about 3.4e38, although a double could
    // hold it. Trailing characters and a fourth part are refused too, so the text has to be used
    // up completely.
    const Case cases[] = {
        {"--tap 540,460,2147483648", "headless: --tap 540,460,2147483648: expected X,Y,FRAME"},
        {"--tap 540,460,0", "headless: --tap 540,460,0: expected X,Y,FRAME"},
        {"--tap 540,460,5x", "headless: --tap 540,460,5x: expected X,Y,FRAME"},
        {"--tap 540,460,5,6", "headless: --tap 540,460,5,6: expected X,Y,FRAME"},
        {"--tap 1e40,460,5", "headless: --tap 1e40,460,5: expected X,Y,FRAME"},
        {"--tap nan,460,5", "headless: --tap nan,460,5: expected X,Y,FRAME"},
        {"--frames 2147483648",
         "headless: --frames 2147483648: expected a whole number from 0 to 2147483647"},
        {"--frames -1", "headless: --frames -1: expected a whole number from 0 to 2147483647"},
        {"--seed 99999999999",
         "headless: --seed 99999999999: expected a whole number from -2147483648 to 2147483647"},
        {"--levels 0", "headless: --levels 0: expected a whole number from 1 to 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = RunHeadless(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // The error repeats the option and the value as typed, so a user with several options can
        // see which one is meant.
        EXPECT_TRUE(Contains(run.output, c.error)) << run.output;
        EXPECT_TRUE(Contains(run.output, "usage: headless")) << run.output;
    }
    // The largest frame is taken: the tap is never reached and nothing overflows.
    const Outcome run = RunHeadless("--frames 2 --tap 540,460,2147483647 --data-dir " +
                                    Quoted(dir.path() / "data"));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(Contains(run.output, "] tap ")) << run.output;
}

TEST_F(HeadlessRunnerTest, WithoutAHomeTheDataGoesToTheWorkingDirectory) {
    // HOME once missing and once set but empty: the two differ for a program that only checks
    // whether the variable exists.
    for (const char* home : {"-u HOME", "HOME="}) {
        SCOPED_TRACE(home);
        const enginetest::TempDir work;
        // The change of directory keeps the created folder out of the place the tests run from.
        // The two other variables are removed so that a value from the surrounding environment
        // cannot decide where the data goes.
        const std::string command = "cd " + Quoted(work.path()) +
                                    " && env -u XDG_DATA_HOME -u TOUCH_ARENA_DATA_DIR " + home +
                                    " '" + TA_TEST_HEADLESS + "' --frames 3 > /dev/null 2>&1";
        // std::system returns the shell's wait status, which is 0 only after a normal exit with
        // code 0, so it needs no unpacking for this check.
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(Contains(work.Read("touch-arena-data/prefs.json"), "UserDataMoneyComponent"));
    }
}

}  // namespace
