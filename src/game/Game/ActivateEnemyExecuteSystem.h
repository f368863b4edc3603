#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"

// Decides by distance which enemies chase the player and which go back to their cell, honours
// the save zone, and counts the enemies close enough to hurt the player.
class ActivateEnemyExecuteSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem {
public:
    ActivateEnemyExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    // Sends every enemy within reach after the player, dead ones included (the developer key).
    void EnemyRunToPlayerInRadius();
    // Chases the player; an enemy with no player to run to stays as it is.
    static void StartChase(GameEntity& enemy, GameEntity& player);
    static void StopChase(GameEntity& enemy);
    // Between the two physics bodies; none when either is gone.
    static std::optional<float> Distance(GameEntity& player, GameEntity& enemy);

    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _playerGroup = nullptr;
    ecs::Group<GameEntity>* _enemyGroup = nullptr;
    GameConfig* _gameConfig = nullptr;
    std::int32_t nowCountCollision = 0;
    std::vector<GameEntity*> _players;
    std::vector<GameEntity*> _enemies;
};
