// One-pass signals: what the generated cleanup groups remove or destroy.
#include <gtest/gtest.h>

#include <memory>

#include "Generated/Contexts.h"

namespace {

class CleanupSystemsTest : public ::testing::Test {
protected:
    std::shared_ptr<Contexts> contexts = std::make_shared<Contexts>();
    // Bound to the context inside `contexts`, so it has to be declared after it and is valid as
    // long as the fixture holds the root.
    GameContext& game = contexts->game();
};

TEST_F(CleanupSystemsTest, GameCleanupStripsEverySignalAfterTheListenersHeardIt) {
    GameCleanupSystems cleanup(*contexts);
    GameEventSystems events(*contexts);
    GameEntity* user = game.CreateEntity();
    user->systemTriggerLoadData(true);
    user->systemTriggerSaveData(true);
    user->systemTriggerLoadingDataFailed(true);
    user->systemTriggerLoadingDataSuccessful(true);
    user->isUserDataMoneyRewardRequest(true);
    user->ReplaceAdsRewardResult(true);
    user->isVirtualCameraTarget(true);

    // Counts calls, which tells a shot heard twice from one heard once; the flag on the entity
    // could not show that.
    struct ShotListener : IShootEventListener {
        int heard = 0;
        void OnShootEvent(GameEntity&) override { ++heard; }
    } shots;
    GameEntity* turret = game.CreateEntity();
    turret->AddShootEventListener(&shots);
    turret->isShootEvent(true);

    GameEntity* request = game.CreateEntity();
    request->AddRequestSetVirtualCameraLive(1);
    request->isShootEvent(true);  // destroyed by the request's system before ShootEvent's runs

    // Events have to run before cleanup. The other way round, the ShootEvent flag would be gone
    // when its system filters the gathered turret, and the shot would not be heard.
    events.Execute();
    cleanup.Cleanup();
    EXPECT_EQ(shots.heard, 1);
    // Zero components shows that each of the seven signals set above was removed, while the entity
    // that carried them lives on.
    EXPECT_EQ(user->componentCount(), 0);
    EXPECT_TRUE(user->isEnabled()) << "remove mode keeps the entity";
    EXPECT_FALSE(request->isEnabled()) << "destroy mode takes the entity";
    EXPECT_FALSE(turret->isShootEvent());

    // The next shot is a new addition and is heard again.
    turret->isShootEvent(true);
    events.Execute();
    EXPECT_EQ(shots.heard, 2);
}

TEST_F(CleanupSystemsTest, EmptyGroupsDoNothing) {
    GameCleanupSystems cleanup(*contexts);
    // With no entity in the context there is nothing to strip or destroy, and cleanup must not
    // create a holder either.
    EXPECT_NO_THROW(cleanup.Cleanup());
    EXPECT_EQ(game.count(), 0);
}

TEST_F(CleanupSystemsTest, OtherContextsDestroyOrRemoveAsDeclared) {
    InputCleanupSystems input(*contexts);
    AudioCleanupSystems audio(*contexts);
    UiCleanupSystems ui(*contexts);
    AnalyticCleanupSystems analytic(*contexts);

    // Two entities carry the same signal, so destroying the first, which shrinks the group, must
    // not make the system skip the second.
    InputEntity* press1 = contexts->input().CreateEntity();
    press1->isButtonStartGame(true);
    InputEntity* press2 = contexts->input().CreateEntity();
    press2->isButtonStartGame(true);
    // Touch data belongs to the same context as the button presses but is not a one-pass signal,
    // so its entity has to survive the input cleanup.
    contexts->input().isTouchData(true);

    AudioEntity* play = contexts->audio().CreateEntity();
    play->AddRequestPlaySound({});
    AudioEntity* stop = contexts->audio().CreateEntity();
    stop->AddRequestStopPlaySound({});

    UiEntity* money = contexts->ui().CreateEntity();
    money->isUIPlayerMoneyShow(true);
    money->isUIPlayerMoneyHide(true);
    // A lasting value next to two signals on one entity: cleanup takes the signals and leaves the
    // 3, which destroying the entity would lose.
    money->AddUIPlayerMoneyValue(3);

    AnalyticEntity* focus = contexts->analytic().CreateEntity();
    focus->AddApplicationFocusTovraEvent(true);

    input.Cleanup();
    audio.Cleanup();
    ui.Cleanup();
    analytic.Cleanup();

    EXPECT_FALSE(press1->isEnabled());
    EXPECT_FALSE(press2->isEnabled());
    EXPECT_NE(contexts->input().touchDataEntity(), nullptr);
    EXPECT_TRUE(play->isEnabled()) << "the sound player destroys its own requests";
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(money->isEnabled());
    EXPECT_FALSE(money->isUIPlayerMoneyShow());
    EXPECT_FALSE(money->isUIPlayerMoneyHide());
    EXPECT_EQ(money->uIPlayerMoneyValue().value, 3);
    EXPECT_FALSE(focus->isEnabled());
}

}  // namespace
