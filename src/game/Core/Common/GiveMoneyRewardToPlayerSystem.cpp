#include "Core/Common/GiveMoneyRewardToPlayerSystem.h"

#include "Core/UserData/UserDataSystems.h"

namespace Core::Common {

GiveMoneyRewardToPlayerSystem::GiveMoneyRewardToPlayerSystem(std::shared_ptr<Contexts> context)
    : ecs::ReactiveSystem<GameEntity>(
          context->game().CreateCollector(GameMatcher::UserDataMoneyRewardRequest())),
      _context(std::move(context)) {}

void GiveMoneyRewardToPlayerSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        GameEntity* user = _context->game().userDataEntity();
        // Money is saved as a 32-bit int: a reward past its range stops at the limit.
        user->ReplaceUserDataMoney(Core::UserData::Counters::SaturatingAdd(
            e->userDataMoneyReward().value, user->userDataMoney().value));
        user->systemTriggerSaveData(true);
    }
}

}  // namespace Core::Common
