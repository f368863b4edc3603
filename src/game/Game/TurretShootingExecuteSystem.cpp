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
    // Nothing moves while the guns aim: one look at the enemies serves every turret.
    bool snapped = false;
    for (GameEntity* turret : _turrets) {
        // The countdown runs while the gun is off too, so a gun switched on fires at once.
        const float left = turret->hasNowTimeReloading() ? turret->nowTimeReloading().value : 0.0f;
        turret->ReplaceNowTimeReloading(left - engine::Time::deltaTime());

        const engine::Transform* at = TransformOf(*turret);
        engine::Vector3 from;
        engine::Ref<engine::Transform> target;
        if (at != nullptr) {
            if (!snapped) {
                SnapLiveEnemies();
                snapped = true;
            }
            from = at->position();
            target = FindLowEnemy(from);
        }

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
            if (engine::Vector3::Distance(aim->position(), from) < range)
                DeadEnemy(*aim);
        }
    }
}

void TurretShootingExecuteSystem::SnapLiveEnemies() {
    _live.clear();
    for (GameEntity* enemy : *_enemyGroup) {
        if (IsDead(*enemy))
            continue;
        const EnemyView* view = ViewOf(*enemy);
        const engine::Transform* own = TransformOf(*enemy);
        // Nothing to aim at without the view or a position.
        if (view == nullptr || own == nullptr)
            continue;
        _live.push_back({enemy, &view->_targetAim, own->position()});
    }
}

engine::Ref<engine::Transform> TurretShootingExecuteSystem::FindLowEnemy(engine::Vector3 _inPoint) {
    for (;;) {
        float best = std::numeric_limits<float>::max();
        LiveEnemy* nearest = nullptr;
        for (LiveEnemy& enemy : _live) {
            if (enemy.dead)
                continue;
            const float d = engine::Vector3::Distance(enemy.position, _inPoint);
            // Strict: the first of equally near enemies wins.
            if (d < best) {
                nearest = &enemy;
                best = d;
            }
        }
        if (nearest == nullptr)
            return {};
        // A kill of this pass is marked in the list; anything else is caught here.
        if (!IsDead(*nearest->enemy))
            return *nearest->aim;
        nearest->dead = true;
    }
}

void TurretShootingExecuteSystem::DeadEnemy(const engine::Transform& _tr) {
    for (GameEntity* enemy : *_enemyGroup) {
        const EnemyView* view = ViewOf(*enemy);
        if (view != nullptr && view->_targetAim.get() == &_tr) {
            // No reason of death: a turret kill never explodes.
            enemy->ReplaceUnitDead(true);
            for (LiveEnemy& live : _live) {
                if (live.enemy == enemy)
                    live.dead = true;
            }
            return;
        }
    }
}
