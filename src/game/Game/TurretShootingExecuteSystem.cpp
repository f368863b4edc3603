#include "Game/TurretShootingExecuteSystem.h"

#include <limits>

#include "Game/EnemyView.h"
#include "Game/GameplayGate.h"
#include "Game/GameplayHelpers.h"
#include "Generated/Contexts.h"
#include "engine/Time.h"

namespace {

bool IsDead(const GameEntity& enemy) {
    return enemy.hasUnitDead() && enemy.unitDead().value;
}

const EnemyView* ViewOf(const GameEntity& enemy) {
    return enemy.hasEnemyTargetView() ? enemy.enemyTargetView().value.get() : nullptr;
}

}  // namespace

void TurretShootingExecuteSystem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _enemyGroup = &_gameContext->GetGroup(GameMatcher::Enemy());
    _turretGroup = &_gameContext->GetGroup(GameMatcher::Turret());
}

void TurretShootingExecuteSystem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;

    _turretGroup->GetEntities(_turrets);
    for (GameEntity* turret : _turrets) {
        // The countdown runs while the gun is off too, so a gun switched on fires at once.
        const float left = turret->hasNowTimeReloading() ? turret->nowTimeReloading().value : 0.0f;
        turret->ReplaceNowTimeReloading(left - engine::Time::deltaTime());

        const engine::Transform* at = TransformOf(*turret);
        const engine::Ref<engine::Transform> target =
            at != nullptr ? FindLowEnemy(*at) : engine::Ref<engine::Transform>{};

        const bool on = turret->hasTurretActivate() && turret->turretActivate().value;
        if (!on || turret->nowTimeReloading().value > 0.0f)
            continue;
        turret->ReplaceNowTimeReloading(turret->hasTimeReloading() ? turret->timeReloading().value
                                                                   : 0.0f);
        // The gun fires whether or not an enemy is in range.
        turret->isShootEvent(true);
        const float range =
            turret->hasActivateSearching() ? turret->activateSearching().value : 0.0f;
        if (const engine::Transform* aim = target.get()) {
            if (engine::Vector3::Distance(aim->position(), at->position()) < range)
                DeadEnemy(*aim);
        }
    }
}

engine::Ref<engine::Transform> TurretShootingExecuteSystem::FindLowEnemy(
    const engine::Transform& _inPoint) {
    float best = std::numeric_limits<float>::max();
    engine::Ref<engine::Transform> result;
    _enemyGroup->GetEntities(_enemies);
    for (GameEntity* enemy : _enemies) {
        if (IsDead(*enemy))
            continue;
        const EnemyView* view = ViewOf(*enemy);
        const engine::Transform* own = TransformOf(*enemy);
        // Nothing to aim at without the view or a position.
        if (view == nullptr || own == nullptr)
            continue;
        const float d = engine::Vector3::Distance(own->position(), _inPoint.position());
        // Strict: the first of equally near enemies wins.
        if (d < best) {
            result = view->_targetAim;
            best = d;
        }
    }
    return result;
}

void TurretShootingExecuteSystem::DeadEnemy(const engine::Transform& _tr) {
    _enemyGroup->GetEntities(_enemies);
    for (GameEntity* enemy : _enemies) {
        const EnemyView* view = ViewOf(*enemy);
        if (view != nullptr && view->_targetAim.get() == &_tr) {
            // No reason of death: a turret kill never explodes.
            enemy->ReplaceUnitDead(true);
            return;
        }
    }
}
