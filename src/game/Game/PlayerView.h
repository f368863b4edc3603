/*
 * Declares the player's view, which listens to its own entity and holds the scene parts it drives.
 * The scene references are tested before the handlers use them, while the config and groups are
 * set in Init and used unchecked, so Init has to come before any event.
 */
#pragma once

#include "Core/Configs/GameConfigs.h"
#include "Core/Extension/VistelAdv.h"
#include "Generated/Game/Game.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Rigidbody.h"
#include "engine/Routine.h"

// The player: applies what the gameplay systems decide to the body, the model and its
// animations, and raises the defeat when the player dies.
class PlayerView final : public Core::Extension::VistelAdvGameLevelCleanup,
                         public IVelocityChangeListener,
                         public IRotationListener,
                         public IUnitDeadListener,
                         public IStaminaRateListener,
                         public IEnemyUpdateListener,
                         public IPlayerOnTrapListener,
                         public IAnimationSpeedListener,
                         public IPlayerDownListener,
                         public IPlayerEndGameListener {
public:
    engine::Ref<engine::Rigidbody> _rgb;
    engine::Ref<engine::Animator> _anim;
    // Its material shows the stamina once that is at or below the danger line.
    engine::Ref<engine::Renderer> _smR;
    GameConfig* _gameConfig = nullptr;
    ecs::Group<GameEntity>* _levelGroup = nullptr;
    ecs::Group<GameEntity>* _enemyGroup = nullptr;
    // The latest velocity received, kept until the next tick hands it to the body; a trap zeroes
    // it after a delay.
    engine::Vector3 _lastDir;
    // Active while the player is marked as exhausted.
    engine::Ref<engine::GameObject> _partSystemStamina;

    void Init(ecs::Entity& iEntity) override;

    void OnVelocityChange(GameEntity& entity, const engine::Vector3& value) override;
    void OnRotation(GameEntity& entity, const engine::Quaternion& value) override;
    void OnUnitDead(GameEntity& entity, bool value) override;
    void OnStaminaRate(GameEntity& entity, float value) override;
    void OnEnemyUpdate(GameEntity& entity, std::uint8_t value) override;
    void OnPlayerOnTrap(GameEntity& entity) override;
    void OnAnimationSpeed(GameEntity& entity, float value) override;
    void OnPlayerDown(GameEntity& entity, bool value) override;
    void OnPlayerEndGame(GameEntity& entity) override;

    // Started as a coroutine by OnPlayerOnTrap, so its wait does not hold up the event.
    engine::Routine StopPlayerOnButton();

private:
    // Sets the maximum speed of the enemies to zero when the player dies.
    void StopAllUnit();
};
