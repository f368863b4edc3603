#pragma once

#include <vector>

#include "Core/Extension/VistelAdv.h"
#include "Generated/Game/Game.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"

// A machine gun: its entity is the turret the shooting system fires; the view plays the
// muzzle effects at every shot.
class GunView : public Core::Extension::VistelAdvGameLevelCleanup,
                public ITargetEnemyTransformListener,
                public IShootEventListener {
public:
    float _delayBulletBullet = 0;
    float _radiusActivate = 0;
    std::vector<engine::Ref<engine::ParticleSystem>> _allPsShoot;

    void Init(ecs::Entity& iEntity) override;
    void OnShootEvent(GameEntity& entity) override;
    void OnTargetEnemyTransform(GameEntity& entity,
                                const engine::Ref<engine::Transform>& value) override;
};
