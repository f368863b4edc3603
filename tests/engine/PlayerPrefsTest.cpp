/*
 * Checks that the preference store keeps its values, and the player's files, through restarts,
 * failed saves, damaged or unreadable files and competing processes. Tests on the fixture drive
 * the static PlayerPrefs calls, then compare three things: what the calls return, the exact bytes
 * and names on disk, and the messages a LogCapture collected. Start() stands in for a restart, so
 * a capture must exist before it to catch what loading reports. Faults are injected through the
 * store's beforeRename and syncTemporary hooks, or by planting files before a start. The peers
 * test forks real writers and reads the file while they save, and the last test covers how the
 * data directory is chosen.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Debug.h"
#include "engine/Json.h"

namespace {

using engine::PlayerPrefs;

// Gives each test an empty data directory with an engine already running on it. A test that plants
// files for loading must therefore call Start() again after writing them, since the first start
// has already happened.
class PlayerPrefsTest : public ::testing::Test {
protected:
    PlayerPrefsTest() { Start(); }

    // A fresh engine over the same data directory, like a restart of the program.
    void Start() {
        // The old engine is gone before the new one is built, so values read afterwards can only
        // come from disk. Hooks set on the old store go with it: after a restart a save works
        // again without the hook being cleared.
        engine_.reset();
        engine_.emplace(enginetest::OptionsIn(dir_));
    }

    std::string FileText() const { return dir_.Read("data/prefs.json"); }

    // Declared before engine_ on purpose: members are destroyed in reverse order, so the engine
    // goes first, while its directory object still exists.
    enginetest::TempDir dir_;
    std::optional<engine::Engine> engine_;
};

// The names in the data directory, sorted.
std::vector<std::string> Names(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so only a sorted list can be compared with a fixed
    // one.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(PlayerPrefsTest, ValuesPersistAcrossRestartsWithTheirTypes) {
    EXPECT_FALSE(PlayerPrefs::HasKey("playerData"));
    EXPECT_EQ(PlayerPrefs::GetString("playerData", "none"), "none");
    PlayerPrefs::SetString("playerData", "{\"a\":1}");
    PlayerPrefs::SetInt("size", -3);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
    // No Save() came before this, so each set and delete must have reached the file by itself. The
    // string that looks like JSON is stored as a string, with its quotes escaped, and the deleted
    // key leaves no trace.
    EXPECT_EQ(FileText(), R"({"playerData":"{\"a\":1}","size":-3,"volume":0.5})");

    Start();
    EXPECT_EQ(PlayerPrefs::GetString("playerData"), "{\"a\":1}");
    EXPECT_EQ(PlayerPrefs::GetInt("size"), -3);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    // Another type reads as the default.
    EXPECT_EQ(PlayerPrefs::GetInt("playerData", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetString("size", "x"), "x");

    PlayerPrefs::DeleteAll();
    Start();
    EXPECT_FALSE(PlayerPrefs::HasKey("size"));
    // DeleteAll writes an empty object; it does not remove the file.
    EXPECT_EQ(FileText(), "{}");
}

TEST_F(PlayerPrefsTest, CrashBeforeTheRenameLeavesTheOldFileIntact) {
    PlayerPrefs::SetInt("level", 3);
    const std::string before = FileText();

    // A type of its own, so that EXPECT_THROW matches only the exception thrown by the hook and
    // not some other runtime_error.
    struct Crash : std::runtime_error {
        Crash() : std::runtime_error("simulated crash") {}
    };
    std::filesystem::path temporary;
    // The hook runs when the temporary file is already complete but prefs.json has not yet been
    // replaced, the latest moment at which a crash must still leave the old values. It also hands
    // out the temporary name, which differs from save to save.
    engine_->prefs().beforeRename = [&temporary](const std::filesystem::path& file) {
        temporary = file;
        throw Crash();
    };
    EXPECT_THROW(PlayerPrefs::SetInt("level", 4), Crash);
    EXPECT_EQ(FileText(), before);
    // The temporary file must sit beside prefs.json: a rename replaces its target in one step only
    // within one file system.
    EXPECT_EQ(temporary.parent_path(), dir_.path() / "data");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the rest of the name is random.
    EXPECT_EQ(temporary.filename().string().rfind("prefs.json.tmp-", 0), 0u) << temporary;
    EXPECT_EQ(dir_.Read("data/" + temporary.filename().string()), "{\"level\":4}")
        << "the debris, left for now: it may be a peer's save in progress";

    // After the "restart" the old value is there and the next write goes through.
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    PlayerPrefs::SetInt("level", 5);
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
}

TEST_F(PlayerPrefsTest, FailedRenameIsLoggedKeepsTheOldFileAndIsRetriedOnSave) {
    PlayerPrefs::SetInt("level", 3);
    const std::string before = FileText();
    engine::LogCapture log;

    // Taking the temporary file away makes the rename itself fail.
    engine_->prefs().beforeRename = [](const std::filesystem::path& temporary) {
        std::filesystem::remove(temporary);
    };
    // A failed write is not a refused change: the call returns false, yet the new value stays in
    // memory and is marked unsaved, so that a later Save() can still write it.
    EXPECT_FALSE(PlayerPrefs::SetInt("level", 4)) << "the caller learns that nothing was written";
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);  // nothing set is lost in memory
    EXPECT_TRUE(engine_->prefs().hasUnsavedChanges());
    ASSERT_EQ(log.messages(engine::LogType::Error).size(), 1u);
    EXPECT_EQ(log.messages(engine::LogType::Error)[0].rfind("PlayerPrefs: cannot replace ", 0), 0u);

    engine_->prefs().beforeRename = nullptr;
    // Save() has no new value to store here; it writes the 4 left over from the failed call, and
    // success clears the unsaved mark.
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(engine_->prefs().hasUnsavedChanges());
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

TEST_F(PlayerPrefsTest, CorruptFileIsReportedAndLeftAloneUntilTheNextSet) {
    // The text is 12 characters long and breaks off after the comma, so the parser fails at column
    // 13, just past its end.
    const char* corrupt = "{\"level\": 3,";
    dir_.Write("data/prefs.json", corrupt);
    // Occupies the first name for a kept copy, which forces the store on to the next one,
    // .corrupt.1.
    dir_.Write("data/prefs.json.corrupt", "an older copy");
    engine::LogCapture log;
    Start();

    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    const std::string file = (dir_.path() / "data/prefs.json").string();
    EXPECT_EQ(
        log.messages(engine::LogType::Warning),
        (std::vector<std::string>{"PlayerPrefs: " + file +
                                  " is corrupt (invalid JSON at line 1, column 13); kept as " +
                                  file + ".corrupt.1; starting empty"}));
    EXPECT_EQ(dir_.Read("data/prefs.json.corrupt"), "an older copy") << "never replaced";
    EXPECT_EQ(dir_.Read("data/prefs.json.corrupt.1"), corrupt);
    PlayerPrefs::DeleteKey("level");  // nothing to delete: no write
    EXPECT_EQ(FileText(), corrupt);

    // Overwriting the damaged file is allowed here because its bytes have already been kept under
    // another name. Compare the next test, where no copy could be made.
    EXPECT_TRUE(PlayerPrefs::SetInt("level", 1));
    EXPECT_EQ(FileText(), "{\"level\":1}");
    EXPECT_EQ(dir_.Read("data/prefs.json.corrupt.1"), corrupt) << "the copy stays for recovery";
    EXPECT_EQ(
        Names(dir_.path() / "data"),
        (std::vector<std::string>{"prefs.json", "prefs.json.corrupt", "prefs.json.corrupt.1"}));
}

TEST_F(PlayerPrefsTest, ACorruptFileThatCannotBeKeptAsideIsNeverWritten) {
    // Valid JSON, but an array. The store needs an object at the top, so this counts as corrupt
    // with a reason of its own and no line or column.
    const char* corrupt = "[1, 2]";
    dir_.Write("data/prefs.json", corrupt);
    // Every name a copy may take holds something else: a directory, a symlink, older copies.
    const std::filesystem::path data = dir_.path() / "data";
    std::filesystem::create_directories(data / "prefs.json.corrupt/inside");
    // The link points back at prefs.json, so reading through it would show the very bytes to be
    // kept. It must not pass for an existing copy of them.
    std::filesystem::create_symlink("prefs.json", data / "prefs.json.corrupt.1");
    for (int i = 2; i <= 9; ++i)
        dir_.Write("data/prefs.json.corrupt." + std::to_string(i), "copy " + std::to_string(i));
    engine::LogCapture log;
    Start();

    // With no copy made, prefs.json holds the only instance of the damaged bytes. The store gives
    // up saving rather than lose them, and the value lives in memory alone.
    EXPECT_FALSE(PlayerPrefs::SetInt("level", 1));
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 1);
    EXPECT_EQ(FileText(), corrupt);
    EXPECT_TRUE(engine_->prefs().refusesWrites());
    const std::string file = (data / "prefs.json").string();
    EXPECT_EQ(log.messages(engine::LogType::Error),
              (std::vector<std::string>{
                  "PlayerPrefs: " + file +
                  " is corrupt (not a JSON object) and cannot be kept aside (every name from " +
                  file + ".corrupt to " + file +
                  ".corrupt.9 holds an older copy); it is left alone and nothing is saved to it"}));
    for (int i = 2; i <= 9; ++i)
        EXPECT_EQ(dir_.Read("data/prefs.json.corrupt." + std::to_string(i)),
                  "copy " + std::to_string(i));
    // The 11 names are prefs.json, prefs.json.corrupt and the numbered copies 1 to 9.
    EXPECT_EQ(Names(data).size(), 11u) << "no temporary file is left";
}

// A prefs.json that exists but cannot be read, made in one of several ways.
struct Unreadable {
    const char* name;
    // Makes `file` unreadable; false when this way does not work here (the reason in `why`).
    bool (*make)(const std::filesystem::path& file, std::string& why);
    const char* reason;  // in the error, after the file name
};

// Creating a child below the path turns prefs.json itself into a directory, and one that is not
// empty.
bool MakeDirectory(const std::filesystem::path& file, std::string&) {
    std::filesystem::create_directories(file / "inside");
    return true;
}

// Opening a FIFO for reading normally blocks until a writer appears, so a store that simply opened
// the path would hang at start.
bool MakeFifo(const std::filesystem::path& file, std::string&) {
    std::filesystem::create_directories(file.parent_path());
    return ::mkfifo(file.c_str(), 0644) == 0;
}

// The content is a valid store, so the missing permission is the only obstacle. The probe
// afterwards checks that it really is one for this user; if not, the case is skipped instead of
// failing.
bool MakeForbidden(const std::filesystem::path& file, std::string& why) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << R"({"level":5})";
    std::filesystem::permissions(file, std::filesystem::perms::none);
    // Root reads whatever the permissions say.
    if (std::ifstream probe(file); probe.is_open()) {
        why = "the file stays readable for this user (root?)";
        return false;
    }
    return true;
}

// Whitespace after the object: it would parse.
const std::string kOversized = R"({"level":5})" + std::string(1 << 20, ' ');

// The object takes 11 bytes and the padding 1048576, which gives the 1048587 bytes named in the
// expected error. As the text would parse, only the size check can reject it.
bool MakeOversized(const std::filesystem::path& file, std::string&) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << kOversized;
    return true;
}

// A file whose size fstat does not tell (0), so only the read loop finds it too large.
bool MakeUntoldSize(const std::filesystem::path& file, std::string& why) {
    const char* source = "/proc/kallsyms";
    std::ifstream probe(source, std::ios::binary);
    // Reads to the end only to count the bytes. If the file cannot be opened the count is 0, which
    // falls under the bound as well, so one test covers both reasons to skip.
    probe.ignore(std::numeric_limits<std::streamsize>::max());
    if (probe.gcount() <= (1 << 20)) {
        why = std::string(source) + " is not there or smaller than the bound";
        return false;
    }
    std::filesystem::create_directories(file.parent_path());
    // prefs.json becomes a link to the large file, so this case also shows that the link itself
    // survives the refused saves.
    std::filesystem::create_symlink(source, file);
    return true;
}

TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsLeftAloneAndNeverWritten) {
    const Unreadable cases[] = {
        {"a directory", MakeDirectory, "not a regular file"},
        {"a FIFO", MakeFifo, "not a regular file"},
        {"no read permission", MakeForbidden, "Permission denied"},
        {"larger than the bound", MakeOversized,
         "1048587 bytes, more than the bound of 1048576 bytes"},
        {"larger than the bound, of a size fstat does not tell", MakeUntoldSize,
         "more than the bound of 1048576 bytes"},
    };
    for (const Unreadable& c : cases) {
        SCOPED_TRACE(c.name);
        const enginetest::TempDir dir;
        const std::filesystem::path file = dir.path() / "data/prefs.json";
        std::string why;
        if (!c.make(file, why)) {
            std::cout << "[ SKIPPED  ] the case of " << c.name << ": " << why << '\n';
            continue;
        }
        // Taken without following links and before the engine runs. A save that renamed a new file
        // over the path would turn the FIFO or the link into a regular file, and the comparison
        // below would show it.
        const auto type = std::filesystem::symlink_status(file).type();
        engine::LogCapture log;
        {
            // This engine runs beside the fixture's own, and the static calls are expected to
            // reach this newer one, as the checks on its prefs() confirm. The scope ends it before
            // the log and the directory are examined.
            engine::Engine engine(enginetest::OptionsIn(dir));
            EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);  // does not hang on a FIFO
            EXPECT_FALSE(PlayerPrefs::SetInt("level", 1)) << "refused";
            EXPECT_EQ(PlayerPrefs::GetInt("level"), 1) << "kept in memory";
            EXPECT_FALSE(PlayerPrefs::Save());
            EXPECT_FALSE(PlayerPrefs::DeleteAll());
            EXPECT_TRUE(engine.prefs().refusesWrites());
            EXPECT_TRUE(engine.prefs().hasUnsavedChanges());
        }
        // One message for the whole run: loading reports the problem, and the refused SetInt, Save
        // and DeleteAll add nothing to the log.
        EXPECT_EQ(log.messages(engine::LogType::Error),
                  (std::vector<std::string>{"PlayerPrefs: cannot read " + file.string() + " (" +
                                            c.reason +
                                            "); it is left alone and nothing is saved to it"}));
        EXPECT_TRUE(log.messages(engine::LogType::Warning).empty());
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type);
        EXPECT_EQ(Names(file.parent_path()), std::vector<std::string>{"prefs.json"});
        // Only the forbidden and the oversized file are compared by content. Reading the FIFO
        // would block, and the other two are a directory and a link.
        if (type == std::filesystem::file_type::regular) {
            // The forbidden file has no permissions at all, so the test must grant itself reading
            // before it can look inside.
            std::filesystem::permissions(file, std::filesystem::perms::owner_read);
            // Not EXPECT_EQ: a failure would print the megabyte.
            EXPECT_TRUE(dir.Read("data/prefs.json") ==
                        (c.make == MakeOversized ? kOversized : R"({"level":5})"));
        }
    }
}

// The count includes the descriptor that the iteration itself holds open. That does not matter,
// because both counts being compared include it.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST_F(PlayerPrefsTest, AFailedSyncClosesTheFileAndIsRetried) {
    PlayerPrefs::SetInt("level", 3);
    // As a full or failing disk answers.
    engine_->prefs().syncTemporary = [](int) {
        errno = EIO;
        return -1;
    };
    engine::LogCapture log;
    const std::size_t before = OpenDescriptors();
    EXPECT_FALSE(PlayerPrefs::SetInt("level", 4));
    EXPECT_EQ(OpenDescriptors(), before) << "no descriptor is leaked";
    ASSERT_EQ(log.messages(engine::LogType::Error).size(), 1u);
    EXPECT_EQ(log.messages(engine::LogType::Error)[0].rfind("PlayerPrefs: cannot sync ", 0), 0u)
        << log.messages(engine::LogType::Error)[0];
    EXPECT_EQ(FileText(), "{\"level\":3}");
    EXPECT_EQ(Names(dir_.path() / "data"), std::vector<std::string>{"prefs.json"})
        << "the temporary file is removed";

    engine_->prefs().syncTemporary = nullptr;
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(FileText(), "{\"level\":4}");
}

TEST_F(PlayerPrefsTest, ADeeplyNestedFileIsReportedAsCorruptAndTheStoreStartsEmpty) {
    // About 1 MB; the 256th bracket is the 257th level, after the 18 characters before it.
    dir_.Write("data/prefs.json", "{\"level\":3,\"deep\":" + std::string(500000, '[') +
                                      std::string(500000, ']') + "}");
    engine::LogCapture log;
    Start();

    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    const std::vector<std::string> warnings = log.messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("JSON nested deeper than 256 levels at line 1, column 274"),
              std::string::npos)
        << warnings[0];
}

TEST_F(PlayerPrefsTest, AFloatBeyondTheFloatRangeIsKeptAsWrittenAndReadAsTheDefault) {
    // The largest float is about 3.4e38, so both 1e39 and -4e38 are out of range, although a
    // double holds them.
    dir_.Write("data/prefs.json", R"({"huge":1e39,"level":3,"tiny":-4e38})");
    Start();
    EXPECT_TRUE(PlayerPrefs::HasKey("huge"));
    EXPECT_EQ(PlayerPrefs::GetFloat("huge", 2.0f), 2.0f) << "no float holds it";
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny", 2.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("huge", "x"), "x");

    // Changing one key rewrites the whole file, so the two numbers no float can hold must be
    // carried along. Their value survives but not their spelling: 1e39 comes back as 1e+39.
    PlayerPrefs::SetInt("level", 4);
    Start();
    EXPECT_EQ(FileText(), R"({"huge":1e+39,"level":4,"tiny":-4e+38})");
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
    PlayerPrefs::SetFloat("huge", 1.5f);
    EXPECT_EQ(PlayerPrefs::GetFloat("huge"), 1.5f);
}

TEST_F(PlayerPrefsTest, AFloatThatIsNotFiniteIsRefusedAndTheOldValueKept) {
    PlayerPrefs::SetFloat("volume", 0.5f);
    engine::LogCapture log;
    for (const float bad :
         {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
          std::numeric_limits<float>::quiet_NaN()}) {
        // Every bad value is tried on a key that exists and on one that does not: the first must
        // keep 0.5, the second must not appear. Three values on two keys make the six errors
        // expected below, with infinity on "volume" first.
        PlayerPrefs::SetFloat("volume", bad);
        PlayerPrefs::SetFloat("fresh", bad);
    }
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
    EXPECT_EQ(FileText(), R"({"volume":0.5})");
    const std::vector<std::string> errors = log.messages(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 6u);
    EXPECT_EQ(errors[0], "PlayerPrefs: SetFloat(\"volume\", inf) refused: not a finite number");
}

TEST_F(PlayerPrefsTest, CorruptFilesNeverReplaceAKeptCopyAndTheSameBytesTakeNoNewName) {
    const std::filesystem::path data = dir_.path() / "data";
    const std::string file = (data / "prefs.json").string();
    struct Step {
        const char* damaged;  // prefs.json at this start
        const char* keptAs;   // the name the warning gives
    };
    // The steps share one directory, so the names taken by earlier steps matter. The third repeats
    // the bytes of the first and must be matched with that copy; the fourth is new and gets the
    // next free name.
    const Step steps[] = {
        {"{\"level\":", "prefs.json.corrupt"},
        {"[\"a fresh one\"]", "prefs.json.corrupt.1"},
        {"{\"level\":", "prefs.json.corrupt"},  // fails again: no third name
        {"nul", "prefs.json.corrupt.2"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.damaged);
        dir_.Write("data/prefs.json", step.damaged);
        // A new capture for each start, so that exactly one warning can be expected every time.
        engine::LogCapture log;
        Start();
        EXPECT_FALSE(PlayerPrefs::HasKey("level"));
        const std::vector<std::string> warnings = log.messages(engine::LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(
            warnings[0].find("; kept as " + (data / step.keptAs).string() + "; starting empty"),
            std::string::npos)
            << warnings[0];
        // Puts a good file in place of the damaged one, as a player would by going on. The kept
        // copies must outlive this save too.
        EXPECT_TRUE(PlayerPrefs::SetInt("level", 1));
    }
    EXPECT_EQ(dir_.Read("data/prefs.json.corrupt"), "{\"level\":");
    EXPECT_EQ(dir_.Read("data/prefs.json.corrupt.1"), "[\"a fresh one\"]");
    EXPECT_EQ(dir_.Read("data/prefs.json.corrupt.2"), "nul");
    EXPECT_EQ(Names(data),
              (std::vector<std::string>{"prefs.json", "prefs.json.corrupt", "prefs.json.corrupt.1",
                                        "prefs.json.corrupt.2"}));
}

// A symlink planted where the store writes, pointing at a file of the player's.
TEST_F(PlayerPrefsTest, ASymlinkWhereTheStoreWritesIsNeverFollowed) {
    // These are the places a save or a kept copy might write to, including plain .tmp names that
    // are easy to guess. Writing through a link at one of them would overwrite the victim.
    const char* places[] = {"prefs.json", "prefs.json.tmp", "prefs.json.corrupt",
                            "prefs.json.corrupt.tmp"};
    for (const char* place : places) {
        SCOPED_TRACE(place);
        const enginetest::TempDir dir;
        dir.Write("victim", "the player's own file");
        dir.Write("data/prefs.json", "{\"level\":");  // damaged, so a copy is kept too
        const std::filesystem::path link = dir.path() / "data" / place;
        // Matters for the first place, where the damaged prefs.json is in the way of the link. For
        // the others there is nothing to remove, which is no error.
        std::filesystem::remove(link);
        std::filesystem::create_symlink(dir.path() / "victim", link);
        {
            engine::Engine engine(enginetest::OptionsIn(dir));
            EXPECT_TRUE(PlayerPrefs::SetInt("level", 2));
            EXPECT_TRUE(PlayerPrefs::SetInt("level", 3));
        }
        EXPECT_EQ(dir.Read("victim"), "the player's own file");
        EXPECT_EQ(dir.Read("data/prefs.json"), "{\"level\":3}");
        // The rename replaces the link itself, not the file it points to, so prefs.json ends as a
        // regular file.
        EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "data/prefs.json"));
    }
}

TEST_F(PlayerPrefsTest, TheSavedFileIsReadableByOthersAsBefore) {
    // With this mask a file created as 0666 gets 0644. A temporary file created as 0600, as
    // mkstemp does, would keep that mode through the rename and shut other users out. The mask
    // belongs to the whole process, so it is put back right after the save.
    const ::mode_t old = ::umask(022);
    PlayerPrefs::SetInt("level", 1);
    ::umask(old);
    struct stat status {};
    ASSERT_EQ(::stat((dir_.path() / "data/prefs.json").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(PlayerPrefsTest, StartUpRemovesOnlyTheStoresOwnOldTemporaryFiles) {
    const std::filesystem::path data = dir_.path() / "data";
    // Stops the running engine, so that no store is active while the leftovers are planted.
    engine_.reset();
    const char* files[] = {
        "prefs.json.tmp-Ab3dEf7hIj9k",    // left by a kill an hour ago: removed
        "prefs.json.tmp-Zy1xWv2uTs3r",    // fresh: a peer's save in progress
        "prefs.json.tmp",                 // not the store's pattern
        "prefs.json.tmp-Ab3dEf7hIj9",     // one letter short
        "prefs.json.tmp-Ab3dEf7hIj9k.x",  // longer
        "prefs.json.tmp-Ab3dEf7hIj_k",    // not a letter or digit
        "prefs.json.corrupt",
        "prefs.json.corrupt.1",
        "other.json.tmp-Ab3dEf7hIj9k",
    };
    for (const char* name : files)
        dir_.Write(std::string("data/") + name, "{}");
    // This directory and the link after it have names of the right pattern, 12 letters and digits,
    // and are made old enough below. Only their type can save them from removal.
    std::filesystem::create_directories(data / "prefs.json.tmp-D1rD1rD1rD1r/inside");
    std::filesystem::create_symlink(data / "prefs.json.corrupt",
                                    data / "prefs.json.tmp-L1nkL1nkL1nk");
    // An hour old, the links themselves too.
    const timespec hourAgo{::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        if (entry.path().filename() != "prefs.json.tmp-Zy1xWv2uTs3r") {
            // Without AT_SYMLINK_NOFOLLOW the time of the link's target would change and the link
            // would still look fresh, so its survival would prove nothing.
            ASSERT_EQ(::utimensat(AT_FDCWD, entry.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
    }

    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    // Of the eleven planted entries only prefs.json.tmp-Ab3dEf7hIj9k is gone: it alone is a
    // regular file with a matching name and an old time.
    EXPECT_EQ(Names(data),
              (std::vector<std::string>{
                  "other.json.tmp-Ab3dEf7hIj9k", "prefs.json.corrupt", "prefs.json.corrupt.1",
                  "prefs.json.tmp", "prefs.json.tmp-Ab3dEf7hIj9", "prefs.json.tmp-Ab3dEf7hIj9k.x",
                  "prefs.json.tmp-Ab3dEf7hIj_k", "prefs.json.tmp-D1rD1rD1rD1r",
                  "prefs.json.tmp-L1nkL1nkL1nk", "prefs.json.tmp-Zy1xWv2uTs3r"}));
}

TEST_F(PlayerPrefsTest, AChangeThatWouldMakeTheFileLargerThanTheBoundIsRefused) {
    constexpr std::size_t kBound = 1 << 20;
    PlayerPrefs::SetString("playerData", "small");
    engine::LogCapture log;
    // {"big":"…","playerData":"small"} is 31 bytes around the value.
    EXPECT_FALSE(PlayerPrefs::SetString("big", std::string(kBound - 30, 'x'))) << "one byte over";
    EXPECT_FALSE(PlayerPrefs::HasKey("big"));
    EXPECT_FALSE(PlayerPrefs::SetString("playerData", std::string(kBound, 'x')));
    EXPECT_EQ(PlayerPrefs::GetString("playerData").substr(0, 40), "small")
        << "the old value is kept";
    // Unlike a failed write, a change refused for its size is not kept in memory and leaves
    // nothing to retry. Otherwise the oversized value would block later saves of other keys as
    // well.
    EXPECT_FALSE(engine_->prefs().hasUnsavedChanges());
    EXPECT_EQ(FileText().substr(0, 40), R"({"playerData":"small"})");
    const std::vector<std::string> errors = log.messages(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "PlayerPrefs: the change of 'big' is refused: " +
                             (dir_.path() / "data/prefs.json").string() +
                             " would be 1048577 bytes, more than the bound of 1048576 bytes; the "
                             "old value is kept");

    // A file of exactly the bound is written and reads back at the next start.
    EXPECT_TRUE(PlayerPrefs::SetString("big", std::string(kBound - 31, 'x')));
    EXPECT_EQ(FileText().size(), kBound);
    Start();
    EXPECT_EQ(PlayerPrefs::GetString("playerData"), "small");
    EXPECT_EQ(PlayerPrefs::GetString("big", "").size(), kBound - 31);
    EXPECT_FALSE(engine_->prefs().refusesWrites());
}

// Writers in processes of their own save their own text under one key, again and again,
// while this process reads prefs.json after every rename into place.
std::string WriterText(int writer, int save) {
    // Long enough that a cut file cannot pass for a whole one.
    return std::to_string(writer) + ":" + std::to_string(save) + ":" +
           std::string(3000, static_cast<char>('a' + writer));
}

// Empty when `text` is one writer's whole file, else what is wrong with it.
std::string CheckWriterFile(const std::string& text, int saves) {
    // Reads the writer and save numbers out of the value, rebuilds the whole file from them and
    // compares every byte. A prefix that merely looks right does not pass.
    const std::optional<engine::Json> json = engine::Json::Parse(text);
    if (!json || !json->isObject())
        return "not a JSON object: " + text.substr(0, 80);
    int writer = -1;
    int save = -1;
    const engine::Json* value = json->Find("playerData");
    if (value == nullptr || !value->isString() ||
        std::sscanf(value->GetString().c_str(), "%d:%d:", &writer, &save) != 2 || save < 0 ||
        save >= saves || text != "{\"playerData\":\"" + WriterText(writer, save) + "\"}")
        return "not one writer's text: " + text.substr(0, 80);
    return {};
}

TEST(PlayerPrefsPeersTest, WritersInSeveralProcessesNeverLeaveACutFile) {
    constexpr int kSaves = 150;
    for (const int writers : {2, 4}) {
        SCOPED_TRACE(std::to_string(writers) + " writers");
        const enginetest::TempDir dir;
        const std::filesystem::path file = dir.path() / "prefs.json";
        // Non-blocking, so that the loop which drains the events ends when none are left. The
        // watch is set before the first fork so that no rename goes unnoticed, and IN_MOVED_TO
        // reports names moved into the directory, not the creation of temporary files.
        const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_MOVED_TO), 0);

        std::vector<pid_t> children;
        for (int writer = 0; writer < writers; ++writer) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            // The child builds its own store after the fork and shares only the directory with its
            // peers. SetString stands before the && so that one failed save does not stop the
            // later ones. Leaving through _exit skips the destructors and exit handlers inherited
            // from the test process.
            if (pid == 0) {
                bool saved = true;
                engine::PrefsStore store(dir.path());
                for (int save = 0; save < kSaves; ++save)
                    saved = store.SetString("playerData", WriterText(writer, save)) && saved;
                ::_exit(saved ? 0 : 1);
            }
            children.push_back(pid);
        }

        int reads = 0;
        int bad = 0;
        std::string firstBad;
        std::size_t running = children.size();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (running > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{watch, POLLIN, 0};
            // The 20 ms limit lets the loop go on to collect finished children even when no rename
            // arrives.
            if (::poll(&ready, 1, 20) > 0) {
                char events[4096];
                // Several renames may be waiting. They are drained together and followed by one
                // read, so there can be fewer reads than saves.
                while (::read(watch, events, sizeof events) > 0) {
                }
                // Once open, the stream stays with the file it found, even if a writer renames
                // another into place meanwhile. Each read thus sees a single saved file.
                std::ifstream in(file, std::ios::binary);
                const std::string text{std::istreambuf_iterator<char>(in), {}};
                ++reads;
                if (const std::string wrong = CheckWriterFile(text, kSaves); !wrong.empty()) {
                    if (bad++ == 0)
                        firstBad = wrong;
                }
            }
            for (pid_t& pid : children) {
                int status = 0;
                if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                        << "a writer's save failed";
                    // Zero marks a child as collected. The pid > 0 tests depend on it, because
                    // waitpid and kill take 0 to mean the whole process group, which includes the
                    // test itself.
                    pid = 0;
                    --running;
                }
            }
        }
        // Finds children only if the deadline passed. They are killed and collected so that they
        // cannot go on writing into the next round.
        for (const pid_t pid : children) {
            if (pid > 0) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                ADD_FAILURE() << "a writer did not finish";
            }
        }
        ::close(watch);
        EXPECT_GT(reads, 0);
        EXPECT_EQ(bad, 0) << "of " << reads << " reads; the first: " << firstBad;

        // The last rename was some writer's last save.
        const std::string final = dir.Read("prefs.json");
        EXPECT_EQ(CheckWriterFile(final, kSaves), "");
        int writer = -1;
        int save = -1;
        // If the text does not match, save stays -1 and the comparison below fails. A writer saves
        // in order, so whichever came last must have left its number 149.
        std::sscanf(final.c_str(), "{\"playerData\":\"%d:%d:", &writer, &save);
        EXPECT_EQ(save, kSaves - 1) << final.substr(0, 80);
    }
}

// Sets or clears an environment variable for the scope of the test.
class ScopedEnv {
public:
    // Keeps the pointer to the name, so the name must outlive the object; string literals do. A
    // null value clears the variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // Copies the old text, since setenv may invalidate what getenv returned. An empty
            // optional means the variable was unset, which is different from set but empty, and
            // the destructor restores either state.
            saved_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { saved_ ? ::setenv(name_, saved_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(PlayerPrefsDirectoryTest, OptionThenEnvironmentThenUserDataDirectory) {
    const ScopedEnv home("HOME", "/home/player");
    const ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    {
        const ScopedEnv dataDir("TOUCH_ARENA_DATA_DIR", "/from/env");
        EXPECT_EQ(engine::Engine::ResolveDataDirectory("/from/option"), "/from/option");
        EXPECT_EQ(engine::Engine::ResolveDataDirectory(""), "/from/env");
    }
    // Needed although the inner scope has ended: its object put back whatever the surrounding
    // environment had, which could be a value of its own.
    const ScopedEnv dataDir("TOUCH_ARENA_DATA_DIR", nullptr);
    EXPECT_EQ(engine::Engine::ResolveDataDirectory(""), "/home/player/.local/share/touch-arena");
    // A second guard on the same variable. Being destroyed first, it returns to the unset state,
    // and then xdg restores the original value.
    const ScopedEnv xdgSet("XDG_DATA_HOME", "/data");
    EXPECT_EQ(engine::Engine::ResolveDataDirectory(""), "/data/touch-arena");
}

}  // namespace
