/*
 * Runs a gun from a button. Start gives the gun an entity, reports missing scene references and
 * carries on without them; ActivateTrap is then one full cycle of press, gun on, gun off and
 * ready. With buttons as triggers the player's contact starts each cycle, otherwise Start launches
 * the first and each cycle launches the next. The activateTrap flag marks a running cycle, and the
 * gun is switched through a component on its entity.
 */
#include "Game/ButtonGunView.h"

#include <exception>

#include "ContentError.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/ButtonPress.h"
#include "Generated/Contexts.h"
#include "engine/Debug.h"
#include "engine/Time.h"

using Core::Configs::ConfigsCatalogsManager;

void ButtonGunView::Start() {
    if (_gameConfig == nullptr)
        _gameConfig = &ConfigsCatalogsManager::GetConfig<GameConfig>();
    if (GunView* gun = _gunView.get()) {
        GameEntity* entity = Contexts::sharedInstance()->game().CreateEntity();
        try {
            gun->Init(*entity);
            // Kept only after Init has succeeded, so a failed binding leaves the pointer null and
            // SwitchGun does nothing.
            _gunEntity = entity;
            _contextLifetime = entity->context().lifetime();
            // Heard only while this button stands.
            entity->OnDestroyEntity().Connect(
                _answers.Bind([this](ecs::Entity&) { _gunEntity = nullptr; }));
        } catch (const std::exception& error) {
            // A gun already bound to another button keeps its own entity.
            entity->Destroy();
            LogContentError("ButtonGunView", name(), error.what(), "this button runs no gun");
        }
    } else {
        LogContentError("ButtonGunView", name(), "_gunView is not set", "this button runs no gun");
    }
    if (auto* renderer = GetComponent<engine::Renderer>())
        _mRButtons = engine::RefTo(*renderer);
    else
        LogContentError("ButtonGunView", name(), "no renderer", "its state is not shown");
    if (_model)
        _startButtonPosition = _model->position();
    else
        LogContentError("ButtonGunView", name(), "_model is not set", "the button does not move");
    if (!_gameConfig->_buttonIsTrigger)
        StartCoroutine(ActivateTrap());
    _audioConfig = &ConfigsCatalogsManager::GetConfig<Core::Audio::AudioConfig>();
}

void ButtonGunView::OnTriggerStay(engine::Collider& other) {
    if (PlayerStartsButton(_gameConfig, activateTrap, other))
        StartCoroutine(ActivateTrap());
}

engine::Routine ButtonGunView::ActivateTrap() {
    // Set before the first wait, so that further contact during the cycle does not start a second
    // one.
    activateTrap = true;
    for (const auto& animator : _allAnimGun) {
        if (engine::Animator* a = animator.get())
            a->Play("Activate");
    }
    // Started alongside and not awaited: the model's motion does not delay the gun.
    StartCoroutine(ButtonMove());
    ShowMaterial(_gameConfig->_ButtonBusy);
    co_await engine::WaitForSeconds{_delayActivateTrap};

    SwitchGun(true);
    // Start launches the first cycle before it looks up this configuration, so null is allowed
    // for; the gun then runs without sound.
    if (_audioConfig != nullptr)
        Core::Audio::AudioConfig::CreateSound(_audioConfig->PulemetMusic(), 0);
    co_await engine::WaitForSeconds{_timeActiveTrap};

    SwitchGun(false);
    // The delay applies again after the gun stops. With a delay of 1 and an active time of 3, the
    // gun is on from 1 to 4 seconds and the button is ready at 5.
    co_await engine::WaitForSeconds{_delayActivateTrap};

    activateTrap = false;
    ShowMaterial(_gameConfig->_ButtonReady);
    if (_gameConfig->_buttonIsTrigger)
        co_return;
    co_await engine::WaitForSeconds{_coolDownActivate};

    // A fresh coroutine carries on and this one ends; a cooldown of 2 in the example above starts
    // it at 7 seconds.
    StartCoroutine(ActivateTrap());
}

engine::Routine ButtonGunView::ButtonMove() {
    return ButtonPressMotion(_model, _startButtonPosition, _gameConfig->buttonUpDown, _speedDown,
                             _distacedown);
}

void ButtonGunView::ShowMaterial(const std::shared_ptr<engine::Material>& material) {
    ShowButtonMaterial(_mRButtons, material);
}

void ButtonGunView::SwitchGun(bool on) {
    // The pointer is cleared when the entity is destroyed; the lifetime check covers a context
    // that has gone.
    if (_gunEntity != nullptr && !_contextLifetime.expired())
        _gunEntity->ReplaceTurretActivate(on);
}
