#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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
    PlayerPrefs::SetInt("level", 4);
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);  // nothing set is lost in memory
    ASSERT_EQ(log.messages(engine::LogType::Error).size(), 1u);
    EXPECT_EQ(log.messages(engine::LogType::Error)[0].rfind("PlayerPrefs: cannot replace ", 0), 0u);

    engine_->prefs().beforeRename = nullptr;
    PlayerPrefs::Save();
    Start();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

TEST_F(PlayerPrefsTest, CorruptFileIsReportedAndLeftAloneUntilTheNextSet) {
    const char* corrupt = "{\"level\": 3,";
    dir_.Write("data/prefs.json", corrupt);
    engine::LogCapture log;
    Start();

    EXPECT_EQ(PlayerPrefs::GetInt("level", -1), -1);
    const std::string file = (dir_.path() / "data/prefs.json").string();
    EXPECT_EQ(log.messages(engine::LogType::Warning),
              (std::vector<std::string>{"PlayerPrefs: " + file +
                                        " is corrupt (invalid JSON at line 1, column 13); "
                                        "starting empty"}));
    PlayerPrefs::DeleteKey("level");  // nothing to delete: no write
    EXPECT_EQ(FileText(), corrupt);

    PlayerPrefs::SetInt("level", 1);
    EXPECT_EQ(FileText(), "{\"level\":1}");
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
