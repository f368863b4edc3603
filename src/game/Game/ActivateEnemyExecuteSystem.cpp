/*
 * Measures the distance from each player to each living enemy while gameplay runs, and turns it
 * into chase orders and a count of close enemies stored on the player. An order is a move flag
 * plus a target transform on the enemy. The configuration chooses between chasing by distance and
 * chasing on a key press. Initialize must run first, since Execute uses the groups and the
 * configuration it looks up.
 */
#include "Game/ActivateEnemyExecuteSystem.h"

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/GameplayGate.h"
#include "Generated/Contexts.h"
#include "engine/Input.h"
#include "engine/KeyCode.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"

namespace {

const engine::Rigidbody* BodyOf(const GameEntity& entity) {
    // Null covers both an entity without the component and a component whose body is gone.
    return entity.hasRigidbody() ? entity.rigidbody().value.get() : nullptr;
}

bool IsDead(const GameEntity& enemy) {
    return enemy.hasUnitDead() && enemy.unitDead().value;
}

}  // namespace

void ActivateEnemyExecuteSystem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _playerGroup = &_gameContext->GetGroup(GameMatcher::Player());
    _enemyGroup = &_gameContext->GetGroup(GameMatcher::Enemy());
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
}

std::optional<float> ActivateEnemyExecuteSystem::Distance(GameEntity& player, GameEntity& enemy) {
    const engine::Rigidbody* playerBody = BodyOf(player);
    const engine::Rigidbody* enemyBody = BodyOf(enemy);
    if (playerBody == nullptr || enemyBody == nullptr)
        return std::nullopt;
    return engine::Vector3::Distance(playerBody->position(), enemyBody->position());
}

void ActivateEnemyExecuteSystem::StartChase(GameEntity& enemy, GameEntity& player) {
    // An empty target would send the enemy home, the opposite of a chase.
    if (!player.hasTransform() || !player.transform().value)
        return;
    enemy.isActivateMove(true);
    enemy.ReplaceCurrentTransformTarget(player.transform().value);
}

void ActivateEnemyExecuteSystem::StopChase(GameEntity& enemy) {
    enemy.isActivateMove(false);
    // Clearing the target is what sends the enemy home; dropping the flag alone would leave the
    // player's transform in place.
    enemy.ReplaceCurrentTransformTarget(nullptr);
}

void ActivateEnemyExecuteSystem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;

    const GameConfig& config = *_gameConfig;
    _playerGroup->GetEntities(_players);
    for (GameEntity* player : _players) {
        nowCountCollision = 0;
        const bool safe = player->isSaveZone();
        _enemyGroup->GetEntities(_enemies);
        for (GameEntity* enemy : _enemies) {
            if (IsDead(*enemy))
                continue;
            // Without a distance the enemy is not counted, and its chase state stays as it was.
            if (const std::optional<float> d = Distance(*player, *enemy)) {
                // Counted in both chase modes; a player in the save zone always ends with 0.
                if (*d < config._deadDistancePlayerEnemy && !safe)
                    ++nowCountCollision;
                if (config._enemyRunByPlayer) {
                    if (*d < config._DistanceActivateMoveToPlayer) {
                        if (safe)
                            StopChase(*enemy);
                        else
                            StartChase(*enemy, *player);
                    } else if (*d > config._DistanceStay && enemy->isActivateMove()) {
                        // Between the two limits an enemy keeps doing what it did, which stops it
                        // flickering at one border. With limits 5 and 8, one that started at 4
                        // still chases at 7 and stops at 8.1, while an idle one at 7 stays idle.
                        StopChase(*enemy);
                    }
                }
            }
            if (!config._enemyRunByPlayer && engine::Input::GetKeyDown(engine::KeyCode::R))
                EnemyRunToPlayerInRadius();
        }
        // Written even when 0, so that a count from an earlier pass does not linger.
        player->ReplaceCountCollision(nowCountCollision);
    }
}

void ActivateEnemyExecuteSystem::EnemyRunToPlayerInRadius() {
    // Views of the groups' lists: they stay as they are whatever the caller's loop changes.
    const auto players = _playerGroup->GetEntities();
    const auto enemies = _enemyGroup->GetEntities();
    // An enemy within reach of two players ends up with the later one, because StartChase replaces
    // the target.
    for (GameEntity* player : players) {
        for (GameEntity* enemy : enemies) {
            const std::optional<float> d = Distance(*player, *enemy);
            if (d && *d < _gameConfig->_DistanceActivateMoveToPlayer)
                StartChase(*enemy, *player);
        }
    }
}
