/*
 * Sends the enemies their tick during play, and when a touch begins gives them the configured
 * maximum speed. Both loops use the one list filled at the start of the pass.
 */
#include "Game/SearchEnemyExecuteSystem.h"

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/GameplayGate.h"
#include "Generated/Contexts.h"
#include "engine/TouchPhase.h"

void SearchEnemyExecuteSystem::Initialize() {
    const auto contexts = Contexts::sharedInstance();
    _gameContext = &contexts->game();
    _inputContext = &contexts->input();
    _enemyGroup = &_gameContext->GetGroup(GameMatcher::Enemy());
    _playerGroup = &_gameContext->GetGroup(GameMatcher::Player());
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
}

void SearchEnemyExecuteSystem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;

    // Dead enemies are ticked too.
    _enemyGroup->GetEntities(_enemies);
    // The value is the same on every pass, so it tells listeners nothing beyond the tick itself.
    for (GameEntity* enemy : _enemies)
        enemy->ReplaceEnemyUpdate(0);

    // No single-finger touch since start-up counts as no touch.
    const InputEntity* touch = _inputContext->touchDataEntity();
    if (touch == nullptr || !touch->hasTouchPhase())
        return;
    if (touch->touchPhase().value != engine::TouchPhase::Began)
        return;
    // This also lifts the zero speed left by PlayerView::StopAllUnit.
    for (GameEntity* enemy : _enemies)
        enemy->ReplaceMaxSpeed(_gameConfig->_maxSpeedEnemy);
}
