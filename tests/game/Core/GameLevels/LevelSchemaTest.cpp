// The level schema builds the playable level: the player with the camera on it, the enemies on
// their spawners' grids, the helicopter, the counters and the start values of the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/GameLevels/LevelSchema.h"
#include "Game/EnemyView.h"
#include "Game/HelView.h"
#include "Game/PlayerView.h"
#include "Game/SpawnCountHelper.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Transform.h"
#include "game/Game/LevelTestSupport.h"

namespace {

using leveltest::LevelSetup;
using leveltest::SpawnerSetup;

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// A quaternion and its negative are the same turn, and their dot product is then -1, hence the
// absolute value. It equals the cosine of half the angle between the two, so a tolerance of 1e-4
// lets through a difference of about 1.6 degrees.
void ExpectSameRotation(engine::Quaternion actual, engine::Quaternion expected) {
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(actual, expected)), 1.0f, 1e-4f);
}

// The level root stands at (1, 0, 2); the spawners sit under it.
constexpr engine::Vector3 kLevelOrigin{1, 0, 2};

// Every test builds a level through the arena and then reads the result from the entity groups and
// the transforms. Tests that build more than once on one arena destroy the earlier level's
// entities themselves.
class LevelSchemaTest : public ::testing::Test {
protected:
    std::vector<GameEntity*> Enemies() { return arena.Group(GameMatcher::Enemy()); }
    std::vector<GameEntity*> Players() { return arena.Group(GameMatcher::Player()); }
    // For entities that carry a transform component with a value; neither is checked here.
    static engine::Transform& TransformOf(GameEntity* entity) { return *entity->transform().value; }

    leveltest::Arena arena;
    // Refers into the arena, so it must stay declared after it.
    GameContext& game = arena.game;
};

TEST_F(LevelSchemaTest, InitBuildsThePlayerWithTheCameraOnIt) {
    // Start from values no fresh player has, as a lost level might leave them. The checks at the
    // end then prove that the build writes 100 and 80 and turns the arrow flag off.
    game.userDataEntity()->ReplaceStaminaRate(3);
    game.userDataEntity()->ReplaceHp(-7);
    game.currentGameLevelEntity()->ReplaceArrowHide(true);

    auto& schema = arena.Build(LevelSetup{});

    GameEntity* level = schema.gameEntity();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->isLevel());
    EXPECT_TRUE(level->isGameLevelCleanup());
    EXPECT_EQ(level->transform().value.get(), &schema.transform());

    ASSERT_EQ(Players().size(), 1u);
    GameEntity* player = Players().front();
    EXPECT_TRUE(player->isGameLevelCleanup());
    engine::Transform& body = TransformOf(player);
    EXPECT_EQ(body.parent(), &schema.transform()) << "the player belongs to the level";
    // In world space: the level root at (1, 0, 2) plus the spawn point's (3, 0, 4) gives (4, 0,
    // 6).
    ExpectNear(body.position(), kLevelOrigin + engine::Vector3{3, 0, 4});
    ExpectSameRotation(body.rotation(), engine::Quaternion::identity());
    ASSERT_TRUE(player->hasPlayerTargetView());
    EXPECT_EQ(&player->playerTargetView().value->gameObject(), &body.gameObject());

    // The camera stands at the configured pose and moves with the player from now on.
    engine::Transform& camera = schema._gameCamera->transform();
    // Being a child of the player is what makes the camera follow, yet its pose is configured in
    // world space and must come out unchanged by the new parent. Moving the body by 5 along x then
    // has to move the camera by the same 5.
    EXPECT_EQ(camera.parent(), &body);
    ExpectNear(camera.position(), arena.config()._positionCamera);
    ExpectSameRotation(camera.rotation(), arena.config()._rotationCamera);
    body.position(body.position() + engine::Vector3{5, 0, 0});
    ExpectNear(camera.position(), arena.config()._positionCamera + engine::Vector3{5, 0, 0});

    // Whatever the last level left, the player starts afresh.
    EXPECT_EQ(game.userDataEntity()->staminaRate().value, 100.0f);
    EXPECT_EQ(game.userDataEntity()->hp().value, 80.0f);
    EXPECT_FALSE(game.currentGameLevelEntity()->arrowHide().value) << "the enemy arrow is hidden";
}

TEST_F(LevelSchemaTest, ALevelWithoutEnemiesHasZeroCountersAndNoGrid) {
    struct Case {
        const char* name;
        std::vector<SpawnerSetup> spawners;
        bool decoration;
    };
    const Case cases[] = {
        {"no spawners", {}, false},
        {"spawners with no enemies", {{"A", {0, 0, 0}, 0, 3}, {"B", {6, 0, 0}, 0, 2}}, false},
        {"a child that is no spawner", {{"A", {0, 0, 0}, 0, 3}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded with 9 so that the zeros below must have been written by the build and are not
        // just the starting values.
        game.currentGameLevelEntity()->ReplaceAllEnemyOnLevel(9);
        game.currentGameLevelEntity()->ReplaceNowEnemyOnLevel(9);
        LevelSetup setup;
        setup.spawners = c.spawners;
        setup.decoration = c.decoration;
        auto& schema = arena.Build(setup);

        EXPECT_TRUE(Enemies().empty());
        EXPECT_EQ(game.currentGameLevelEntity()->allEnemyOnLevel().value, 0);
        EXPECT_EQ(game.currentGameLevelEntity()->nowEnemyOnLevel().value, 0);
        // In the last case the level has a spawner and a decoration beside it, and the list must
        // still hold one entry.
        EXPECT_EQ(schema._allPoints.size(), c.spawners.size()) << "only spawners are listed";
        for (const auto& point : schema._allPoints) {
            EXPECT_TRUE(point->_allSpawnPosition.empty());
            EXPECT_EQ(point->transform().childCount(), 0) << "no cells without enemies";
        }
        // All rounds share one arena, so this round's level and player are removed before the next
        // build.
        schema.gameEntity()->Destroy();
        for (GameEntity* player : Players())
            player->Destroy();
    }
}

TEST_F(LevelSchemaTest, EnemyKStandsOnTheKthNearestCellOfItsSpawner) {
    // Cell offsets (x, z) from the spawner in the order the enemies take them: the centre, the
    // sides, then the corners, ties in creation order (x first, then z).
    const std::vector<engine::Vector3> order = {
        {0, 0, 0},   {-2, 0, 0}, {0, 0, -2}, {0, 0, 2}, {2, 0, 0},
        {-2, 0, -2}, {-2, 0, 2}, {2, 0, -2}, {2, 0, 2},
    };
    LevelSetup setup;
    // A side of 3 with cells 2 apart gives -2, 0 and 2 on each axis. The centre is at distance 0,
    // the four sides at 2 and the four corners at about 2.83, which yields the three rings of the
    // list above.
    setup.spawners = {{"Spawn", {10, 0, -4}, 9, 3}};
    auto& schema = arena.Build(setup);

    ASSERT_EQ(schema._allPoints.size(), 1u);
    SpawnCountHelper& spawner = *schema._allPoints.front();
    // The spawner comes to (11, 0, -2), so cell 0 is expected at (11, 1, -2) and cell 1, two to
    // the negative x side, at (9, 1, -2). Height 1 does not depend on the spawner's own height.
    const engine::Vector3 at = spawner.transform().position();
    ExpectNear(at, kLevelOrigin + engine::Vector3{10, 0, -4});
    ASSERT_EQ(spawner._allSpawnPosition.size(), 9u);
    EXPECT_EQ(spawner.transform().childCount(), 9) << "the cells live under the spawner";

    const auto enemies = Enemies();
    ASSERT_EQ(enemies.size(), 9u);
    // The index ties three orders together: the enemies as the group returns them, the spawner's
    // list of cells, and the expected offsets. A change to any one of them breaks the match.
    for (std::size_t k = 0; k < enemies.size(); ++k) {
        SCOPED_TRACE(k);
        engine::Transform& cell = *spawner._allSpawnPosition[k];
        // At the fixed height 1.
        ExpectNear(cell.position(), engine::Vector3{at.x, 1, at.z} + order[k]);
        EXPECT_EQ(cell.parent(), &spawner.transform());
        engine::Transform& enemy = TransformOf(enemies[k]);
        EXPECT_EQ(enemy.gameObject().name(), "Enemy_" + std::to_string(k));
        // The enemy stands where its cell is but hangs under the level, not under the cell. The
        // link to the cell is kept by the view as its start point.
        EXPECT_EQ(enemy.parent(), &schema.transform());
        ExpectNear(enemy.position(), cell.position());
        EnemyView& view = *enemies[k]->enemyTargetView().value;
        EXPECT_EQ(view._startPoint.get(), &cell);
        EXPECT_TRUE(enemies[k]->isGameLevelCleanup());
    }
    EXPECT_EQ(game.currentGameLevelEntity()->allEnemyOnLevel().value, 9);
    // Building creates nine enemies, but only the total says so; the current count begins at 0.
    EXPECT_EQ(game.currentGameLevelEntity()->nowEnemyOnLevel().value, 0);
}

TEST_F(LevelSchemaTest, AnEvenGridReachesFurtherOnTheNegativeSidesAndKeepsToTheWorldAxes) {
    LevelSetup setup;
    // Side 4 has no middle cell, so the columns lie at -4, -2, 0 and 2: two steps back from the
    // spawner but only one forward. The last value turns the spawner, to see whether the grid
    // turns along.
    setup.spawners = {{"Spawn", {0, 0, 0}, 1, 4, 30}};
    auto& schema = arena.Build(setup);
    SpawnCountHelper& spawner = *schema._allPoints.front();
    ASSERT_EQ(spawner._allSpawnPosition.size(), 16u);
    const engine::Vector3 at = spawner.transform().position();
    // Begin far outside the grid, so the first cell replaces all four.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const auto& cell : spawner._allSpawnPosition) {
        const engine::Vector3 offset = cell->position() - at;
        minX = std::min(minX, offset.x);
        maxX = std::max(maxX, offset.x);
        minZ = std::min(minZ, offset.z);
        maxZ = std::max(maxZ, offset.z);
    }
    // The spawner is turned; its grid is not.
    EXPECT_NEAR(minX, -4, 1e-4f);
    EXPECT_NEAR(maxX, 2, 1e-4f);
    EXPECT_NEAR(minZ, -4, 1e-4f);
    EXPECT_NEAR(maxZ, 2, 1e-4f);
    engine::Transform& enemy = TransformOf(Enemies().front());
    // An even grid still has a cell at offset 0, and the first enemy takes it. Unlike the grid,
    // the enemy does take over the spawner's rotation.
    ExpectNear(enemy.position(), engine::Vector3{at.x, 1, at.z});
    ExpectSameRotation(enemy.rotation(), spawner.transform().rotation());
}

TEST_F(LevelSchemaTest, EnemyNamesCountWithinTheirSpawner) {
    LevelSetup setup;
    setup.spawners = {{"A", {-6, 0, 0}, 2, 2}, {"B", {6, 0, 0}, 2, 3}};
    auto& schema = arena.Build(setup);
    std::vector<std::string> names;
    for (GameEntity* enemy : Enemies())
        names.push_back(TransformOf(enemy).gameObject().name());
    // Spawners are worked through in order, all of the first before the second, and the number
    // starts again at 0 for each. A name alone therefore does not identify an enemy within a
    // level.
    EXPECT_EQ(names, (std::vector<std::string>{"Enemy_0", "Enemy_1", "Enemy_0", "Enemy_1"}));
    EXPECT_EQ(game.currentGameLevelEntity()->allEnemyOnLevel().value, 4);
    EXPECT_EQ(schema._allPoints[0]->_allSpawnPosition.size(), 4u);
    // The grid is built in full whatever the number of enemies: sides 2 and 3 give 4 and 9 cells
    // although each spawner fills only two.
    EXPECT_EQ(schema._allPoints[1]->_allSpawnPosition.size(), 9u);
}

TEST_F(LevelSchemaTest, TheHelicopterGetsItsEntityWhenTheLevelHasOne) {
    for (bool helicopter : {true, false}) {
        SCOPED_TRACE(helicopter);
        // Taken anew in each round, after the previous level's entities are gone.
        const int before = game.count();
        LevelSetup setup;
        setup.helicopter = helicopter;
        auto& schema = arena.Build(setup);
        // The level, the player and the helicopter's entity.
        EXPECT_EQ(game.count(), before + 3);
        // The entity count above is the same in both rounds, so the helicopter's entity exists
        // even in a level without one. Only this component tells the two cases apart, and code
        // that looks for the helicopter has to go by it.
        const auto helicopters = arena.Group(GameMatcher::Helicopter());
        if (helicopter) {
            ASSERT_EQ(helicopters.size(), 1u);
            EXPECT_EQ(helicopters.front()->transform().value.get(), &schema._helView->transform());
        } else {
            EXPECT_TRUE(helicopters.empty());
        }
        for (GameEntity* e : arena.Group(GameMatcher::GameLevelCleanup()))
            e->Destroy();
    }
}

TEST_F(LevelSchemaTest, ContentTheLevelCannotStandWithoutIsRefusedByName) {
    auto noView =
        arena.Template(R"({"type":"Prefab","objects":[{"name":"Dummy"}]})", "Prefabs/Dummy");
    struct Case {
        const char* name;
        LevelSetup setup;
        // A plain function pointer, so the lambdas in the table cannot capture anything. The
        // template without a view is handed in as an argument for that reason.
        void (*configure)(GameConfig&, const std::shared_ptr<engine::Prefab>&);
        std::vector<std::string> named;  // what the message must name
    };
    auto none = [](GameConfig&, const std::shared_ptr<engine::Prefab>&) {};
    LevelSetup base;
    base.name = "Broken";
    LevelSetup noCamera = base, noTarget = base, noSpawn = base, crowded = base, negative = base,
               withEnemy = base, hugeGrid = base, horde = base;
    noCamera.camera = false;
    noTarget.spawnTarget = false;
    noSpawn.playerSpawn = false;
    // "Crowded" wants 10 enemies on 3 x 3 = 9 cells. The valid spawner stands before it, so
    // building spawner by spawner would already have left four enemies when the bad one is
    // reached.
    crowded.spawners = {{"Fine", {0, 0, 0}, 4, 2}, {"Crowded", {6, 0, 0}, 10, 3}};
    // Squaring -3 would give 9 cells and let this level pass; a negative side has to count as 0
    // cells.
    negative.spawners = {{"Inverted", {0, 0, 0}, 1, -3}};
    withEnemy.spawners = {{"A", {0, 0, 0}, 1, 1}};
    hugeGrid.spawners = {{"Huge", {0, 0, 0}, 1, 3000}};
    // Each spawner is acceptable alone, with 255 enemies on 16 x 16 = 256 cells. Only the sum
    // breaks the limit: 400 x 255 = 102000.
    for (int i = 0; i < 400; ++i)
        horde.spawners.push_back({"Full" + std::to_string(i), {10.0f * i, 0, 0}, 255, 16});
    const Case cases[] = {
        {"no camera", noCamera, none, {"_gameCamera"}},
        {"no spawn target", noTarget, none, {"_trSpawnTarget"}},
        {"no player spawn", noSpawn, none, {"_playerSpawn"}},
        {"more enemies than cells", crowded, none, {"Crowded", "enemyCountSpawn", "9"}},
        {"a negative side has no cells", negative, none, {"Inverted", "0 cells"}},
        {"a grid side beyond 100", hugeGrid, none, {"Huge", "_Cell 3000", "100"}},
        {"more than 100,000 enemies", horde, none, {"102000", "100000"}},
        {"no player template",
         base,
         [](GameConfig& c, const std::shared_ptr<engine::Prefab>&) { c._playerGo = nullptr; },
         {"_playerGo"}},
        {"a player template without its view",
         base,
         [](GameConfig& c, const std::shared_ptr<engine::Prefab>& t) { c._playerGo = t; },
         {"Prefabs/Dummy", "PlayerView"}},
        {"an enemy template without its view",
         withEnemy,
         [](GameConfig& c, const std::shared_ptr<engine::Prefab>& t) { c._enemyGo = t; },
         {"Prefabs/Dummy", "EnemyView"}},
        {"no cell template",
         withEnemy,
         [](GameConfig& c, const std::shared_ptr<engine::Prefab>&) { c._gridPrefab = nullptr; },
         {"_gridPrefab"}},
    };
    // The cases replace these templates in a configuration shared by the whole table, so the good
    // ones are kept and put back after each round.
    const auto player = arena.config()._playerGo;
    const auto enemy = arena.config()._enemyGo;
    const auto cell = arena.config()._gridPrefab;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.configure(arena.config(), noView);
        try {
            arena.Build(c.setup);
            // Reached only when the build does not throw. Without it a level wrongly accepted
            // would pass unnoticed, as the message checks sit in the handler.
            ADD_FAILURE() << "the level was built";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // The message must name the level as well as the faulty field, spawner or template, so
            // that the content can be found from the log alone.
            EXPECT_NE(message.find("Broken"), std::string::npos) << message;
            for (const std::string& piece : c.named)
                EXPECT_NE(message.find(piece), std::string::npos) << message;
        }
        // Refused before anything of the level was built.
        EXPECT_TRUE(Players().empty());
        EXPECT_TRUE(Enemies().empty());
        arena.config()._playerGo = player;
        arena.config()._enemyGo = enemy;
        arena.config()._gridPrefab = cell;
        // Clears whatever a case may have left with the cleanup flag, so that one failing case
        // does not spoil those after it.
        for (GameEntity* e : arena.Group(GameMatcher::GameLevelCleanup()))
            e->Destroy();
    }
}

// The other side of the limit in the test before: 4 enemies on 4 cells and 1 on 1 leave no cell
// free and are still allowed, giving 4 + 1 = 5.
TEST_F(LevelSchemaTest, AFullGridIsAccepted) {
    LevelSetup setup;
    setup.spawners = {{"Full", {0, 0, 0}, 4, 2}, {"Single", {6, 0, 0}, 1, 1}};
    arena.Build(setup);
    EXPECT_EQ(Enemies().size(), 5u);
}

}  // namespace
