#pragma once

#include <vector>

#include "Generated/Game/Game.h"
#include "Generated/Level/Level.h"
#include "ecs/ReactiveSystem.h"

// Asks for the first level once the saved user data is loaded (or the
// defaults stand in for it).
class GameLoadPlayerDataCompleteReactSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    GameLoadPlayerDataCompleteReactSystem(GameContext& context, LevelContext& levelContext);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override { return entity.isUserData(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    LevelContext& _levelContext;
};
