#pragma once

#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"

// Drains the stamina while the player runs with the pointer held and refills it while the
// pointer is released. The stamina lives on the user-data entity and is mirrored on the player.
class StaminaControlExecuteSystem final : public ecs::IInitializeSystem,
                                          public ecs::IExecuteSystem {
public:
    StaminaControlExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _playerGroup = nullptr;
    bool _touch = false;
    GameConfig* _gameConfig = nullptr;
    float nowStamina = 0.0f;
    std::vector<GameEntity*> _players;
};
