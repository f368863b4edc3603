#include "Game/GunView.h"

#include "engine/GameObject.h"

void GunView::Init(ecs::Entity& iEntity) {
    VistelAdvGameLevelCleanup::Init(iEntity);
    GameEntity& entity = *gameEntity();
    entity.isTurret(true);
    entity.AddTurretActivate(false);
    entity.AddTimeReloading(_delayBulletBullet);
    entity.AddActivateSearching(_radiusActivate);
    entity.AddTargetEnemyTransformListener(this);
    entity.AddShootEventListener(this);
    _listenedEntity = &entity;
    _contextLifetime = entity.context().lifetime();
    entity.AddNowTimeReloading(0);
}

void GunView::OnDestroy() {
    if (_listenedEntity != nullptr && !_contextLifetime.expired()) {
        if (_listenedEntity->hasTargetEnemyTransformListener())
            _listenedEntity->RemoveTargetEnemyTransformListener(this);
        if (_listenedEntity->hasShootEventListener())
            _listenedEntity->RemoveShootEventListener(this);
    }
    _listenedEntity = nullptr;
}

void GunView::OnDestroyEntity(ecs::Entity& iEntity) {
    _listenedEntity = nullptr;
    VistelAdvGameLevelCleanup::OnDestroyEntity(iEntity);
}

void GunView::OnShootEvent(GameEntity&) {
    for (const auto& effect : _allPsShoot) {
        if (engine::ParticleSystem* ps = effect.get()) {
            ps->gameObject().SetActive(true);
            ps->Play();
        }
    }
}

void GunView::OnTargetEnemyTransform(GameEntity&, const engine::Ref<engine::Transform>&) {}
