#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Contexts.h"
#include "Generated/Game/Game.h"
#include "ecs/ReactiveSystem.h"

// Throws the ragdoll of an enemy killed by a stone trap upwards.
class EnemyExplosiveReactiveSystem final
    : public Core::Extension::AcceptAllReactiveSystem<GameEntity> {
public:
    explicit EnemyExplosiveReactiveSystem(Contexts& contexts);

protected:
    void ExecuteCollected(const std::vector<GameEntity*>& entities) override;

private:
    Contexts& _context;
};
