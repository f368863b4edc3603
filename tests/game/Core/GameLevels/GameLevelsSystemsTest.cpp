// Level loading: tear down, then build the chosen level one pass later.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Core/GameLevels/GameLevelsSystems.h"
#include "Core/GameLevels/LevelSchema.h"
#include "GameTypes.h"
#include "Generated/Contexts.h"
#include "Services/GameLevelsLoadRule/RandomLoopedChainGameLevelsLoadRule.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "game/Core/CoreTestSupport.h"
#include "game/Game/LevelTestSupport.h"

namespace {

// A level the schema can build (or, without its schema, one the level group refuses).
std::shared_ptr<engine::Prefab> LevelTemplate(const std::string& name, bool withSchema = true) {
    // With a schema the template has one spawner asking for 2 enemies on a grid of side 2, which
    // has 4 cells, so it can be built. Without one it is a lone named object with no components.
    // The path given as second argument is what the load errors quote.
    if (withSchema) {
        leveltest::LevelSetup setup;
        setup.name = name;
        setup.spawners = {{"Spawn", {0, 0, 0}, 2, 2}};
        return engine::Prefab::FromText(leveltest::LevelText(setup), "Levels/" + name);
    }
    return engine::Prefab::FromText(
        R"({"type":"Prefab","objects":[{"id":1,"name":")" + name + "\"}]}", "Levels/" + name);
}

// Drives the level group by hand, without the root behaviour, so that each test can look at the
// state between two passes. The request, the completion that follows it and the finished level all
// live in the shared contexts.
class GameLevelsSystemsTest : public ::testing::Test {
protected:
    GameLevelsSystemsTest() {
        // The content has to be written before the catalogs are loaded from it.
        leveltest::WriteContent(world);
        Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
        Core::GameLevels::GameLevel arena;
        arena.levelSchema = LevelTemplate("Arena");
        Core::GameLevels::GameLevel broken;
        broken.levelSchema = LevelTemplate("NoSchema", false);
        // The user's current level value selects from this list: 0 is the level that builds, 1 the
        // one without a schema.
        levels = {arena, broken};
        // Setting the flag creates the entity that the next line dereferences.
        game.isUserData(true);
        game.userDataEntity()->AddUserDataCurrentGameLevel(0);
        // Building the group also creates the current level entity, so the load rule can be
        // attached only afterwards.
        systems = std::make_unique<Core::GameLevels::GameLevelsSystems>(game, contexts->level());
        game.currentGameLevelEntity()->AddGameLevelsLoadRule(
            std::make_shared<Services::GameLevelsLoadRule::RandomLoopedChainGameLevelsLoadRule>(
                levels));
    }

    // Each call makes an entity of its own, so several calls before a pass give several requests
    // at once.
    void Request() { contexts->level().CreateEntity()->eventLoadNextGameLevel(true); }
    // One game frame in small. The engine frame comes last because destroyed objects leave the
    // scene only then; without it the checks on root objects would still find the old level.
    void Pass() {
        systems->Execute();
        systems->Cleanup();
        engine.RunFrame();  // frees what was destroyed
    }
    std::vector<GameEntity*> LevelRoots() {
        return game.GetGroup(GameMatcher::Level()).GetEntities();
    }
    std::vector<engine::GameObject*> Arenas() {
        std::vector<engine::GameObject*> found;
        for (engine::GameObject* root : engine.scene().rootObjects()) {
            if (root->name() == "Arena")
                found.push_back(root);
        }
        return found;
    }

    // The level's own content, built by its schema, on the shared contexts it reads.
    coretest::World world{coretest::World::Assets::Own};
    // Members are set up in the order they are declared, so this reference needs the world above
    // it and the game context needs the contexts. On the way out the systems go first and the
    // world last.
    engine::Engine& engine = world.engine();
    std::shared_ptr<Contexts> contexts = Contexts::sharedInstance();
    GameContext& game = contexts->game();
    std::vector<Core::GameLevels::GameLevel> levels;
    std::unique_ptr<Core::GameLevels::GameLevelsSystems> systems;
};

// Follows one request through its two steps. The first pass replaces it with a completion, still
// one entity in the level context; the second pass consumes that and builds the level.
TEST_F(GameLevelsSystemsTest, ARequestIsStartedInItsPassAndTheLevelStandsOnePassLater) {
    ASSERT_NE(game.currentGameLevelEntity(), nullptr) << "made when the group is built";
    Request();
    Pass();
    EXPECT_TRUE(LevelRoots().empty());
    EXPECT_EQ(contexts->level().count(), 1) << "the request became a completion";
    Pass();
    ASSERT_EQ(LevelRoots().size(), 1u);
    GameEntity* root = LevelRoots().front();
    // This flag is how the next request finds what to sweep away, so a root without it would
    // outlive its level.
    EXPECT_TRUE(root->isGameLevelCleanup());
    EXPECT_EQ(Arenas().size(), 1u) << "the instance bears the template's name";
    EXPECT_EQ(contexts->level().count(), 0);
}

TEST_F(GameLevelsSystemsTest, ANewRequestSweepsTheStandingLevelAwayAndSeveralBuildOne) {
    Request();
    Pass();
    Pass();
    ASSERT_EQ(Arenas().size(), 1u);
    // Requests are made while a level stands, so this pass has to clear the old one and also fold
    // all three into a single completion.
    Request();
    Request();
    Request();
    Pass();
    EXPECT_TRUE(Arenas().empty()) << "the old level goes in the pass of the request";
    EXPECT_TRUE(LevelRoots().empty());
    Pass();
    EXPECT_EQ(Arenas().size(), 1u) << "three requests in one pass build one level";
    EXPECT_EQ(LevelRoots().size(), 1u);
}

TEST_F(GameLevelsSystemsTest, AFailedLoadIsReportedOnceAndLeavesNothingBehind) {
    struct Case {
        const char* name;
        int index;
        const char* error;
    };
    const Case cases[] = {
        {"negative index", -1,
         "RandomLoopedChainGameLevelsLoadRule.GetNextLevel() currentIndex out of bounds!"},
        {"template without its view", 1,
         "Level template 'Levels/NoSchema': no LevelSchema on its root; the level is not loaded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The index is changed before the request. With two levels in the list, -1 lies outside
        // it, while 1 is a valid index whose template fails later, when its schema is looked for.
        game.userDataEntity()->ReplaceUserDataCurrentGameLevel(c.index);
        engine::LogCapture log;
        Request();
        Pass();
        Pass();
        Pass();
        // The request took the first pass and the failure the second. The third is there to reveal
        // a retry, which would add a second error.
        const auto errors = log.messages(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u) << "not retried in every pass";
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_TRUE(LevelRoots().empty());
        EXPECT_EQ(contexts->level().count(), 0) << "the completion is gone";
        EXPECT_EQ(game.GetGroup(GameMatcher::GameLevelCleanup()).count(), 0);
        EXPECT_EQ(engine.scene().rootObjects().size(), 0u) << "nothing instantiated stays";
    }
    // The game stays usable: the next good request builds its level.
    game.userDataEntity()->ReplaceUserDataCurrentGameLevel(0);
    Request();
    Pass();
    Pass();
    EXPECT_EQ(Arenas().size(), 1u);
}

TEST_F(GameLevelsSystemsTest, ALevelItsSchemaRefusesLeavesNoPlayerEnemyOrLevelBehind) {
    leveltest::LevelSetup crowded;
    crowded.name = "Crowded";
    // "Fine" asks for 1 enemy on 1 cell, but "Overfull" asks for 5 on a grid of side 2, which has
    // 4. One bad spawner is enough to refuse the whole level.
    crowded.spawners = {{"Fine", {0, 0, 0}, 1, 1}, {"Overfull", {6, 0, 0}, 5, 2}};
    leveltest::LevelSetup noCamera;
    noCamera.name = "NoCamera";
    noCamera.camera = false;
    noCamera.spawners = {{"Spawn", {0, 0, 0}, 2, 2}};
    leveltest::LevelSetup badCells;
    badCells.name = "BadCells";
    badCells.spawners = {{"Spawn", {0, 0, 0}, 2, 2}};
    // A cell template that fails while it is built: the level fails after its player.
    auto brokenCell =
        engine::Prefab::FromText(R"({"type":"Prefab","objects":[{"name":"Cell","components":[)"
                                 R"({"type":"SpawnCountHelper","fields":{"_Cell":"wide"}}]}]})",
                                 "Prefabs/BrokenCell");
    struct Case {
        const char* name;
        leveltest::LevelSetup setup;
        bool brokenCells;
        const char* error;
    };
    const Case cases[] = {
        {"a spawner with more enemies than cells", crowded, false,
         "LevelSchema 'Crowded': spawner Overfull"},
        {"a level without its camera", noCamera, false,
         "LevelSchema 'NoCamera': _gameCamera is not set; the level is not loaded"},
        {"a cell template that cannot be built", badCells, true, "Prefabs/BrokenCell"},
    };
    // A reference into the loaded catalogs, so a change to it is seen by the schema during the
    // build. The good cell template is kept to be put back after every case.
    GameConfig& config = Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    const auto goodCell = config._gridPrefab;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config._gridPrefab = c.brokenCells ? brokenCell : goodCell;
        Core::GameLevels::GameLevel level;
        level.levelSchema = engine::Prefab::FromText(leveltest::LevelText(c.setup), "Levels/Bad");
        // The case's level goes to the end of the list, so its index is the size less one: 3
        // levels give 2. The rule is made anew to cover the added level.
        levels.push_back(level);
        game.currentGameLevelEntity()->ReplaceGameLevelsLoadRule(
            std::make_shared<Services::GameLevelsLoadRule::RandomLoopedChainGameLevelsLoadRule>(
                levels));
        game.userDataEntity()->ReplaceUserDataCurrentGameLevel(static_cast<int>(levels.size()) - 1);

        // What outlives the standing level: nothing of the refused one may join it.
        const int staying = game.count() - game.GetGroup(GameMatcher::GameLevelCleanup()).count();
        engine::LogCapture log;
        Request();
        // The first pass sweeps the standing level, the second tries to build the refused one, and
        // the third shows that it is not tried again.
        Pass();
        Pass();
        Pass();
        const auto errors = log.messages(engine::LogType::Error);
        ASSERT_EQ(errors.size(), 1u)
            << "reported once, not in every pass: " << ::testing::PrintToString(errors);
        // Matters most for the broken cell template, where the player already exists when the
        // build fails and has to be taken back.
        EXPECT_EQ(game.count(), staying) << "no entity of the refused level is left";
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        EXPECT_TRUE(LevelRoots().empty());
        EXPECT_EQ(game.GetGroup(GameMatcher::Player()).count(), 0);
        EXPECT_EQ(game.GetGroup(GameMatcher::Enemy()).count(), 0);
        EXPECT_EQ(game.GetGroup(GameMatcher::GameLevelCleanup()).count(), 0);
        EXPECT_EQ(engine.scene().rootObjects().size(), 0u) << "no object of the level stays";
        // The rule is not rebuilt after this. The next request uses index 0, which is the good
        // level with or without the removed entry.
        levels.pop_back();
        config._gridPrefab = goodCell;

        // The next request builds its level as usual.
        game.userDataEntity()->ReplaceUserDataCurrentGameLevel(0);
        Request();
        Pass();
        Pass();
        EXPECT_EQ(Arenas().size(), 1u);
        EXPECT_EQ(LevelRoots().size(), 1u);
        EXPECT_EQ(game.GetGroup(GameMatcher::Player()).count(), 1);
        EXPECT_EQ(game.GetGroup(GameMatcher::Enemy()).count(), 2);
        // The counter sits on an entity that outlives the levels. Its value of 2, from the single
        // spawner of "Arena", shows that it is set anew and not added up over the cases.
        EXPECT_EQ(game.currentGameLevelEntity()->allEnemyOnLevel().value, 2);
        // And the one after sweeps it away again.
        Request();
        Pass();
        EXPECT_TRUE(Arenas().empty());
        EXPECT_EQ(game.GetGroup(GameMatcher::Enemy()).count(), 0);
        // From the second case on, the refused load therefore meets a standing level, and the
        // count of what stays has something to leave out.
        Pass();  // the sweeping request's level stands
    }
}

}  // namespace
