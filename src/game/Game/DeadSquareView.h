#pragma once

#include "Core/Audio/AudioConfig.h"
#include "Core/Configs/GameConfigs.h"
#include "Game/TrapType.h"
#include "Generated/Game/GameEntity.h"
#include "ecs/Group.h"
#include "engine/Behaviour.h"
#include "engine/Collider.h"

// A trap's kill zone: every enemy that stays in it while its colliders are on dies of the
// trap's kind. The zone's button switches the colliders.
class DeadSquareView : public engine::Behaviour, public engine::ITriggerHandler {
public:
    ecs::Group<GameEntity>* _cameraGroup = nullptr;
    ecs::Group<GameEntity>* _levelGroup = nullptr;
    ecs::Group<GameEntity>* _enemyGroup = nullptr;
    GameConfig* _gameConfig = nullptr;
    TrapType _trapType = TrapType::Spear;
    Core::Audio::AudioConfig* _audioConfig = nullptr;

    void OnTriggerStay(engine::Collider& other) override;
    // The firing sound of the trap's kind; a fire trap is silent.
    void AudioPlay();

protected:
    void Start() override;
};
