#pragma once

#include <vector>

#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"

// Once no enemy lives, lets the helicopter come down one step per pass and announces it.
class WinLoseLogikcExecuteSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem {
public:
    WinLoseLogikcExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _enemyGroup = nullptr;
    [[maybe_unused]] ecs::Group<GameEntity>* _playerGroup = nullptr;  // never built
    ecs::Group<GameEntity>* _helGroup = nullptr;
    std::vector<GameEntity*> _helicopters;
};
