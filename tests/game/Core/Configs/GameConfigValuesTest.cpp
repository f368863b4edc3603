// Values of the game's configs that the game cannot run with stop the start-up, naming the
// field and the file; values that only look odd are kept.
#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "engine/Debug.h"
#include "engine/EngineError.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using coretest::World;
using engine::LogCapture;
using engine::LogType;
using Lines = std::vector<std::string>;

// The game's content with one number field of a config set to `value`, or taken out when
// `value` is empty.
void CopyContentWith(const World& world, const std::string& config, const std::string& field,
                     const std::string& value) {
    world.CopyGameAssets();
    const std::string path = "Configs/" + config + ".json";
    const std::string text = world.ReadAsset(path);
    // The member with its number, and the comma after it when it is taken out.
    const std::regex member("(\"" + field + "\"\\s*:\\s*)[-0-9.eE+]+(\\s*,)?");
    std::smatch found;
    std::string changed = text;
    if (std::regex_search(text, found, member)) {
        const std::string replacement =
            value.empty() ? "" : found[1].str() + value + found[2].str();
        changed = found.prefix().str() + replacement + found.suffix().str();
    }
    ASSERT_NE(changed, text) << path << " has no number field " << field;
    world.WriteAsset(path, changed);
}

// The lines among `lines` that name `word`; the level's content may log of its own.
Lines Naming(const Lines& lines, const std::string& word) {
    Lines named;
    for (const std::string& line : lines) {
        if (line.find(word) != std::string::npos)
            named.push_back(line);
    }
    return named;
}

std::string Refusal(const char* field, const char* found) {
    return std::string("Configs/GameConfig.json: field 'GameConfig.") + field +
           "' must be a finite number greater than 0, found " + found;
}

TEST(GameConfigValuesTest, ADividingValueNotAboveZeroFailsTheStartUp) {
    struct Case {
        const char* field;
        const char* value;  // "": left out, so the default 0 stands
        const char* found;
    };
    const Case cases[] = {
        {"_speedRotation", "0", "0"},    {"_speedRotation", "-2.5", "-2.5"},
        {"_speedRotation", "", "0"},     {"_lineDanger", "0.0", "0"},
        {"_lineDanger", "-0.3", "-0.3"}, {"_lineDanger", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = '" + c.value + "'");
        World world(World::Assets::Own);
        CopyContentWith(world, "GameConfig", c.field, c.value);
        LogCapture log;

        Core::GameCore& core = world.LoadMain();
        const std::string message = Refusal(c.field, c.found);
        EXPECT_EQ(core.startupError(), message);
        EXPECT_EQ(core.systems(), nullptr);
        EXPECT_EQ(log.messages(LogType::Error), Lines{message});

        world.Passes(3);
        EXPECT_EQ(world.contexts().game().count(), 0) << "no pass ran";
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("playerData"));
        EXPECT_TRUE(log.messages(LogType::Exception).empty());
    }
}

TEST(GameConfigValuesTest, SmallPositiveValuesAndFadesOfNoTimeStartTheGame) {
    struct Case {
        const char* config;
        const char* field;
        const char* value;
    };
    const Case cases[] = {
        {"GameConfig", "_speedRotation", "0.001"},
        {"GameConfig", "_lineDanger", "1e-6"},
        // A fade of no time is a cut, which is meant.
        {"AudioConfig", "fadeInTime", "0"},
        {"AudioConfig", "fadeOutTime", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.config) + "." + c.field);
        World world(World::Assets::Own);
        CopyContentWith(world, c.config, c.field, c.value);
        LogCapture log;

        Core::GameCore& core = world.LoadMain();
        EXPECT_EQ(core.startupError(), "");
        EXPECT_NE(core.systems(), nullptr);
        world.Pass();
        EXPECT_NE(world.contexts().game().userDataEntity(), nullptr);
        EXPECT_EQ(Naming(log.messages(LogType::Error), c.config), Lines{});
        EXPECT_EQ(Naming(log.messages(LogType::Error), c.field), Lines{});
        EXPECT_TRUE(log.messages(LogType::Exception).empty());
    }
}

// Not a number cannot come from a file; a config filled in code is checked all the same.
TEST(GameConfigValuesTest, NotANumberIsRefusedAndTheConfigIsNamedWithoutAFile) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    struct Case {
        float speedRotation;
        float lineDanger;
        const char* file;
        const char* message;  // "" when accepted
    };
    const Case cases[] = {
        {nan, 0.3f, "Configs/GameConfig.json",
         "Configs/GameConfig.json: field 'GameConfig._speedRotation' must be a finite number "
         "greater than 0, found nan"},
        {10.0f, nan, "Configs/GameConfig.json",
         "Configs/GameConfig.json: field 'GameConfig._lineDanger' must be a finite number "
         "greater than 0, found nan"},
        {infinity, 0.3f, "Configs/GameConfig.json",
         "Configs/GameConfig.json: field 'GameConfig._speedRotation' must be a finite number "
         "greater than 0, found inf"},
        {10.0f, 0.0f, "",
         "Tuning: field 'GameConfig._lineDanger' must be a finite number greater than 0, "
         "found 0"},
        {10.0f, 0.3f, "Configs/GameConfig.json", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        GameConfig config;
        config.name("Tuning");
        config._speedRotation = c.speedRotation;
        config._lineDanger = c.lineDanger;
        std::string refused;
        try {
            config.CheckValues(c.file);
        } catch (const engine::AssetError& error) {
            refused = error.what();
        }
        EXPECT_EQ(refused, c.message);
    }
}

}  // namespace
