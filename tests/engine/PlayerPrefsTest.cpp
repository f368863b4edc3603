#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

namespace {

using engine::PlayerPrefs;

class PlayerPrefsTest : public ::testing::Test {
protected:
    PlayerPrefsTest() { Start(); }

    // A fresh engine over the same data directory, like a restart of the program.
    void Start() {
        engine_.reset();
        engine_.emplace(enginetest::OptionsIn(dir_));
    }

    std::string FileText() const { return dir_.Read("data/prefs.json"); }

    enginetest::TempDir dir_;
    std::optional<engine::Engine> engine_;
};

TEST_F(PlayerPrefsTest, ValuesPersistAcrossRestartsWithTheirTypes) {
    EXPECT_FALSE(PlayerPrefs::HasKey("playerData"));
    EXPECT_EQ(PlayerPrefs::GetString("playerData", "none"), "none");
    PlayerPrefs::SetString("playerData", "{\"a\":1}");
    PlayerPrefs::SetInt("size", -3);
    PlayerPrefs::SetFloat("volume", 0.5f);
    PlayerPrefs::SetInt("gone", 1);
    PlayerPrefs::DeleteKey("gone");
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
    EXPECT_EQ(FileText(), "{}");
}

TEST_F(PlayerPrefsTest, CrashBeforeTheRenameLeavesTheOldFileIntact) {
    PlayerPrefs::SetInt("level", 3);
    const std::string before = FileText();

    struct Crash : std::runtime_error {
        Crash() : std::runtime_error("simulated crash") {}
    };
    engine_->prefs().beforeRename = [](const std::filesystem::path&) { throw Crash(); };
    EXPECT_THROW(PlayerPrefs::SetInt("level", 4), Crash);
    EXPECT_EQ(FileText(), before);
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / "data/prefs.json.tmp"));  // the debris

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
    EXPECT_FALSE(PlayerPrefs::SetInt("level", 4)) << "the caller learns that nothing was written";
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);  // nothing set is lost in memory
    EXPECT_TRUE(engine_->prefs().hasUnsavedChanges());
    ASSERT_EQ(log.messages(engine::LogType::Error).size(), 1u);
    EXPECT_EQ(log.messages(engine::LogType::Error)[0].rfind("PlayerPrefs: cannot replace ", 0), 0u);

    engine_->prefs().beforeRename = nullptr;
    EXPECT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(engine_->prefs().hasUnsavedChanges());
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

TEST_F(PlayerPrefsTest, CorruptFileIsReportedAndLeftAloneUntilTheNextSet) {
    const char* corrupt = "{\"level\": 3,";
    dir_.Write("data/prefs.json", corrupt);
    dir_.Write("data/prefs.json.corrupt", "an older copy");
    engine::LogCapture log;
    Start();

    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    const std::string file = (dir_.path() / "data/prefs.json").string();
    EXPECT_EQ(
        log.messages(engine::LogType::Warning),
        (std::vector<std::string>{"PlayerPrefs: " + file +
                                  " is corrupt (invalid JSON at line 1, column 13); kept as " +
                                  file + ".corrupt; starting empty"}));
    EXPECT_EQ(dir_.Read("data/prefs.json.corrupt"), corrupt) << "replacing the older copy";
    PlayerPrefs::DeleteKey("level");  // nothing to delete: no write
    EXPECT_EQ(FileText(), corrupt);

    EXPECT_TRUE(PlayerPrefs::SetInt("level", 1));
    EXPECT_EQ(FileText(), "{\"level\":1}");
    EXPECT_EQ(dir_.Read("data/prefs.json.corrupt"), corrupt) << "the copy stays for recovery";
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "data/prefs.json.corrupt.tmp"));
}

TEST_F(PlayerPrefsTest, ACorruptFileThatCannotBeKeptAsideIsNeverWritten) {
    const char* corrupt = "[1, 2]";
    dir_.Write("data/prefs.json", corrupt);
    // A directory where the copy would go: the copy cannot replace it.
    std::filesystem::create_directories(dir_.path() / "data/prefs.json.corrupt/inside");
    engine::LogCapture log;
    Start();

    EXPECT_FALSE(PlayerPrefs::SetInt("level", 1));
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 1);
    EXPECT_EQ(FileText(), corrupt);
    ASSERT_EQ(log.messages(engine::LogType::Error).size(), 1u);
    EXPECT_NE(log.messages(engine::LogType::Error)[0].find("cannot be kept aside"),
              std::string::npos)
        << log.messages(engine::LogType::Error)[0];
}

// A prefs.json that exists but cannot be read, made in one of several ways.
struct Unreadable {
    const char* name;
    // Makes `file` unreadable; false when this way does not work here (the reason in `why`).
    bool (*make)(const std::filesystem::path& file, std::string& why);
    const char* reason;  // in the error, after the file name
};

bool MakeDirectory(const std::filesystem::path& file, std::string&) {
    std::filesystem::create_directories(file / "inside");
    return true;
}

bool MakeFifo(const std::filesystem::path& file, std::string&) {
    std::filesystem::create_directories(file.parent_path());
    return ::mkfifo(file.c_str(), 0644) == 0;
}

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

TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsLeftAloneAndNeverWritten) {
    const Unreadable cases[] = {
        {"a directory", MakeDirectory, "not a regular file"},
        {"a FIFO", MakeFifo, "not a regular file"},
        {"no read permission", MakeForbidden, "Permission denied"},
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
        const auto type = std::filesystem::symlink_status(file).type();
        engine::LogCapture log;
        {
            engine::Engine engine(enginetest::OptionsIn(dir));
            EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);  // does not hang on a FIFO
            EXPECT_FALSE(PlayerPrefs::SetInt("level", 1)) << "refused";
            EXPECT_EQ(PlayerPrefs::GetInt("level"), 1) << "kept in memory";
            EXPECT_FALSE(PlayerPrefs::Save());
            EXPECT_FALSE(PlayerPrefs::DeleteAll());
            EXPECT_TRUE(engine.prefs().refusesWrites());
            EXPECT_TRUE(engine.prefs().hasUnsavedChanges());
        }
        EXPECT_EQ(log.messages(engine::LogType::Error),
                  (std::vector<std::string>{"PlayerPrefs: cannot read " + file.string() + " (" +
                                            c.reason +
                                            "); it is left alone and nothing is saved to it"}));
        EXPECT_TRUE(log.messages(engine::LogType::Warning).empty());
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), type);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
        if (type == std::filesystem::file_type::regular) {
            std::filesystem::permissions(file, std::filesystem::perms::owner_read);
            EXPECT_EQ(dir.Read("data/prefs.json"), R"({"level":5})");
        }
    }
}

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

TEST_F(PlayerPrefsTest, AFailedSyncClosesTheFileAndIsRetried) {
    PlayerPrefs::SetInt("level", 3);
    // The temporary file is /dev/null, which cannot be synced.
    std::filesystem::create_symlink("/dev/null", dir_.path() / "data/prefs.json.tmp");
    engine::LogCapture log;
    const std::size_t before = OpenDescriptors();
    EXPECT_FALSE(PlayerPrefs::SetInt("level", 4));
    EXPECT_EQ(OpenDescriptors(), before) << "no descriptor is leaked";
    ASSERT_EQ(log.messages(engine::LogType::Error).size(), 1u);
    EXPECT_EQ(log.messages(engine::LogType::Error)[0].rfind("PlayerPrefs: cannot sync ", 0), 0u)
        << log.messages(engine::LogType::Error)[0];
    EXPECT_EQ(FileText(), "{\"level\":3}");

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
    dir_.Write("data/prefs.json", R"({"huge":1e39,"level":3,"tiny":-4e38})");
    Start();
    EXPECT_TRUE(PlayerPrefs::HasKey("huge"));
    EXPECT_EQ(PlayerPrefs::GetFloat("huge", 2.0f), 2.0f) << "no float holds it";
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny", 2.0f), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("huge", "x"), "x");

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

// Sets or clears an environment variable for the scope of the test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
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
    const ScopedEnv dataDir("TOUCH_ARENA_DATA_DIR", nullptr);
    EXPECT_EQ(engine::Engine::ResolveDataDirectory(""), "/home/player/.local/share/touch-arena");
    const ScopedEnv xdgSet("XDG_DATA_HOME", "/data");
    EXPECT_EQ(engine::Engine::ResolveDataDirectory(""), "/data/touch-arena");
}

}  // namespace
