#include "Game/WinLoseLogikcExecuteSystem.h"

#include "Game/GameplayGate.h"
#include "Generated/Contexts.h"

void WinLoseLogikcExecuteSystem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _enemyGroup = &_gameContext->GetGroup(
        GameMatcher::AnyOf({GameMatcher::Enemy()}).NoneOf({GameMatcher::UnitDead()}));
    _helGroup = &_gameContext->GetGroup(GameMatcher::Helicopter());
}

void WinLoseLogikcExecuteSystem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;
    if (_enemyGroup->count() > 0)
        return;

    // Replacing the value is the descent tick; the value itself is not used.
    _helGroup->GetEntities(_helicopters);
    for (GameEntity* helicopter : _helicopters)
        helicopter->ReplaceHelicopterMoveDown(engine::Vector3::zero());

    // Only on the change, so the announcement starts once.
    GameEntity* level = _gameContext->currentGameLevelEntity();
    if (level != nullptr && (!level->hasHVisible() || !level->hVisible().value))
        level->ReplaceHVisible(true);
}
