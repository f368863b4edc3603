/*
 * Declares the scene side of an enemy entity, with listener callbacks as its input and coroutines
 * for what takes time after death. The engine references may be empty, and the callbacks test them
 * before use. The config and the level group are plain pointers that do not own their objects and
 * stay null until Init.
 */
#pragma once

#include <memory>
#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Core/Extension/VistelAdv.h"
#include "Generated/Game/Game.h"
#include "engine/Animator.h"
#include "engine/Collider.h"
#include "engine/Material.h"
#include "engine/Navigation.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Rigidbody.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"

// An enemy: steers its agent to the chase target or back to its cell, shows running or
// standing, and on death falls as a ragdoll, bleeds, is counted and finally hidden.
class EnemyView final : public Core::Extension::VistelAdvGameLevelCleanup,
                        public IPositionListener,
                        public ICurrentTransformTargetListener,
                        public IEnemyUpdateListener,
                        public IMaxSpeedListener,
                        public IUnitDeadListener {
public:
    engine::Ref<engine::Rigidbody> _rgb;
    engine::Ref<engine::NavDestinationSetter> _destSetter;
    // An agent speed of zero means the enemy is held, and OnEnemyUpdate then changes nothing.
    engine::Ref<engine::NavAgent> _aiPath;
    engine::Ref<engine::Animator> _anim;
    GameConfig* _gameConfig = nullptr;
    // The destination used whenever the entity has no live target.
    engine::Ref<engine::Transform> _startPoint;
    // Blood reads it to find the level transforms that become parents of the blood.
    ecs::Group<GameEntity>* _levelGroup = nullptr;
    // Switched on at death and off again when the corpse freezes.
    std::vector<engine::Ref<engine::Collider>> _allRacgdollCollider;
    std::vector<engine::Ref<engine::Rigidbody>> _allRacgdollRigidbody;
    // This collider and the body below serve the living enemy; death disables the one and makes
    // the other kinematic.
    engine::Ref<engine::Collider> _targetEnemyColl;
    engine::Ref<engine::Rigidbody> _targetEnemyRig;
    std::shared_ptr<engine::Material> _runMat;
    std::shared_ptr<engine::Material> _stopMat;
    engine::Ref<engine::Renderer> _smR;
    engine::Ref<engine::Transform> _targetAim;
    // A supply of sprites that are switched on one by one; this class does not switch them off
    // again.
    std::vector<engine::Ref<engine::SpriteRenderer>> _allBloodImage;

    void Init(ecs::Entity& iEntity) override;

    void OnPosition(GameEntity& entity, const engine::Vector3& value) override;
    void OnCurrentTransformTarget(GameEntity& entity,
                                  const engine::Ref<engine::Transform>& value) override;
    void OnEnemyUpdate(GameEntity& entity, std::uint8_t value) override;
    void OnMaxSpeed(GameEntity& entity, float value) override;
    void OnUnitDead(GameEntity& entity, bool value) override;

    // Throws the ragdoll upwards (a stone trap's kill).
    void DoExplosive();

    engine::Routine InvisibleModel();
    engine::Routine Blood();
    engine::Routine StopAnimator();

private:
    void ActivateBloodSprite();
    void ShowMaterial(const std::shared_ptr<engine::Material>& material);
};
