// Paying a pending money reward into the user's money.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Core/Common/GiveMoneyRewardToPlayerSystem.h"
#include "Generated/Contexts.h"

namespace {

// Pays money rewards into the user's money by running the reward system and the generated cleanup
// systems together over fresh contexts for each case. The user entity exists and has its money
// before the first Execute, while the rewards sit on entities of their own, each flagged as a
// request. A second round of Execute and Cleanup shows that a request does not pay twice.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(GiveMoneyRewardToPlayerSystemTest, ARequestedRewardIsAddedAndSavedInTheSamePass) {
    struct Case {
        const char* name;
        std::int32_t money;
        std::vector<std::int32_t> rewards;  // one requesting entity each
        bool requestWithoutReward;
        std::int32_t expected;
    };
    // A sum beyond the int32 range stops at the limit instead of wrapping: kMax - 10 plus 50 gives
    // kMax.
    const Case cases[] = {
        {"one reward", 100, {50}, false, 150},
        {"two rewards in one pass", 100, {50, 25}, false, 175},
        {"a request without a reward", 100, {}, true, 100},
        {"past the top", kMax - 10, {50}, false, kMax},
        {"past the bottom", kMin + 10, {-50}, false, kMin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto contexts = std::make_shared<Contexts>();
        GameContext& game = contexts->game();
        game.isUserData(true);
        GameEntity& user = *game.userDataEntity();
        user.AddUserDataMoney(c.money);
        ecs::Systems pass;
        pass.Add(std::make_unique<Core::Common::GiveMoneyRewardToPlayerSystem>(contexts));
        pass.Add(std::make_unique<GameCleanupSystems>(*contexts));

        std::vector<GameEntity*> rewarded;
        for (std::int32_t reward : c.rewards) {
            GameEntity* e = game.CreateEntity();
            e->AddUserDataMoneyReward(reward);
            e->isUserDataMoneyRewardRequest(true);
            rewarded.push_back(e);
        }
        if (c.requestWithoutReward)
            game.CreateEntity()->isUserDataMoneyRewardRequest(true);

        // The checks come between Execute and Cleanup, so they see the save trigger as the reward
        // system left it.
        pass.Execute();
        EXPECT_EQ(user.userDataMoney().value, c.expected);
        EXPECT_EQ(user.systemTriggerSaveData(), !c.rewards.empty());
        for (GameEntity* e : rewarded)
            EXPECT_TRUE(e->hasUserDataMoneyReward()) << "it stays";

        pass.Cleanup();
        // No new request is made here, so one that outlived the first round would turn 150 into
        // 200.
        pass.Execute();
        pass.Cleanup();
        EXPECT_EQ(user.userDataMoney().value, c.expected) << "paid once per request";
    }
}

}  // namespace
