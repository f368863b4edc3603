// Saving and loading the savable components of an entity under its key.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Core/DataStorage/DataStorageGroupSystems.h"
#include "engine/Debug.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using coretest::World;
using engine::PlayerPrefs;

// Drives the storage systems over hand-made entities and reads the outcome from PlayerPrefs, from
// flags on the entities and from the captured log. An entity takes part when it has a data key and
// a save or load trigger; the key names the PlayerPrefs entry, whose text is a JSON object of
// component names and values. The work is done in Execute, and Cleanup then removes the result
// flags of a load. Tests that read those flags therefore call the two steps themselves instead of
// using Pass.
class DataStorageTest : public ::testing::Test {
protected:
    DataStorageTest() {
        pass.Add(std::make_unique<Core::DataStorage::DataStorageGroupSystems>(game, debug));
        pass.Add(std::make_unique<GameCleanupSystems>(world.contexts()));
    }

    void Pass() {
        pass.Execute();
        pass.Cleanup();
    }
    GameEntity& Keyed(const std::string& key) {
        GameEntity* e = game.CreateEntity();
        e->AddDataKey(key);
        return *e;
    }

    // The order of these members matters. The reference to the game context is taken from the
    // world's contexts, so the world comes first, and the systems are declared last so that they
    // are destroyed before the contexts and settings they work with.
    World world{World::Assets::Own};
    GameContext& game = world.contexts().game();
    DebugLogConfig debug;  // the debug lines are off
    engine::LogCapture log;
    ecs::Systems pass;
};

TEST_F(DataStorageTest, ASaveWritesOnlyTheSavableComponentsInIndexOrder) {
    // Total score is added before money and the current level near the end, so the order of the
    // stored text cannot come from the order of adding. Current score, loop, progress, play time
    // and hp do not appear in it, as they are not savable.
    GameEntity& user = Keyed("slot");
    user.AddUserDataTotalScore(4);
    user.AddUserDataMoney(3);
    user.AddUserDataCurrentScore(9);
    user.AddUserDataGameLevelLoop(2);
    user.AddUserDataGameLevelProgress(0.5f);
    user.AddUserDataGameLevelPlayTime(8);
    user.AddUserDataGameLevelCount(-2);
    user.AddUserDataCurrentGameLevel(1);
    user.AddHp(10.0f);
    user.systemTriggerSaveData(true);
    GameEntity& other = Keyed("other");
    other.AddUserDataMoney(5);
    other.systemTriggerSaveData(true);
    // A key without savable components is still saved, as an empty object, which a later load
    // accepts as a success.
    GameEntity& bare = Keyed("bare");
    bare.systemTriggerSaveData(true);
    game.CreateEntity()->systemTriggerSaveData(true);  // no key: not saved

    Pass();
    EXPECT_EQ(
        PlayerPrefs::GetString("slot"),
        R"({"Core.UserData.UserDataCurrentGameLevelComponent":1,)"
        R"("Core.UserData.UserDataGameLevelCountComponent":-2,)"
        R"("Core.UserData.UserDataMoneyComponent":3,"Core.UserData.UserDataTotalScoreComponent":4})");
    EXPECT_EQ(PlayerPrefs::GetString("other"), R"({"Core.UserData.UserDataMoneyComponent":5})");
    EXPECT_EQ(PlayerPrefs::GetString("bare"), "{}");
    EXPECT_FALSE(PlayerPrefs::HasKey(""));
    EXPECT_TRUE(log.entries().empty()) << "the debug lines are switched off";
}

TEST_F(DataStorageTest, ALoadAndASaveInOnePassLoadFirstAndWriteInIndexOrder) {
    PlayerPrefs::SetString("slot", R"({"Core.UserData.UserDataTotalScoreComponent":4,)"
                                   R"("Core.UserData.UserDataMoneyComponent":3})");
    GameEntity& e = Keyed("slot");
    // This 10 tells the order apart. Loading first replaces it with the stored 3, which is then
    // saved; saving first would have stored 10 and loaded it back.
    e.AddUserDataMoney(10);
    e.systemTriggerLoadData(true);
    e.systemTriggerSaveData(true);

    pass.Execute();
    EXPECT_TRUE(e.systemTriggerLoadingDataSuccessful());
    EXPECT_FALSE(e.systemTriggerLoadingDataFailed());
    EXPECT_EQ(e.userDataMoney().value, 3);
    EXPECT_EQ(e.userDataTotalScore().value, 4) << "added when absent";
    EXPECT_EQ(
        PlayerPrefs::GetString("slot"),
        R"({"Core.UserData.UserDataMoneyComponent":3,"Core.UserData.UserDataTotalScoreComponent":4})");
    pass.Cleanup();
    EXPECT_FALSE(e.systemTriggerLoadingDataSuccessful()) << "a one-pass result";
}

TEST_F(DataStorageTest, ALoadAnswersWithOneResultFlag) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool successful;
    };
    // A load fails when there is no text to read, either absent or empty. A JSON object counts as
    // a success even if it brings no component, and a member with an unknown name is passed over.
    const Case cases[] = {
        {"nothing stored", std::nullopt, false},
        {"an empty text", std::string(""), false},
        {"an empty object", std::string("{}"), true},
        {"a member naming no component", std::string(R"({"Nothing":1})"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world and its PlayerPrefs, so each needs its own key to keep earlier
        // texts and entities out.
        const std::string key = std::string("key ") + c.name;
        if (c.stored)
            PlayerPrefs::SetString(key, *c.stored);
        GameEntity& e = Keyed(key);
        e.systemTriggerLoadData(true);
        pass.Execute();
        EXPECT_EQ(e.systemTriggerLoadingDataSuccessful(), c.successful);
        EXPECT_EQ(e.systemTriggerLoadingDataFailed(), !c.successful);
        EXPECT_EQ(e.componentCount(), 2 + 1) << "the key, the request and the result only";
        pass.Cleanup();
    }
    // Without a key the request is passed over, not failed, so neither result flag appears.
    GameEntity* keyless = game.CreateEntity();
    keyless->systemTriggerLoadData(true);
    pass.Execute();
    EXPECT_FALSE(keyless->systemTriggerLoadingDataSuccessful());
    EXPECT_FALSE(keyless->systemTriggerLoadingDataFailed());
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(DataStorageTest, ASaveThatCannotBeWrittenIsNotReportedAsSaved) {
    // A regular file where the data directory should be: nothing can be written.
    world.dir().Write("data", "not a directory");
    // Switched on after the systems were built, and still seen by them. With it off, the missing
    // success line below would prove nothing.
    debug.saveAndLoadData = true;
    const std::string saved = "<color=#FFFFFF>Данные: slot сохранены</color>";
    GameEntity& user = Keyed("slot");
    user.AddUserDataMoney(3);
    user.systemTriggerSaveData(true);

    Pass();
    const std::vector<std::string> errors = log.messages(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    // A search from position 0 backwards can match only at the start, so this tests the prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(errors[0].rfind("PlayerPrefs: cannot create ", 0), 0u) << errors[0];
    EXPECT_TRUE(log.messages(engine::LogType::Log).empty()) << "no success line";
    EXPECT_EQ(PlayerPrefs::GetString("slot"), R"({"Core.UserData.UserDataMoneyComponent":3})")
        << "kept in memory";

    // Once the directory can be made, the next save writes and says so.
    std::filesystem::remove(world.dir().path() / "data");
    // The money has not changed since the failed save, so the write must happen even though memory
    // already holds the same text.
    user.systemTriggerSaveData(true);
    Pass();
    EXPECT_EQ(log.messages(engine::LogType::Log), std::vector<std::string>{saved});
    EXPECT_EQ(world.dir().Read("data/prefs.json"),
              R"({"slot":"{\"Core.UserData.UserDataMoneyComponent\":3}"})");
}

}  // namespace
