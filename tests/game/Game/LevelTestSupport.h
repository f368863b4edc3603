/*
 * Builds prefab and config texts as JSON, stores them in the asset folder of a test world, and
 * makes real views and level schemas out of them. LevelText turns a LevelSetup into prefab text
 * with fixed object ids; Arena parses that text, instantiates it and calls Init on the component
 * it finds. Arena also owns the two system lists, one filled by the test and one by its
 * constructor, and a PassDriver in the scene runs both from the engine's update. Assets have to be
 * written before the catalogs are loaded, and the catalogs loaded before a player or enemy is
 * made, because those prefabs are taken from the config.
 */
#pragma once

// A small world of its own for the level schema and the player, enemy and turret views: the
// config and the player, enemy, cell, blot and blood templates written to the test's asset
// folder, level templates made from a short description, and the Game event and cleanup groups
// run once per frame in the update step, after the gameplay systems a test adds (as a pass
// runs them).

#include <memory>
#include <string>
#include <vector>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/Configs/GameConfigs.h"
#include "Core/GameLevels/LevelSchema.h"
#include "Game/EnemyView.h"
#include "Game/PlayerView.h"
#include "Generated/Contexts.h"
#include "ecs/Systems.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "game/Core/CoreTestSupport.h"

namespace leveltest {

// Exact in binary, so waits end on the frame the sums say.
constexpr double kFrame = 0.125;

// Runs the gameplay systems under test, then the event and cleanup groups, once per frame.
class PassDriver final : public engine::Behaviour {
public:
    // Both pointers are borrowed, and Update uses them without a null check, so they must be set
    // before the first frame runs.
    ecs::Systems* gameplay = nullptr;
    ecs::Systems* generated = nullptr;

protected:
    // Both Execute calls come before both Cleanup calls, so the event systems still see what the
    // gameplay systems wrote in this pass. Cleaning up earlier could remove a component before its
    // event is told.
    void Update() override {
        gameplay->Execute();
        generated->Execute();
        gameplay->Cleanup();
        generated->Cleanup();
    }
};

// std::to_string writes six decimals, so {3, 0, 4} becomes [3.000000,0.000000,4.000000] and parts
// smaller than a millionth are lost.
inline std::string Vec(engine::Vector3 v) {
    return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]";
}

// One child of the "Spawners" object, carrying a SpawnCountHelper: count goes into
// enemyCountSpawn, cell into _Cell, and yaw is the middle Euler angle.
struct SpawnerSetup {
    std::string name;
    engine::Vector3 position;
    int count = 0;
    int cell = 0;
    float yaw = 0;
};

// A level template: the root schema and whichever of its pieces the test wants.
struct LevelSetup {
    // Used twice: as the name of the root object and, in Arena::Build, as the last part of the
    // template path. It is put into the JSON unescaped, so it must not hold quotes or backslashes.
    std::string name = "Arena";
    // The flags camera, spawnTarget, playerSpawn and helicopter decide whether the schema's field
    // is written. The child objects are in the text either way, so a false flag gives a level
    // whose object exists but whose reference is not set.
    bool camera = true;
    bool spawnTarget = true;
    bool playerSpawn = true;
    bool helicopter = false;
    // Position of the PlayerSpawn object, written even when playerSpawn is false.
    engine::Vector3 spawnAt{3, 0, 4};
    std::vector<SpawnerSetup> spawners;
    bool decoration = false;  // a child of the spawn target that is no spawner
};

// The ids tie the text together: fields of the schema refer to objects and components further down
// by number, so an id changed in the children has to be changed in the matching ref too.
inline std::string LevelText(const LevelSetup& setup) {
    std::string fields;
    // Puts a comma before each field but the first. With camera and spawnTarget set, the result is
    // "_gameCamera":{"ref":11},"_trSpawnTarget":{"ref":20}.
    auto field = [&fields](const std::string& name, const std::string& value) {
        fields += (fields.empty() ? "" : ",") + ("\"" + name + "\":" + value);
    };
    // Refs 11 and 41 name components, the camera view and the HelView, while 20 and 30 name whole
    // objects.
    if (setup.camera)
        field("_gameCamera", R"({"ref":11})");
    if (setup.spawnTarget)
        field("_trSpawnTarget", R"({"ref":20})");
    if (setup.playerSpawn)
        field("_playerSpawn", R"({"ref":30})");
    if (setup.helicopter)
        field("_helView", R"({"ref":41})");

    std::string spawners;
    // Spawner ids start at 100 to stay clear of the fixed ids, which end at 42; the third spawner
    // gets 102.
    int id = 100;
    for (const SpawnerSetup& s : setup.spawners) {
        spawners +=
            (spawners.empty() ? "" : ",") + std::string(R"({"id":)") + std::to_string(id++) +
            R"(,"name":")" + s.name + R"(","transform":{"position":)" + Vec(s.position) +
            R"(,"rotation":{"euler":[0,)" + std::to_string(s.yaw) +
            R"(,0]}},"components":[{"type":"SpawnCountHelper","fields":{"enemyCountSpawn":)" +
            std::to_string(s.count) + R"(,"_Cell":)" + std::to_string(s.cell) + "}}]}";
    }
    // Has no id because nothing refers to it. The comma is needed just when spawners stand before
    // it.
    if (setup.decoration)
        spawners += std::string(spawners.empty() ? "" : ",") + R"({"name":"Decoration"})";

    std::string children =
        R"({"id":10,"name":"GameCamera","components":[{"id":12,"type":"Camera"},)"
        R"({"id":11,"type":"GameCamera.GameCameraView","fields":{"gameRendererCamera":{"ref":12},)"
        R"("isCleanupOnLevelDestroy":true}}]},)"
        R"({"id":20,"name":"Spawners","children":[)" +
        spawners +
        R"(]},)"
        R"({"id":30,"name":"PlayerSpawn","transform":{"position":)" +
        Vec(setup.spawnAt) +
        R"(}},)"
        R"({"id":40,"name":"Helicopter","transform":{"position":[0,20,0]},)"
        R"("components":[{"id":41,"type":"HelView","fields":{"_downTarget":{"ref":42}}}],)"
        R"("children":[{"id":42,"name":"Landing","transform":{"position":[0,-18,0]}}]})";
    // The closing run ends, in this order, the children list, the root object, the objects list
    // and the prefab.
    return R"({"type":"Prefab","objects":[{"id":1,"name":")" + setup.name +
           R"(","transform":{"position":[1,0,2]},)"
           R"("components":[{"id":2,"type":"Core.GameLevels.LevelSchema","fields":{)" +
           fields + R"(}}],"children":[)" + children + "]}]}";
}

// The player: body and tint on the root, the animated model and the exhaustion effect below.
inline const char* const kPlayer =
    R"({"type":"Prefab","objects":[{"id":1,"name":"Player",)"
    R"("tag":"Player","components":[{"id":2,"type":"Rigidbody"},)"
    R"({"id":4,"type":"Renderer","fields":{"sharedMaterial":{"asset":"Materials/Body"}}},)"
    R"({"id":3,"type":"PlayerView","fields":{"_rgb":{"ref":2},"_anim":{"ref":11},)"
    R"("_smR":{"ref":4},"_partSystemStamina":{"ref":20}}}],)"
    R"("children":[{"id":10,"name":"Model","components":[{"id":11,"type":"Animator"}]},)"
    R"({"id":20,"name":"Stamina","active":false}]}]})";

// The enemy: agent, main body and collider, one ragdoll part, the aim point, two blood sprites.
inline const char* const kEnemy =
    R"({"type":"Prefab","objects":[{"id":1,"name":"Enemy",)"
    R"("components":[{"id":2,"type":"Rigidbody","fields":{"isKinematic":true}},)"
    R"({"id":3,"type":"CapsuleCollider"},)"
    R"({"id":4,"type":"NavAgent","fields":{"acceleration":1000}},)"
    R"({"id":5,"type":"NavDestinationSetter"},)"
    R"({"id":6,"type":"Animator"},)"
    R"({"id":7,"type":"Renderer"},)"
    R"({"id":8,"type":"EnemyView","fields":{"_rgb":{"ref":2},"_destSetter":{"ref":5},)"
    R"("_aiPath":{"ref":4},"_anim":{"ref":6},"_allRacgdollCollider":[{"ref":21}],)"
    R"("_allRacgdollRigidbody":[{"ref":22}],"_targetEnemyColl":{"ref":3},)"
    R"("_targetEnemyRig":{"ref":2},"_runMat":{"asset":"Materials/Run"},)"
    R"("_stopMat":{"asset":"Materials/Stop"},"_smR":{"ref":7},"_targetAim":{"ref":30},)"
    R"("_allBloodImage":[{"ref":41},{"ref":51}]}}],)"
    R"("children":[{"id":20,"name":"Ragdoll","components":[)"
    R"({"id":22,"type":"Rigidbody","fields":{"isKinematic":true}},)"
    R"({"id":21,"type":"SphereCollider","fields":{"enabled":false}}]},)"
    R"({"id":30,"name":"Aim","transform":{"position":[0,1.5,0]}},)"
    R"({"id":40,"name":"Blood1","active":false,"components":[{"id":41,"type":"SpriteRenderer"}]},)"
    R"({"id":50,"name":"Blood2","active":false,"components":[{"id":51,"type":"SpriteRenderer"}]}]}]})";

// Asset references leave out the ".json" that the file names carry, so "Prefabs/Player" in the
// config is the file written here as Prefabs/Player.json. A renamed file needs its references
// renamed as well.
inline void WriteContent(const coretest::World& world) {
    world.WriteAsset(
        "Configs/GameConfigsCatalog.json",
        R"({"type":"GameConfigsCatalog","fields":{"gameConfig":{"asset":"Configs/GameConfig"}}})");
    // The tests calculate with these numbers: _speedRotation 2 sets the turn time, _lineDanger 0.3
    // the tint line and _maxSpeedEnemy 4.5 the agents' speed. Changing one shifts the expected
    // values in the tests.
    world.WriteAsset(
        "Configs/GameConfig.json",
        R"({"type":"GameConfig","fields":{)"
        R"("_playerGo":{"asset":"Prefabs/Player"},"_enemyGo":{"asset":"Prefabs/Enemy"},)"
        R"("_gridPrefab":{"asset":"Prefabs/Cell"},"_BlopGo":{"asset":"Prefabs/Blot"},)"
        R"("_BloodObj":{"asset":"Prefabs/Blood"},)"
        R"("_positionCamera":[0,14,-9],"_rotationCamera":{"euler":[50,0,0]},)"
        R"("_speedRotation":2,"_lineDanger":0.3,"_maxSpeedEnemy":4.5,)"
        R"("_allStaminaPlayer":100,"_startHpPlayer":80,"_DelayDownEachHp":0.5,)"
        R"("bloodCount":2,"intervalBloodInstance":0.25,"_enemyDelayInvisibleTime":1,)"
        R"("_forceUpExplosion":8}})");
    world.WriteAsset("Prefabs/Player.json", kPlayer);
    world.WriteAsset("Prefabs/Enemy.json", kEnemy);
    world.WriteAsset("Prefabs/Cell.json", R"({"type":"Prefab","objects":[{"name":"Cell"}]})");
    world.WriteAsset("Prefabs/Blood.json", R"({"type":"Prefab","objects":[{"name":"Blood"}]})");
    world.WriteAsset("Prefabs/Blot.json",
                     R"({"type":"Prefab","objects":[{"name":"Blot","components":[)"
                     R"({"id":2,"type":"SpriteRenderer"},)"
                     R"({"type":"BlopHelper","fields":{"_sp":{"ref":2},"_speedDown":0.5}}]}]})");
    // The body material sets no fields, so a test can tell a value written on the renderer's own
    // material from the asset's.
    world.WriteAsset("Materials/Body.json", R"({"type":"Material","fields":{}})");
    world.WriteAsset("Materials/Run.json", R"({"type":"Material","fields":{"color":[1,0,0]}})");
    world.WriteAsset("Materials/Stop.json", R"({"type":"Material","fields":{"color":[0,0,1]}})");
}

// The driver keeps raw pointers to this object's system lists, so an Arena has to stay where it
// was built for as long as passes run.
class Arena {
public:
    Arena() {
        // Set before the first pass, so waits are counted in frames of 0.125 seconds from the
        // start.
        world.engine().frameDelta(kFrame);
        WriteContent(world);
        Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
        game.isStaticCurrentGame(true);
        game.isStaticCurrentGameLevel(true);
        game.isUserData(true);
        world.contexts().state().isStaticAppState(true);
        generated.Add(std::make_unique<GameEventSystems>(world.contexts()));
        generated.Add(std::make_unique<GameCleanupSystems>(world.contexts()));
        // Initialises the generated list alone. A test that adds systems to gameplay has to
        // initialise them itself.
        generated.Initialize();
        auto& driver = world.engine().scene().CreateGameObject("[Pass]").AddComponent<PassDriver>();
        // The component is created with null pointers; they are filled in here, before any pass
        // can run its Update.
        driver.gameplay = &gameplay;
        driver.generated = &generated;
    }

    // Hands out the loaded config itself, not a copy, so a test that changes a value changes it
    // for later readers too.
    static GameConfig& config() {
        return Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    }

    std::shared_ptr<engine::Prefab> Template(const std::string& text,
                                             const std::string& path = "Test/Template") {
        return engine::Prefab::FromText(text, path);
    }

    // The level instantiated at the scene root and initialised, as the level group does it.
    Core::GameLevels::LevelSchema& Build(const LevelSetup& setup) {
        auto prefab = Template(LevelText(setup), "Levels/" + setup.name);
        // Keeps the template alive as long as the Arena; the local pointer ends with this call.
        templates.push_back(prefab);
        engine::GameObject& level = engine::Object::Instantiate(*prefab);
        // Dereferenced unchecked: LevelText puts the LevelSchema on the root object, which is
        // where GetComponent looks.
        auto& schema = *level.GetComponent<Core::GameLevels::LevelSchema>();
        schema.Init(*game.CreateEntity());
        return schema;
    }

    // A view made from its template alone, initialised with a fresh entity.
    PlayerView& Player(engine::Vector3 position = {}) {
        // Made without a level and without a parent, facing along the identity rotation. No pass
        // runs here, so events raised by Init are still waiting when the caller gets the view.
        engine::GameObject& object = engine::Object::Instantiate(*config()._playerGo, position,
                                                                 engine::Quaternion::identity());
        auto& view = *object.GetComponent<PlayerView>();
        view.Init(*game.CreateEntity());
        return view;
    }
    EnemyView& Enemy(engine::Vector3 position, engine::Transform* startPoint = nullptr) {
        engine::GameObject& object = engine::Object::Instantiate(*config()._enemyGo, position,
                                                                 engine::Quaternion::identity());
        auto& view = *object.GetComponent<EnemyView>();
        // The start point has to be in place before Init runs. Without an argument the reference
        // is made from a null pointer.
        view._startPoint = engine::RefTo(startPoint);
        view.Init(*game.CreateEntity());
        return view;
    }
    // A level entity with a scene object, for what views leave in the level.
    GameEntity& LevelRoot(const std::string& name) {
        // The entity gets both the level flag and the object's transform, so whatever a view
        // leaves in the level can be found among that transform's children.
        engine::GameObject& object = world.engine().scene().CreateGameObject(name);
        GameEntity& level = *game.CreateEntity();
        level.isLevel(true);
        level.AddTransform(engine::RefTo(object.transform()));
        return level;
    }
    engine::Transform& Point(const std::string& name, engine::Vector3 position) {
        engine::GameObject& object = world.engine().scene().CreateGameObject(name);
        object.transform().position(position);
        return object.transform();
    }

    // Returned by value, so the list is a snapshot that does not change when later passes create
    // or destroy entities.
    std::vector<GameEntity*> Group(const ecs::Matcher& matcher) {
        return game.GetGroup(matcher).GetEntities();
    }

    void Pass() { world.Pass(); }
    void Passes(int count) { world.Passes(count); }

    // Has to be declared before game, which is bound to a context inside this world; members are
    // initialised in the order they are declared.
    coretest::World world{coretest::World::Assets::Own};
    GameContext& game = world.contexts().game();
    // Stays empty until a test adds systems, and an empty list is enough for the view tests.
    ecs::Systems gameplay;
    ecs::Systems generated;
    std::vector<std::shared_ptr<engine::Prefab>> templates;
};

}  // namespace leveltest
