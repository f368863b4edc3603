// Start-up through the real scene: the first passes with and without saved user data, saved
// data that cannot be used, and start-ups that fail.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Json.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using coretest::Heard;
using coretest::kInitialUserData;
using coretest::Transitions;
using coretest::World;
using engine::LogCapture;
using engine::LogType;
using Lines = std::vector<std::string>;

// The log lines are compared whole, so a change to the wording, the spacing or the colour tag in
// the game breaks these tests.
const std::string kLoaded = "<color=#FFFFFF>LoadDataSystem Данные: playerData загружены </color>";
const std::string kNotFound = "<color=#FFFFFF>LoadDataSystem файл с данными не найден</color>";
const std::string kSaved = "<color=#FFFFFF>Данные: playerData сохранены</color>";
// Written by the analytics group's initialize step, before the first pass's work.
const std::string kAnalyticsReady = "InitializeTrellikSystem successful";

// Keeps every value it is told, in order, so a test can check how often it was called as well as
// with what.
struct LevelRecorder : IUserDataCurrentGameLevelListener {
    std::vector<int> heard;
    void OnUserDataCurrentGameLevel(GameEntity&, std::int32_t value) override {
        heard.push_back(value);
    }
};

// One start of the game over the real content, with `stored` under "playerData" (none when
// empty).
struct Start {
    explicit Start(const std::string& stored) {
        // The text has to be stored before the first pass, which is when the game reads it. An
        // empty string leaves the key absent, which is a different case from storing empty text.
        if (!stored.empty())
            World::Store(stored);
        core = &world.LoadMain();
        // Made once the scene is loaded but before a pass runs, so the MainMenu transition of the
        // first pass is recorded.
        transitions = std::make_unique<Transitions>(world.contexts().state());
    }
    // Valid as soon as a successful LoadMain returns, even before the first pass. After a failed
    // start-up there is no such entity to dereference.
    GameEntity& user() { return *world.contexts().game().userDataEntity(); }

    World world;
    // Members are built before the constructor's body runs, so the capture is already listening
    // when LoadMain logs its first line.
    LogCapture log;
    Core::GameCore* core = nullptr;
    std::unique_ptr<Transitions> transitions;
};

TEST(GameCoreStartupTest, StoredUserDataIsRestoredInPassOneAndNotWrittenAgain) {
    // Members in another order than the saved form's.
    const std::string stored =
        R"({"Core.UserData.UserDataTotalScoreComponent":7,"Core.UserData.UserDataMoneyComponent":120,)"
        R"("Core.UserData.UserDataGameLevelCountComponent":5,)"
        R"("Core.UserData.UserDataCurrentGameLevelComponent":3})";
    Start run(stored);
    LevelRecorder level;
    // Registered before the first pass, so the load has to announce the value through the
    // component's event. Exactly one call with 3 is expected, and none for the initial 0.
    run.user().AddUserDataCurrentGameLevelListener(&level);
    EXPECT_TRUE(run.core->startupError().empty());
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);

    run.world.Pass();
    EXPECT_EQ(run.transitions->Take(), Heard{"MainMenu"});
    GameEntity& user = run.user();
    EXPECT_EQ(user.dataKey().value, "playerData");
    EXPECT_EQ(user.userDataCurrentGameLevel().value, 3);
    EXPECT_EQ(user.userDataGameLevelCount().value, 5);
    EXPECT_EQ(user.userDataMoney().value, 120);
    EXPECT_EQ(user.userDataTotalScore().value, 7);
    // The stored text names neither this component nor the level loop, so both keep their initial
    // values, 0 and 1.
    EXPECT_EQ(user.userDataCurrentScore().value, 0);
    EXPECT_EQ(user.userDataGameLevelLoop().value, 1);
    EXPECT_EQ(level.heard, std::vector<int>{3}) << "the listener hears the loaded value";
    EXPECT_EQ(run.log.messages(LogType::Log), (Lines{kAnalyticsReady, kLoaded}));

    run.world.Passes(2);
    EXPECT_TRUE(run.transitions->Take().empty());
    // The members were stored in another order than the game writes them, so even a rewrite of
    // equal values would change the text and show up here.
    EXPECT_EQ(World::Stored(), stored) << "nothing is written after a successful load";
    EXPECT_EQ(run.log.messages(LogType::Log), (Lines{kAnalyticsReady, kLoaded}));
    EXPECT_TRUE(run.log.messages(LogType::Warning).empty());
}

TEST(GameCoreStartupTest, NothingStoredKeepsTheInitialValuesAndWritesThemInPassTwo) {
    Start run("");

    run.world.Pass();
    EXPECT_EQ(run.transitions->Take(), Heard{"MainMenu"});
    GameEntity& user = run.user();
    EXPECT_EQ(user.userDataCurrentGameLevel().value, 0);
    EXPECT_EQ(user.userDataGameLevelCount().value, 0);
    EXPECT_EQ(user.userDataMoney().value, 0);
    EXPECT_EQ(user.userDataTotalScore().value, 0);
    EXPECT_EQ(user.userDataGameLevelLoop().value, 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("playerData")) << "written in the next pass";
    EXPECT_EQ(run.log.messages(LogType::Log), (Lines{kAnalyticsReady, kNotFound}));

    run.world.Pass();
    EXPECT_EQ(World::Stored(), kInitialUserData);
    EXPECT_EQ(run.log.messages(LogType::Log), (Lines{kAnalyticsReady, kNotFound, kSaved}));

    // The third pass must not save again: the log still ends with the single saved line from the
    // second.
    run.world.Pass();
    EXPECT_TRUE(run.transitions->Take().empty());
    EXPECT_EQ(run.log.messages(LogType::Log), (Lines{kAnalyticsReady, kNotFound, kSaved}));
    EXPECT_TRUE(run.log.messages(LogType::Warning).empty());
}

TEST(GameCoreStartupTest, TheFirstLevelStandsInTheSceneAfterPassThree) {
    const std::string cases[] = {"", kInitialUserData};
    for (const auto& stored : cases) {
        SCOPED_TRACE(stored.empty() ? "nothing stored" : "stored data");
        Start run(stored);
        // The group is fetched before any pass and follows the context from then on, so its count
        // can be read after each step.
        auto& levels = run.world.contexts().game().GetGroup(GameMatcher::Level());
        run.world.Passes(2);
        EXPECT_EQ(levels.count(), 0) << "requested in pass 1, started in pass 2";
        run.world.Pass();
        ASSERT_EQ(levels.count(), 1);
        EXPECT_NE(run.world.engine().scene().Find("Level01"), nullptr);
        EXPECT_TRUE(run.log.messages(LogType::Error).empty());
    }
}

TEST(GameCoreStartupTest, StoredTextThatIsNoObjectIsTreatedAsNothingStored) {
    // The quoted name without its colon, so that the first case can break off right after the
    // colon and the nested one can add a value.
    const std::string money = R"("Core.UserData.UserDataMoneyComponent")";
    struct Case {
        const char* name;
        std::string stored;
    };
    // The nested case also carries a valid money value of 40. The expected 0 shows that the text
    // is refused as a whole and not read up to the point where it fails. The last case checks that
    // half a million open brackets give a warning and do not exhaust the stack.
    const Case cases[] = {
        {"not JSON", "{" + money + ":"},
        {"an array", "[1,2]"},
        {"a number", "42"},
        {"nested too deep",
         "{" + money + ":40,\"Other\":" + std::string(300, '[') + std::string(300, ']') + "}"},
        {"half a million levels", std::string(500000, '[') + std::string(500000, ']')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start run(c.stored);

        run.world.Pass();
        EXPECT_EQ(run.transitions->Take(), Heard{"MainMenu"});
        EXPECT_EQ(run.user().userDataMoney().value, 0) << "the initial values are kept";
        EXPECT_EQ(run.user().userDataCurrentGameLevel().value, 0);
        const Lines warnings = run.log.messages(LogType::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find("playerData"), std::string::npos) << warnings[0];
        // Neither the loaded nor the not-found line may appear. Unusable text is reported by the
        // warning alone, although the values end up as if nothing had been stored.
        EXPECT_EQ(run.log.messages(LogType::Log), Lines{kAnalyticsReady});

        run.world.Pass();
        EXPECT_EQ(World::Stored(), kInitialUserData) << "the initial values replace it";
        EXPECT_EQ(run.log.messages(LogType::Log), (Lines{kAnalyticsReady, kSaved}));
    }
}

TEST(GameCoreStartupTest, EachStoredMemberIsJudgedByItself) {
    // These names end in the colon, so a case only appends its value: money followed by 77 makes a
    // complete member.
    const std::string money = R"("Core.UserData.UserDataMoneyComponent":)";
    const std::string level = R"("Core.UserData.UserDataCurrentGameLevelComponent":)";
    const std::string count = R"("Core.UserData.UserDataGameLevelCountComponent":)";
    struct Case {
        const char* name;
        std::string stored;
        int money;
        int level;
        const char* warnedMember;  // none: no warning at all
    };
    // Values must be whole numbers written as such and fit in 32 bits. So 77.0 is refused despite
    // having no fraction, 3000000000 exceeds the maximum of 2147483647, and -2147483649 is one
    // below the minimum. A refused member keeps its initial 0 while its neighbour is still
    // restored: with "12" as text for money and 2 for the level, the result is 0 and 2.
    const Case cases[] = {
        {"a member naming no component", "{" + money + "77," + level + R"(2,"Future.Key":"abc"})",
         77, 2, nullptr},
        {"a bad member naming no component", "{" + money + R"(40,"Other":[1]})", 40, 0, nullptr},
        {"a text value", "{" + money + "\"12\"," + level + "2}", 0, 2,
         "Core.UserData.UserDataMoneyComponent"},
        {"a fractional value", "{" + money + "77.0," + level + "2}", 0, 2,
         "Core.UserData.UserDataMoneyComponent"},
        {"a value above the 32-bit range", "{" + money + "40," + level + "3000000000}", 40, 0,
         "Core.UserData.UserDataCurrentGameLevelComponent"},
        {"a value below the 32-bit range", "{" + money + "-2147483649," + level + "2}", 0, 2,
         "Core.UserData.UserDataMoneyComponent"},
        {"a null value", "{" + money + "40," + level + "null}", 40, 0,
         "Core.UserData.UserDataCurrentGameLevelComponent"},
        {"a boolean value", "{" + money + "40," + level + "true," + count + "6}", 40, 0,
         "Core.UserData.UserDataCurrentGameLevelComponent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start run(c.stored);

        run.world.Pass();
        EXPECT_EQ(run.transitions->Take(), Heard{"MainMenu"});
        EXPECT_EQ(run.user().userDataMoney().value, c.money);
        EXPECT_EQ(run.user().userDataCurrentGameLevel().value, c.level);
        EXPECT_EQ(run.user().userDataTotalScore().value, 0) << "absent: the initial value";
        const Lines warnings = run.log.messages(LogType::Warning);
        if (c.warnedMember == nullptr) {
            // The streamed text is evaluated only when the expectation fails, and the list then
            // has an element, so the index is valid.
            EXPECT_TRUE(warnings.empty()) << warnings[0];
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            // The quotes are part of the search, so the warning has to give the full member name
            // and not a longer name that contains it.
            EXPECT_NE(warnings[0].find(std::string("\"") + c.warnedMember + "\""),
                      std::string::npos)
                << warnings[0];
            EXPECT_NE(warnings[0].find("playerData"), std::string::npos) << warnings[0];
        }
        EXPECT_EQ(run.log.messages(LogType::Log), (Lines{kAnalyticsReady, kLoaded}));

        run.world.Pass();
        // This holds for refused members too. The stored text keeps the bad value while the game
        // runs on with the initial one.
        EXPECT_EQ(World::Stored(), c.stored) << "a successful load writes nothing";
    }
}

TEST(GameCoreStartupTest, OnlyTheSavedComponentsAreRestored) {
    const std::string money = R"("Core.UserData.UserDataMoneyComponent":40)";
    struct Case {
        const char* name;
        std::string stored;
        int money;
        const char* warnedMember;  // none: no warning at all
    };
    // A name that belongs to a real component outside the saved set gives a warning, and one that
    // matches no component is passed over silently. The short lookup name counts as no component,
    // so the 9 stored under it must not reach the current score. In each case the load as a whole
    // succeeds, even for an empty object.
    const Case cases[] = {
        {"the data key", R"({"Core.DataStorage.DataKeyComponent":5,)" + money + "}", 40,
         "Core.DataStorage.DataKeyComponent"},
        {"the user-data flag", R"({"Core.UserData.UserDataComponent":0,)" + money + "}", 40,
         "Core.UserData.UserDataComponent"},
        {"an unsaved user-data value",
         "{" + money + R"(,"Core.UserData.UserDataCurrentScoreComponent":9})", 40,
         "Core.UserData.UserDataCurrentScoreComponent"},
        {"no component", R"({"Core.UserData.NoSuchComponent":5,)" + money + "}", 40, nullptr},
        {"a lookup name", R"({"UserDataCurrentScore":9,)" + money + "}", 40, nullptr},
        {"an empty object", "{}", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start run(c.stored);

        run.world.Pass();
        EXPECT_EQ(run.transitions->Take(), Heard{"MainMenu"});
        GameEntity& user = run.user();
        EXPECT_EQ(user.userDataMoney().value, c.money);
        // The first case stores 5 under the data key. Had it been applied, the entity would have
        // lost the key that its data is saved under.
        EXPECT_EQ(user.dataKey().value, "playerData");
        EXPECT_TRUE(user.isUserData());
        EXPECT_EQ(user.userDataCurrentScore().value, 0);
        EXPECT_EQ(user.userDataGameLevelLoop().value, 1);
        const Lines warnings = run.log.messages(LogType::Warning);
        if (c.warnedMember == nullptr) {
            EXPECT_TRUE(warnings.empty());
        } else {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_NE(warnings[0].find(c.warnedMember), std::string::npos) << warnings[0];
        }
        EXPECT_EQ(run.log.messages(LogType::Log), (Lines{kAnalyticsReady, kLoaded}));

        run.world.Pass();
        EXPECT_EQ(World::Stored(), c.stored) << "a successful load writes nothing";
    }
}

// The game's content with one member of a catalog's fields made empty, or without any
// catalog when `emptied` is none.
void CopyContentWithout(const World& world, const char* emptied,
                        const std::string& catalog = "Configs/GameConfigsCatalog.json") {
    // Works on the world's own copy of the assets, so the world must be made with Assets::Own, and
    // the call must come before LoadMain reads the catalogs.
    world.CopyGameAssets();
    if (emptied == nullptr) {
        // Both catalogs have to go, since either one left behind would still be a catalog to find.
        std::filesystem::remove(world.dir().path() / "assets" / catalog);
        std::filesystem::remove(world.dir().path() / "assets/Configs/AdaptersConfigsCatalog.json");
        return;
    }
    std::optional<engine::Json> json = engine::Json::Parse(world.ReadAsset(catalog));
    // A fatal assertion needs a function returning void, and it leaves only this helper, not the
    // test that called it.
    ASSERT_TRUE(json && json->Find("fields") != nullptr);
    for (auto& [name, value] : json->members()) {
        // Only the named member inside "fields" becomes null. The rest of the catalog stays as it
        // was, so the start-up fails on that one config.
        if (name == "fields")
            value.Set(emptied, nullptr);
    }
    world.WriteAsset(catalog, json->Dump(2));
}

// These configs are needed while the root group is being built, so the failure shows as soon as
// LoadMain returns and no group ever exists.
TEST(GameCoreStartupTest, AFailedStartUpIsReportedAndRunsNoPass) {
    struct Case {
        const char* name;
        const char* emptied;  // none: no catalog at all
        const char* message;
    };
    const Case cases[] = {
        {"no catalog", nullptr, "No catalogs found at any Resource folder root"},
        {"no DebugLogConfig", "debugLogConfig",
         "Requested config with type   DebugLogConfig   does not exists in any configs catalogs!"},
        {"no GameConfig", "gameConfig",
         "Requested config with type   GameConfig   does not exists in any configs catalogs!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(World::Assets::Own);
        CopyContentWithout(world, c.emptied);
        // Begins after the content is prepared and before the load, so it holds exactly what the
        // start-up writes.
        LogCapture log;

        Core::GameCore& core = world.LoadMain();
        EXPECT_EQ(core.startupError(), c.message);
        EXPECT_EQ(core.systems(), nullptr);
        EXPECT_EQ(log.messages(LogType::Error), Lines{c.message});

        // Frames still run after the failure but must do nothing: no entity, no saved data and no
        // second copy of the error.
        world.Passes(3);
        EXPECT_EQ(world.contexts().game().count(), 0) << "no user-data entity";
        EXPECT_EQ(world.contexts().state().appStateEntity(), nullptr);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("playerData"));
        EXPECT_EQ(log.messages(LogType::Error), Lines{c.message});
        EXPECT_TRUE(log.messages(LogType::Exception).empty());
        // Even the analytics line is missing, which shows that the initialize step was not
        // reached.
        EXPECT_TRUE(log.messages(LogType::Log).empty());
    }
}

// Here the root group is built and the missing config is noticed only when a system initializes.
// The failure therefore comes with the first pass, and the group that LoadMain left in place has
// to be dropped again.
TEST(GameCoreStartupTest, AFailingInitializeStepFailsTheStartUpAsAWhole) {
    struct Case {
        const char* name;
        const char* catalog;
        const char* emptied;
        const char* message;
    };
    const Case cases[] = {
        {"no GameLevelsConfig", "Configs/GameConfigsCatalog.json", "gameLevelsConfig",
         "Requested config with type   GameLevelsConfig   does not exists in any configs "
         "catalogs!"},
        {"no GoogleAdMobConfig", "Configs/AdaptersConfigsCatalog.json", "advertisementConfig",
         "Requested config with type   Adapters.GoogleAdMob.GoogleAdMobConfig   does not exists "
         "in any configs catalogs!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world(World::Assets::Own);
        CopyContentWithout(world, c.emptied, c.catalog);
        LogCapture log;

        Core::GameCore& core = world.LoadMain();
        EXPECT_TRUE(core.startupError().empty()) << "the root group is built";
        ASSERT_NE(core.systems(), nullptr);
        // Attached between the load and the first pass, so a transition raised by a pass that
        // wrongly ran would be heard.
        Transitions transitions(world.contexts().state());

        world.Pass();  // the initialize step runs before it and fails
        // The same field is empty after LoadMain and filled after the pass, so a caller has to
        // look at it again once the first frame has run.
        EXPECT_EQ(core.startupError(), c.message);
        EXPECT_EQ(core.systems(), nullptr);
        world.Passes(3);
        EXPECT_EQ(log.messages(LogType::Error), Lines{c.message}) << "logged once";
        EXPECT_TRUE(log.messages(LogType::Exception).empty());
        EXPECT_TRUE(transitions.Take().empty()) << "no pass ran";
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("playerData"));
        // Systems that initialize before the failing one may already have logged, so the log need
        // not be empty. Only the lines of loading and saving, which belong to a pass, are ruled
        // out.
        for (const std::string& line : log.messages(LogType::Log)) {
            EXPECT_NE(line, kNotFound);
            EXPECT_NE(line, kSaved);
        }
    }
}

}  // namespace
