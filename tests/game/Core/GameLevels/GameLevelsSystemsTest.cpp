// Level loading: tear down, then build the chosen level one pass later.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

namespace {

std::shared_ptr<engine::Prefab> LevelTemplate(const std::string& name, bool withSchema = true) {
    const std::string components =
        withSchema ? R"(,"components":[{"id":2,"type":"Core.GameLevels.LevelSchema"}])" : "";
    return engine::Prefab::FromText(R"({"type":"Prefab","objects":[{"id":1,"name":")" + name +
                                        "\"" + components + "}]}",
                                    "Levels/" + name);
}

class GameLevelsSystemsTest : public ::testing::Test {
protected:
    GameLevelsSystemsTest() {
        RegisterGameTypes(engine.types());
        Core::GameLevels::GameLevel arena;
        arena.levelSchema = LevelTemplate("Arena");
        Core::GameLevels::GameLevel broken;
        broken.levelSchema = LevelTemplate("NoSchema", false);
        levels = {arena, broken};
        game.isUserData(true);
        game.userDataEntity()->AddUserDataCurrentGameLevel(0);
        systems = std::make_unique<Core::GameLevels::GameLevelsSystems>(game, contexts->level());
        game.currentGameLevelEntity()->AddGameLevelsLoadRule(
            std::make_shared<Services::GameLevelsLoadRule::RandomLoopedChainGameLevelsLoadRule>(
                levels));
    }

    void Request() { contexts->level().CreateEntity()->eventLoadNextGameLevel(true); }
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
            if (root->name() == "Arena") found.push_back(root);
        }
        return found;
    }

    engine::Engine engine;
    std::shared_ptr<Contexts> contexts = std::make_shared<Contexts>();
    GameContext& game = contexts->game();
    std::vector<Core::GameLevels::GameLevel> levels;
    std::unique_ptr<Core::GameLevels::GameLevelsSystems> systems;
};

TEST_F(GameLevelsSystemsTest, ARequestIsStartedInItsPassAndTheLevelStandsOnePassLater) {
    ASSERT_NE(game.currentGameLevelEntity(), nullptr) << "made when the group is built";
    Request();
    Pass();
    EXPECT_TRUE(LevelRoots().empty());
    EXPECT_EQ(contexts->level().count(), 1) << "the request became a completion";
    Pass();
    ASSERT_EQ(LevelRoots().size(), 1u);
    GameEntity* root = LevelRoots().front();
    EXPECT_TRUE(root->isGameLevelCleanup());
    EXPECT_EQ(Arenas().size(), 1u) << "the instance bears the template's name";
    EXPECT_EQ(contexts->level().count(), 0);
}

TEST_F(GameLevelsSystemsTest, ANewRequestSweepsTheStandingLevelAwayAndSeveralBuildOne) {
    Request();
    Pass();
    Pass();
    ASSERT_EQ(Arenas().size(), 1u);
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
        {"template without its view", 1, "The level template Levels/NoSchema has no LevelSchema"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.userDataEntity()->ReplaceUserDataCurrentGameLevel(c.index);
        engine::LogCapture log;
        Request();
        Pass();
        Pass();
        Pass();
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

}  // namespace
