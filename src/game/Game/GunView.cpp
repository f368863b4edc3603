/*
 * Sets up a turret entity from the view's reload delay and activation radius, then listens to it
 * so that each shoot event restarts the muzzle effects.
 */
#include "Game/GunView.h"

#include "engine/GameObject.h"

void GunView::Init(ecs::Entity& iEntity) {
    VistelAdvGameLevelCleanup::Init(iEntity);
    // The result is dereferenced unchecked, so the base Init has to come first.
    GameEntity& entity = *gameEntity();
    entity.isTurret(true);
    entity.AddTurretActivate(false);
    entity.AddTimeReloading(_delayBulletBullet);
    entity.AddActivateSearching(_radiusActivate);
    Listen<ITargetEnemyTransformListener>(entity, this);
    Listen<IShootEventListener>(entity, this);
    entity.AddNowTimeReloading(0);
}

void GunView::OnShootEvent(GameEntity&) {
    for (const auto& effect : _allPsShoot) {
        // Effects that no longer exist are skipped.
        if (engine::ParticleSystem* ps = effect.get()) {
            ps->gameObject().SetActive(true);
            ps->Play();
        }
    }
}

void GunView::OnTargetEnemyTransform(GameEntity&, const engine::Ref<engine::Transform>&) {}
