#pragma once

#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Generated/Game/Game.h"
#include "Generated/Input/Input.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"

// Ticks every enemy once per pass and sets their maximum speed again when a touch begins.
class SearchEnemyExecuteSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem {
public:
    SearchEnemyExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    GameContext* _gameContext = nullptr;
    InputContext* _inputContext = nullptr;
    ecs::Group<GameEntity>* _enemyGroup = nullptr;
    ecs::Group<GameEntity>* _playerGroup = nullptr;
    GameConfig* _gameConfig = nullptr;
    std::vector<GameEntity*> _enemies;
};
