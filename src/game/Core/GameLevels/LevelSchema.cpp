/*
 * Turns an instantiated level template into a playable level with its player, enemies, helicopter
 * and counters. Init binds the level entity, then checks the content, and only then creates
 * anything, so a level refused by the check never gets a player or an enemy. A problem found at a
 * later step is thrown as well, and CompleteLoadGameLevelSystem answers the exception by removing
 * what was built. The steps share the game config and context that Init stores, and CreateEnemy
 * keeps the spawners it finds in _allPoints.
 */
#include "Core/GameLevels/LevelSchema.h"

#include <cstdint>
#include <stdexcept>
#include <typeindex>

#include "ContentError.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/EnemyView.h"
#include "Game/PlayerView.h"
#include "Generated/Contexts.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "engine/TypeRegistry.h"

namespace Core::GameLevels {

namespace {

// What one level may ask for.
constexpr int kMaxCellsPerSide = 100;
constexpr std::int64_t kMaxEnemies = 100000;

// Enemies wait out of sight until their cell is known.
constexpr engine::Vector3 kEnemyParking{1000.0f, 1000.0f, 1000.0f};

// Whether the template's root carries a behaviour of the type (or one derived from it).
bool RootCarries(const engine::Prefab& prefab, std::type_index type) {
    // Answers from the registered type information, without instantiating the template. An
    // unregistered type, or a template with no root or with several, gives false.
    const engine::TypeRegistry& types = engine::Engine::current().types();
    const engine::TypeInfo* wanted = types.Find(type);
    if (wanted == nullptr || prefab.roots().size() != 1)
        return false;
    for (const engine::TemplateComponent& component : prefab.roots().front().components) {
        const engine::TypeInfo* info = types.Find(component.type);
        if (info != nullptr && info->IsA(*wanted))
            return true;
    }
    return false;
}

std::string TemplateName(const engine::Prefab& prefab) {
    return prefab.path().empty() ? prefab.name() : prefab.path();
}

// Runs `build` on a fresh entity. When it fails before a view has taken the entity over, the
// entity goes again: the level group sweeps only what carries GameLevelCleanup.
template <class Build>
void WithFreshEntity(GameContext& context, Build&& build) {
    GameEntity* entity = context.CreateEntity();
    try {
        build(*entity);
    } catch (...) {
        // A refusal before the view's Init, such as a missing PlayerView, leaves an unmarked
        // entity that goes here. An entity already marked stays for the sweep in
        // CompleteLoadGameLevelSystem. The exception goes on in both cases, so the load still
        // fails.
        if (entity->isEnabled() && !entity->isGameLevelCleanup())
            entity->Destroy();
        throw;
    }
}

}  // namespace

void LevelSchema::Init(ecs::Entity& iEntity) {
    // Bound first, so the level entity already carries GameLevelCleanup if a later step throws.
    VistelAdvGameLevelCleanup::Init(iEntity);
    gameEntity()->isLevel(true);
    _gameConfig = &Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    _gameContext = &Contexts::sharedInstance()->game();
    CheckContent();
    CreatePlayer();
    CreateEnemy();
    CreateHel();
    // The enemy arrow starts hidden.
    if (GameEntity* level = _gameContext->currentGameLevelEntity())
        level->ReplaceArrowHide(false);
}

// Throws on every call. The callers rely on that and use the tested pointer straight after,
// without a return.
void LevelSchema::Refuse(const std::string& problem) const {
    throw std::runtime_error(
        ContentError("LevelSchema", gameObject().name(), problem, "the level is not loaded"));
}

// The Create methods dereference the camera, the spawn points and the templates without a test of
// their own, on the strength of these checks.
void LevelSchema::CheckContent() const {
    if (!_gameCamera)
        Refuse("_gameCamera is not set");
    if (!_trSpawnTarget)
        Refuse("_trSpawnTarget is not set");
    if (!_playerSpawn)
        Refuse("_playerSpawn is not set");
    if (!_gameConfig->_playerGo)
        Refuse("GameConfig._playerGo is not set");
    if (!RootCarries(*_gameConfig->_playerGo, typeid(PlayerView))) {
        Refuse("the player template " + TemplateName(*_gameConfig->_playerGo) +
               " (GameConfig._playerGo) has no PlayerView on its root");
    }

    // A spawner cannot hold more enemies than its grid has cells: the level is refused
    // rather than built with enemies stacked or missing. Grids and enemy counts are bounded,
    // so that content cannot ask for more than memory holds.
    std::int64_t total = 0;
    // Only direct children are looked at, and one without a SpawnCountHelper is passed over;
    // CreateEnemy walks them the same way.
    const engine::Transform& spawners = *_trSpawnTarget;
    for (int i = 0; i < spawners.childCount(); ++i) {
        const auto* spawner = spawners.GetChild(i)->gameObject().GetComponent<SpawnCountHelper>();
        if (spawner == nullptr)
            continue;
        if (spawner->_Cell > kMaxCellsPerSide) {
            Refuse("spawner " + spawner->gameObject().name() + " has _Cell " +
                   std::to_string(spawner->_Cell) + ", more than " +
                   std::to_string(kMaxCellsPerSide) + " cells per side");
        }
        // A grid may be filled exactly: with 9 cells, 9 enemies pass and 10 are refused.
        if (spawner->enemyCountSpawn > spawner->CellCount()) {
            Refuse("spawner " + spawner->gameObject().name() + " has enemyCountSpawn " +
                   std::to_string(spawner->enemyCountSpawn) + " but its grid has only " +
                   std::to_string(spawner->CellCount()) + " cells (_Cell " +
                   std::to_string(spawner->_Cell) + ")");
        }
        total += spawner->enemyCountSpawn;
    }
    // The limit itself is allowed: 100000 enemies pass, 100001 are refused.
    if (total > kMaxEnemies) {
        Refuse("its spawners have " + std::to_string(total) + " enemies, more than " +
               std::to_string(kMaxEnemies));
    }
    // A level without enemies needs neither an enemy template nor a grid prefab, so their absence
    // is no error there.
    if (total == 0)
        return;
    if (!_gameConfig->_enemyGo)
        Refuse("GameConfig._enemyGo is not set");
    if (!RootCarries(*_gameConfig->_enemyGo, typeid(EnemyView))) {
        Refuse("the enemy template " + TemplateName(*_gameConfig->_enemyGo) +
               " (GameConfig._enemyGo) has no EnemyView on its root");
    }
    if (!_gameConfig->_gridPrefab)
        Refuse("GameConfig._gridPrefab is not set");
}

void LevelSchema::CreatePlayer() {
    engine::Transform* playerTransform = nullptr;
    WithFreshEntity(*_gameContext, [&](GameEntity& entity) {
        engine::GameObject& player =
            engine::Object::Instantiate(*_gameConfig->_playerGo, _playerSpawn->position(),
                                        engine::Quaternion::identity(), &transform());
        auto* view = player.GetComponent<PlayerView>();
        if (view == nullptr)
            Refuse("the player instance " + player.name() + " has no PlayerView");
        view->Init(entity);
        playerTransform = &player.transform();
    });

    // From here on the camera moves with the player.
    engine::Transform& camera = _gameCamera->transform();
    // The pose is applied before the parent is set, so the config values are not taken as relative
    // to the player.
    camera.SetPositionAndRotation(_gameConfig->_positionCamera, _gameConfig->_rotationCamera);
    camera.SetParent(playerTransform, true);
}

void LevelSchema::CreateEnemy() {
    _allPoints.clear();
    const engine::Transform& spawners = *_trSpawnTarget;
    for (int i = 0; i < spawners.childCount(); ++i) {
        if (auto* spawner = spawners.GetChild(i)->gameObject().GetComponent<SpawnCountHelper>())
            _allPoints.push_back(engine::RefTo(*spawner));
    }

    int total = 0;
    for (const auto& point : _allPoints) {
        SpawnCountHelper* spawner = point.get();
        if (spawner == nullptr)
            continue;
        total += spawner->enemyCountSpawn;
        for (int k = 0; k < spawner->enemyCountSpawn; ++k) {
            WithFreshEntity(*_gameContext, [&](GameEntity& entity) {
                engine::GameObject& enemy =
                    engine::Object::Instantiate(*_gameConfig->_enemyGo, kEnemyParking,
                                                spawner->transform().rotation(), &transform());
                // The index within its spawner, so names repeat across spawners.
                enemy.name("Enemy_" + std::to_string(k));
                // The grid is made once per spawner, with its first enemy and before the first
                // cell is read; a spawner with no enemies makes none.
                if (k == 0)
                    spawner->GenerateGrid();
                auto* view = enemy.GetComponent<EnemyView>();
                if (view == nullptr)
                    Refuse("the enemy instance " + enemy.name() + " has no EnemyView");
                // Enemy k takes cell k: three enemies use cells 0, 1 and 2. A list that is too
                // short or an empty reference gives null, which is refused below.
                engine::Transform* cell =
                    static_cast<std::size_t>(k) < spawner->_allSpawnPosition.size()
                        ? spawner->_allSpawnPosition[k].get()
                        : nullptr;
                if (cell == nullptr) {
                    Refuse("spawner " + spawner->gameObject().name() + " has no cell for " +
                           enemy.name());
                }
                // Position and start point are in place before Init, which may therefore rely on
                // both.
                enemy.transform().position(cell->position());
                view->_startPoint = engine::RefTo(*cell);
                view->Init(entity);
            });
        }
    }

    if (GameEntity* level = _gameContext->currentGameLevelEntity()) {
        // Replace and not Add, since this entity is not made per level and can still hold the
        // previous level's counts.
        level->ReplaceAllEnemyOnLevel(total);
        // Counts the dead from here on.
        level->ReplaceNowEnemyOnLevel(0);
    }
    if (GameEntity* userData = _gameContext->userDataEntity()) {
        // Stamina and health go back to their configured values with each level built.
        userData->ReplaceStaminaRate(_gameConfig->_allStaminaPlayer);
        userData->ReplaceHp(_gameConfig->_startHpPlayer);
    }
}

void LevelSchema::CreateHel() {
    // Without a helicopter the entity stays empty; such a level cannot be won.
    WithFreshEntity(*_gameContext, [this](GameEntity& entity) {
        // The helicopter is bound, not instantiated: _helView refers to an object that exists
        // already.
        if (HelView* hel = _helView.get())
            hel->Init(entity);
    });
}

}  // namespace Core::GameLevels
