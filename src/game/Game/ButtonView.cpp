/*
 * Runs the button's trap as one coroutine that waits, fires, switches off and becomes idle, beside
 * two side coroutines that press the model and fill the cool-down image. In trigger mode a run
 * starts when PlayerStartsButton accepts the collider; otherwise Start launches the first run and
 * each run launches the next. The activateTrap flag marks a run in progress, and the timing fields
 * are shared by the trap and the image.
 */
#include "Game/ButtonView.h"

#include "ContentError.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/ButtonPress.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

void ButtonView::Start() {
    if (_gameConfig == nullptr)
        _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    if (auto* renderer = GetComponent<engine::Renderer>())
        _mRButtons = engine::RefTo(*renderer);
    else
        LogContentError("ButtonView", name(), "no renderer", "its state is not shown");
    // The rest position is taken once, before any run, because ButtonMove measures every press
    // from it.
    if (_model)
        _startButtonPosition = _model->position();
    else
        LogContentError("ButtonView", name(), "_model is not set", "the button does not move");
    if (!_imageCircle)
        LogContentError("ButtonView", name(), "_imageCircle is not set", "no cool-down is shown");
    // This comes last because a run needs the config and the rest position set above.
    if (!_gameConfig->_buttonIsTrigger)
        StartCoroutine(ActivateTrap());
}

void ButtonView::OnTriggerStay(engine::Collider& other) {
    if (PlayerStartsButton(_gameConfig, activateTrap, other))
        StartCoroutine(ActivateTrap());
}

engine::Routine ButtonView::ActivateTrap() {
    // Set before the first wait, so that OnTriggerStay passes on a busy state during the whole
    // run.
    activateTrap = true;
    ActivateAllAnimators("Active");
    StartCoroutine(ButtonMove());
    StartCoroutine(CircleCDown());
    ShowMaterial(_gameConfig->_ButtonBusy);
    // The colliders stay as they were until this wait ends. With delays of 1, 2 and 1 seconds they
    // go on at 1 s, off at 3 s, and the button is idle at 4 s.
    co_await engine::WaitForSeconds{_delayActivateTrap};

    ActivateCollider(true);
    for (const auto& effect : _activatePS) {
        if (engine::ParticleSystem* ps = effect.get()) {
            ps->gameObject().SetActive(true);
            ps->Play();
        }
    }
    if (DeadSquareView* deadView = _deadView.get())
        deadView->AudioPlay();
    co_await engine::WaitForSeconds{_timeActiveTrap};

    ActivateAllAnimators("DActive");
    ActivateCollider(false);
    for (const auto& effect : _activatePS) {
        if (engine::ParticleSystem* ps = effect.get())
            ps->Stop();
    }
    co_await engine::WaitForSeconds{_delayDActivateTrap};

    // Without _doFire the effects are only stopped and their objects stay active.
    if (_doFire) {
        for (const auto& effect : _activatePS) {
            if (engine::ParticleSystem* ps = effect.get())
                ps->gameObject().SetActive(false);
        }
    }
    // Cleared before the cool-down, which only the self-cycling mode waits for.
    activateTrap = false;
    ShowMaterial(_gameConfig->_ButtonReady);
    if (_gameConfig->_buttonIsTrigger)
        co_return;
    co_await engine::WaitForSeconds{_coolDownActivate};

    StartCoroutine(ActivateTrap());
}

engine::Routine ButtonView::ButtonMove() {
    return ButtonPressMotion(_model, _startButtonPosition, _gameConfig->buttonUpDown, _speedDown,
                             _distacedown);
}

engine::Routine ButtonView::CircleCDown() {
    // This sum mirrors the waits in ActivateTrap, so the two must change together. With 1 + 2 + 1
    // and a cool-down of 4 the total is 8; after 2 s t is 6 and the image is filled to 0.25. A
    // total of zero skips the loop and so the division.
    float total = _delayActivateTrap + _timeActiveTrap + _delayDActivateTrap;
    if (!_gameConfig->_buttonIsTrigger)
        total += _coolDownActivate;
    float t = total;
    co_await engine::NextFrame{};
    while (t > 0) {
        t -= engine::Time::deltaTime();
        if (engine::Image* circle = _imageCircle.get())
            circle->fillAmount(1 - t / total);
        co_await engine::NextFrame{};
    }
}

void ButtonView::ActivateCollider(bool _stateActivate) {
    for (const auto& collider : _allCollider) {
        if (engine::Collider* c = collider.get())
            c->enabled(_stateActivate);
    }
}

void ButtonView::ActivateAllAnimators(const std::string& _nameAnimation) {
    for (const auto& animator : _allanimator) {
        if (engine::Animator* a = animator.get())
            a->Play(_nameAnimation);
    }
}

void ButtonView::ShowMaterial(const std::shared_ptr<engine::Material>& material) {
    ShowButtonMaterial(_mRButtons, material);
}
