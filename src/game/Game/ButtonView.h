#pragma once

#include <string>
#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Game/DeadSquareView.h"
#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/Collider.h"
#include "engine/Image.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

// A ground button that runs its trap: busy, firing (the kill zone's colliders on), switching
// off, ready. It cycles by itself from the start, or once whenever the player stands on it
// while it is idle, as the game config says.
class ButtonView : public engine::Behaviour, public engine::ITriggerHandler {
public:
    float _delayActivateTrap = 0;
    float _delayDActivateTrap = 0;
    float _timeActiveTrap = 0;
    float _coolDownActivate = 0;
    std::vector<engine::Ref<engine::Collider>> _allCollider;
    std::vector<engine::Ref<engine::Animator>> _allanimator;
    engine::Ref<engine::Renderer> _mRButtons;
    GameConfig* _gameConfig = nullptr;
    std::vector<engine::Ref<engine::ParticleSystem>> _activatePS;
    bool activateTrap = false;
    bool _doExplosive = false;
    bool _doFire = false;
    float _speedDown = 0;
    float _distacedown = 0;
    engine::Ref<engine::Transform> _model;
    engine::Vector3 _startButtonPosition;
    engine::Ref<DeadSquareView> _deadView;
    engine::Ref<engine::Image> _imageCircle;

    void OnTriggerStay(engine::Collider& other) override;

    engine::Routine ActivateTrap();
    engine::Routine ButtonMove();
    engine::Routine CircleCDown();

protected:
    void Start() override;

private:
    void ActivateCollider(bool _stateActivate);
    void ActivateAllAnimators(const std::string& _nameAnimation);
    void ShowMaterial(const std::shared_ptr<engine::Material>& material);
};
