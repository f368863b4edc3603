#pragma once

#include "Generated/Game/Game.h"

// Gameplay runs only while a game is started; without a current-game entity there is none.
inline bool IsGameplayRunning(GameContext* gameContext) {
    if (gameContext == nullptr)
        return false;
    const GameEntity* currentGame = gameContext->currentGameEntity();
    return currentGame != nullptr && currentGame->isGameStarted();
}
