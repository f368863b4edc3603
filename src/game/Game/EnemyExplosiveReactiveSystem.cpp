/*
 * Collects entities through their ReasonDead component and has the view of each enemy killed by a
 * stone trap throw its ragdoll. DeadSquareView writes that reason, and EnemyView applies the
 * force.
 */
#include "Game/EnemyExplosiveReactiveSystem.h"

#include "Game/EnemyView.h"

EnemyExplosiveReactiveSystem::EnemyExplosiveReactiveSystem(Contexts& contexts)
    : Core::Extension::AcceptAllReactiveSystem<GameEntity>(
          contexts.game().CreateCollector(GameMatcher::ReasonDead())),
      _context(contexts) {}

void EnemyExplosiveReactiveSystem::ExecuteCollected(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        // Gathered entities may have lost the reason, or their view, since.
        if (!e->hasReasonDead() || e->reasonDead().value != TrapType::Stone || !e->isEnemy())
            continue;
        if (!e->hasEnemyTargetView())
            continue;
        // The view reference can be empty, so it is resolved before use.
        if (EnemyView* view = e->enemyTargetView().value.get())
            view->DoExplosive();
    }
}
