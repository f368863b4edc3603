#pragma once

#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"

// Takes hit points at a fixed interval while enemies touch the player, kills the player when
// they run out (where the config lets the player die) and marks an exhausted player.
class PlayerDeadExecuteSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem {
public:
    PlayerDeadExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    void DeadLogick(GameEntity& _plEnt);

    GameConfig* _gameConfig = nullptr;
    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _playerGroup = nullptr;
    ecs::Group<GameEntity>* _cameraGroup = nullptr;
    ecs::Group<GameEntity>* _levelGroup = nullptr;
    std::vector<GameEntity*> _players;
};
