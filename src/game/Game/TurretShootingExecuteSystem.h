#pragma once

#include <vector>

#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Fires every switched-on turret once per reload period and kills the nearest live enemy when
// its aim point is within the turret's range.
class TurretShootingExecuteSystem final : public ecs::IInitializeSystem,
                                          public ecs::IExecuteSystem {
public:
    TurretShootingExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    // A live enemy as the guns of one pass see it.
    struct LiveEnemy {
        GameEntity* enemy;
        const engine::Ref<engine::Transform>* aim;
        engine::Vector3 position;
        bool dead = false;
    };

    // The live enemies that have a view and a position, in the group's order.
    void SnapLiveEnemies();
    // The aim point of the live enemy nearest to _inPoint (by the enemy's own position).
    engine::Ref<engine::Transform> FindLowEnemy(engine::Vector3 _inPoint);
    void DeadEnemy(const engine::Transform& _tr);

    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _enemyGroup = nullptr;
    ecs::Group<GameEntity>* _turretGroup = nullptr;
    std::vector<GameEntity*> _turrets;
    std::vector<LiveEnemy> _live;
};
