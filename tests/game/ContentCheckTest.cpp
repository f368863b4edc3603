// The shipped content obeys the rules the gameplay code relies on. Each failure names the
// file and the object to fix.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Core/GameLevels/LevelSchema.h"
#include "Game/ButtonGunView.h"
#include "Game/ButtonView.h"
#include "Game/DeadSquareView.h"
#include "Game/EnemyView.h"
#include "Game/FinishLogick.h"
#include "Game/GameCamera/GameCameraView.h"
#include "Game/HelView.h"
#include "Game/PlayerView.h"
#include "Game/SpawnCountHelper.h"
#include "engine/Bounds.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using coretest::World;

// An enemy's half width: its root collider's radius in the shipped template.
constexpr float kEnemyRadius = 0.5f;
// How far the finish must lie from where the player starts.
constexpr float kFinishClearance = 6.0f;

// Grows the box by the margin on each side and tests every axis separately, with points on the
// grown surface counting as outside. With extents of 1 and a margin of 0.5, 1.4 from the centre is
// inside and 1.5 is not. Near a corner this is stricter than a true distance: (1.4, 1.4, 1.4)
// counts, though it is about 0.69 from the box.
bool Inside(const engine::Bounds& box, engine::Vector3 p, float margin) {
    const engine::Vector3 c = box.center;
    const engine::Vector3 e = box.extents;
    return std::abs(p.x - c.x) < e.x + margin && std::abs(p.y - c.y) < e.y + margin &&
           std::abs(p.z - c.z) < e.z + margin;
}

// Where a spawner's grid cells will stand (the level build's layout).
std::vector<engine::Vector3> Cells(const SpawnCountHelper& spawner) {
    // The order of the cells matters to the caller, which looks only at the first ones that will
    // hold an enemy: x is the outer loop, z the inner.
    std::vector<engine::Vector3> cells;
    const engine::Vector3 at = spawner.transform().position();
    const float d = spawner._diametrUnit;
    // Whole-number division, so an even grid is not centred. With a spacing of 2, three cells per
    // side stand at -2, 0 and 2, but four stand at -4, -2, 0 and 2. The height is always 1,
    // whatever the spawner's own height.
    const int h = spawner._Cell / 2;
    for (int i = 0; i < spawner._Cell; ++i)
        for (int j = 0; j < spawner._Cell; ++j)
            cells.push_back({at.x + d * i - d * h, 1.0f, at.z + d * j - d * h});
    return cells;
}

class ContentCheckTest : public ::testing::Test {
protected:
    // Runs before each test, and each test gets a world of its own, so objects made by one don't
    // reach the next.
    void SetUp() override { world.LoadMain(); }

    // Lists the files on disk instead of the level config, so a level nobody has entered in the
    // config is checked too. Names come back as resource paths without the extension, ready for
    // Resources::Load.
    static std::vector<std::string> LevelFiles() {
        std::vector<std::string> files;
        const auto root = std::filesystem::path(TA_TEST_ASSETS) / "Levels";
        for (const auto& entry : std::filesystem::directory_iterator(root))
            if (entry.path().extension() == ".json")
                files.push_back("Levels/" + entry.path().stem().string());
        // The directory iterator gives no fixed order; sorting makes the runs and their failure
        // messages repeatable.
        std::sort(files.begin(), files.end());
        return files;
    }

    World world{World::Assets::Game};
};

TEST_F(ContentCheckTest, TheGameConfigIsPlayable) {
    const GameConfig& config = Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    // The plain values use EXPECT, so one run reports every wrong setting. The templates below use
    // ASSERT because the code after them dereferences them.
    EXPECT_GT(config._speedRotation, 0.0f) << "Configs/GameConfig.json: _speedRotation";
    EXPECT_GT(config._lineDanger, 0.0f) << "Configs/GameConfig.json: _lineDanger";
    EXPECT_TRUE(config._deadPlayer) << "Configs/GameConfig.json: _deadPlayer off: nobody can lose";
    EXPECT_TRUE(config._enemyRunByPlayer)
        << "Configs/GameConfig.json: _enemyRunByPlayer off: enemies never chase";
    // Shipped: traps and guns cycle by themselves; the autoplay does not step on buttons.
    EXPECT_FALSE(config._buttonIsTrigger) << "Configs/GameConfig.json: _buttonIsTrigger";

    ASSERT_TRUE(config._playerGo) << "Configs/GameConfig.json: _playerGo";
    ASSERT_TRUE(config._enemyGo) << "Configs/GameConfig.json: _enemyGo";
    ASSERT_TRUE(config._gridPrefab && config._BloodObj && config._BlopGo)
        << "Configs/GameConfig.json: a grid, blood or blot template is missing";
    engine::Scene& scene = world.engine().scene();
    // The template is instantiated to look at the components of a real object, which has to carry
    // the view on its root and not on a child.
    engine::GameObject& player = scene.Instantiate(*config._playerGo);
    EXPECT_NE(player.GetComponent<PlayerView>(), nullptr)
        << config._playerGo->path() << ": the root has no PlayerView";
    engine::GameObject& enemy = scene.Instantiate(*config._enemyGo);
    EXPECT_NE(enemy.GetComponent<EnemyView>(), nullptr)
        << config._enemyGo->path() << ": the root has no EnemyView";
    // The check of the spawn cells uses a single radius for the enemy, which describes its size
    // only while the root has one collider.
    EXPECT_EQ(enemy.GetComponents<engine::Collider>().size(), 1u)
        << config._enemyGo->path() << ": the root must carry exactly one collider";
}

TEST_F(ContentCheckTest, TheLevelListHasEveryLevelAndTwoReusableOnes) {
    const auto& levels =
        Core::Configs::ConfigsCatalogsManager::GetConfig<GameLevelsConfig>().GameLevels();
    // The counts here are lower limits, so adding levels needs no change. Stopping at a short list
    // keeps the later messages from piling up.
    ASSERT_GE(levels.size(), 4u) << "Configs/GameLevelsConfig.json: fewer than four levels";
    int reusable = 0;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_TRUE(levels[i].levelSchema) << "Configs/GameLevelsConfig.json: level " << i;
        reusable += levels[i].reusable ? 1 : 0;
    }
    EXPECT_GE(reusable, 2) << "Configs/GameLevelsConfig.json: the random chain needs two";
}

// Loads each level, builds it in the scene, checks the built objects and removes them again. An
// ASSERT inside the loop ends the whole test, so the levels after it are not looked at; an EXPECT
// lets the run go on.
TEST_F(ContentCheckTest, EveryLevelIsBuiltSafely) {
    const std::vector<std::string> files = LevelFiles();
    // With no files the loop would do nothing and the test would pass.
    ASSERT_FALSE(files.empty());
    engine::Scene& scene = world.engine().scene();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const auto prefab = engine::Resources::Load<engine::Prefab>(file);
        ASSERT_TRUE(prefab) << file << ": not a template";
        engine::GameObject& level = scene.Instantiate(*prefab);
        const std::string where = file + ".json: ";
        auto* schema = level.GetComponent<Core::GameLevels::LevelSchema>();
        ASSERT_NE(schema, nullptr) << where << "the root has no LevelSchema";

        // These references are dereferenced further down, so a missing one has to stop the test
        // here.
        ASSERT_TRUE(schema->_gameCamera) << where << "_gameCamera is not set";
        EXPECT_TRUE(schema->_gameCamera->isCleanupOnLevelDestroy)
            << where << "the camera '" << schema->_gameCamera->gameObject().name()
            << "' must go with the level";
        ASSERT_TRUE(schema->_trSpawnTarget) << where << "_trSpawnTarget is not set";
        ASSERT_TRUE(schema->_playerSpawn) << where << "_playerSpawn is not set";

        // Gathered once for the level, then compared with every occupied cell. Only colliders on
        // the same object as the view count, and a zone with several gives one box for each.
        std::vector<engine::Bounds> killZones;
        for (auto* zone : level.GetComponentsInChildren<DeadSquareView>(true))
            for (auto* collider : zone->gameObject().GetComponents<engine::Collider>())
                killZones.push_back(collider->bounds());

        engine::Transform& spawners = *schema->_trSpawnTarget;
        // Only direct children are looked at, and those without a spawner are skipped. The number
        // in the messages is the child's index, so skipped children count in it.
        for (int c = 0; c < spawners.childCount(); ++c) {
            auto* spawner = spawners.GetChild(c)->gameObject().GetComponent<SpawnCountHelper>();
            if (spawner == nullptr)
                continue;
            const std::string name =
                "spawner " + std::to_string(c) + " '" + spawner->gameObject().name() + "'";
            // A grid of 3 by 3 holds at most 9 enemies.
            EXPECT_LE(spawner->enemyCountSpawn, spawner->_Cell * spawner->_Cell)
                << where << name << " holds more enemies than cells";
            const auto cells = Cells(*spawner);
            // The second condition is needed because the check above only reports: a count larger
            // than the grid would otherwise read past the end of the cells.
            for (int k = 0; k < spawner->enemyCountSpawn && k < static_cast<int>(cells.size());
                 ++k) {
                for (const engine::Bounds& zone : killZones) {
                    // The enemy's radius is the margin, so a cell fails even if its middle is
                    // outside the zone but the body would reach in.
                    EXPECT_FALSE(Inside(zone, cells[k], kEnemyRadius))
                        << where << name << ": a grid cell lies in a kill zone";
                }
            }
        }

        for (auto* button : level.GetComponentsInChildren<ButtonView>(true)) {
            EXPECT_TRUE(button->_model && button->_imageCircle)
                << where << "button '" << button->gameObject().name()
                << "' needs its model and its circle";
        }
        for (auto* button : level.GetComponentsInChildren<ButtonGunView>(true)) {
            EXPECT_TRUE(button->_model && button->_gunView)
                << where << "gun button '" << button->gameObject().name()
                << "' needs its model and its gun";
        }

        // A world position, like the collider bounds it is compared with below.
        const engine::Vector3 spawn = schema->_playerSpawn->position();
        const auto finishes = level.GetComponentsInChildren<FinishLogick>(true);
        EXPECT_FALSE(finishes.empty()) << where << "no finish";
        for (auto* finish : finishes) {
            for (auto* collider : finish->gameObject().GetComponents<engine::Collider>()) {
                // Fails only if the spawn is within 6 units of the box on all three axes. A finish
                // whose box ends 7 units away along x passes even when the other two axes line up.
                EXPECT_FALSE(Inside(collider->bounds(), spawn, kFinishClearance))
                    << where << "the finish '" << finish->gameObject().name()
                    << "' is too close to the player spawn";
            }
        }
        EXPECT_TRUE(schema->_helView) << where << "no helicopter: the level cannot be won";
        // The next level is built without a frame in between. The checks look only below the
        // current level's root and at its own schema, so remains of this one don't disturb them.
        engine::Object::Destroy(level);
    }
}

}  // namespace
