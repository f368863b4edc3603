#pragma once

#include <memory>
#include <vector>

#include "Core/Audio/AudioConfig.h"
#include "Core/Configs/GameConfigs.h"
#include "Game/GunView.h"
#include "Generated/Game/GameEntity.h"
#include "engine/Animator.h"
#include "engine/AnswerGuard.h"
#include "engine/Behaviour.h"
#include "engine/Collider.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

// A gun button: it makes its gun's entity and runs the gun in cycles like a trap button,
// switching it on for a while with the machine-gun sound.
class ButtonGunView : public engine::Behaviour, public engine::ITriggerHandler {
public:
    float _delayActivateTrap = 0;
    float _timeActiveTrap = 0;
    engine::Ref<GunView> _gunView;
    float _coolDownActivate = 0;
    GameConfig* _gameConfig = nullptr;
    bool activateTrap = false;
    GameEntity* _gunEntity = nullptr;
    float _speedDown = 0;
    float _distacedown = 0;
    engine::Ref<engine::Transform> _model;
    engine::Vector3 _startButtonPosition;
    std::vector<engine::Ref<engine::Animator>> _allAnimGun;
    Core::Audio::AudioConfig* _audioConfig = nullptr;
    engine::Ref<engine::Renderer> _mRButtons;

    void OnTriggerStay(engine::Collider& other) override;

    engine::Routine ActivateTrap();
    engine::Routine ButtonMove();

protected:
    void Start() override;

private:
    void ShowMaterial(const std::shared_ptr<engine::Material>& material);
    void SwitchGun(bool on);

    // The gun entity goes with the level; a button left behind must not touch it then.
    std::weak_ptr<void> _contextLifetime;
    engine::AnswerGuard _answers;
};
