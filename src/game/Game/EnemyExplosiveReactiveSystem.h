#pragma once

#include <vector>

#include "Generated/Contexts.h"
#include "Generated/Game/Game.h"
#include "ecs/ReactiveSystem.h"

// Throws the ragdoll of an enemy killed by a stone trap upwards.
class EnemyExplosiveReactiveSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    explicit EnemyExplosiveReactiveSystem(Contexts& contexts);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity&) override { return true; }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    Contexts& _context;
};
