#pragma once

#include <memory>
#include <vector>

#include "Generated/Contexts.h"
#include "ecs/ReactiveSystem.h"

namespace Core::Common {

// Pays a pending money reward into the user's money and asks for a save.
class GiveMoneyRewardToPlayerSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    explicit GiveMoneyRewardToPlayerSystem(std::shared_ptr<Contexts> context);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override { return entity.hasUserDataMoneyReward(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    std::shared_ptr<Contexts> _context;
};

}  // namespace Core::Common
