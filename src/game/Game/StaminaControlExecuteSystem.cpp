/*
 * Keeps the stamina on the user-data entity between zero and the configured maximum, and copies it
 * to the player, whose view shows it. The pointer state is kept in _touch across passes, as the
 * input calls report just the moment of press or release.
 */
#include "Game/StaminaControlExecuteSystem.h"

#include <algorithm>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/GameplayGate.h"
#include "Generated/Contexts.h"
#include "engine/Input.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

void StaminaControlExecuteSystem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _playerGroup = &_gameContext->GetGroup(GameMatcher::Player());
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
}

void StaminaControlExecuteSystem::Execute() {
    // The pointer is followed outside play too, so a press made in the menu still counts.
    if (engine::Input::GetMouseButtonDown(0))
        _touch = true;
    if (engine::Input::GetMouseButtonUp(0))
        _touch = false;

    if (!IsGameplayRunning(_gameContext))
        return;

    // Until the level build has set it there is no stamina to spend.
    GameEntity* userData = _gameContext->userDataEntity();
    if (userData == nullptr || !userData->hasStaminaRate())
        return;

    const float dt = engine::Time::deltaTime();
    _playerGroup->GetEntities(_players);
    for (GameEntity* player : _players) {
        nowStamina = userData->staminaRate().value;
        const engine::Rigidbody* body =
            player->hasRigidbody() ? player->rigidbody().value.get() : nullptr;
        // Holding the pointer while standing still neither drains nor refills.
        const bool moving = body != nullptr && body->velocity().magnitude() > 0.0f;
        if (moving && _touch)
            nowStamina -= _gameConfig->_downStaminaSpeed * dt;
        if (!_touch)
            nowStamina += _gameConfig->_upStaminaSpeed * dt;
        // With 0.1 left and a drain of 0.2 in this pass, the result is exactly 0, which
        // PlayerDeadExecuteSystem compares against to mark exhaustion.
        nowStamina = std::clamp(nowStamina, 0.0f, _gameConfig->_allStaminaPlayer);
        userData->ReplaceStaminaRate(nowStamina);
        player->ReplaceStaminaRate(nowStamina);
    }
}
