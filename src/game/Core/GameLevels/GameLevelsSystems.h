#pragma once

#include "Generated/Game/Game.h"
#include "Generated/Level/Level.h"
#include "ecs/Systems.h"

namespace Core::GameLevels {

// Creates the current-game-level entity when constructed; attaches the level
// load rule at initialisation.
class InitializeGameLevelsSystem final : public ecs::IInitializeSystem {
public:
    explicit InitializeGameLevelsSystem(GameContext& gameContext);
    void Initialize() override;

private:
    GameContext& _gameContext;
};

// Instantiates the level the load rule chooses once the old one is gone.
class CompleteLoadGameLevelSystem final : public ecs::IExecuteSystem {
public:
    CompleteLoadGameLevelSystem(GameContext& gameContext, LevelContext& levelContext);
    void Execute() override;

private:
    void Load();

    GameContext& _gameContext;
    ecs::Group<LevelEntity>& _cleanUpGameLevelCompletedEventGroup;
    ecs::Group<GameEntity>& _levelCleanupGroup;
};

// Tears the standing level down and marks the request as ready to complete.
class StartLoadGameLevelSystem final : public ecs::IExecuteSystem {
public:
    StartLoadGameLevelSystem(GameContext& gameContext, LevelContext& levelContext);
    void Execute() override;

private:
    LevelContext& _levelContexts;
    ecs::Group<LevelEntity>& _loadLevelGroup;
    ecs::Group<GameEntity>& _levelCleanupGroup;
    ecs::Group<LevelEntity>& _completedGroup;
};

class GameLevelsSystems final : public ecs::Systems {
public:
    GameLevelsSystems(GameContext& gameContext, LevelContext& levelContext);
};

}  // namespace Core::GameLevels
