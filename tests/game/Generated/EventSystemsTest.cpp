// The generated event systems: what a listener hears, when, and in which order.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Generated/Contexts.h"

namespace {

// typeid on a reference to a polymorphic object gives the class of the real object, not ISystem.
// The demangled buffer is allocated with malloc and belongs to the caller, hence the free. If
// demangling fails, the raw name is used and free receives a null pointer, which is harmless.
std::string ClassName(const ecs::ISystem& system) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string out = status == 0 ? name : typeid(system).name();
    std::free(name);
    return out;
}

// Keeps the order of children(), so comparing the result with a list catches a missing, extra or
// moved system alike.
std::vector<std::string> ChildNames(const ecs::Systems& systems) {
    std::vector<std::string> out;
    for (const auto& child : systems.children()) out.push_back(ClassName(*child));
    return out;
}

// Records a value before it runs the action, so a value is kept even when the action throws. With
// no action set it merely listens.
struct HpRecorder : IHpListener {
    std::vector<float> heard;
    std::function<void(GameEntity&)> action;
    void OnHp(GameEntity& e, float value) override {
        heard.push_back(value);
        if (action) action(e);
    }
};

class EventSystemsTest : public ::testing::Test {
protected:
    std::shared_ptr<Contexts> contexts = std::make_shared<Contexts>();
    GameContext& game = contexts->game();
    // Declared after `contexts`, because building the group needs the contexts to exist already;
    // its systems gather changes from then on, including those made by a test before its first
    // Execute.
    GameEventSystems events{*contexts};
};

TEST_F(EventSystemsTest, GameEventGroupRunsItsSystemsInCaseFoldedNameOrder) {
    // Case folding decides some places: HpTimer stands before HVisible because p sorts before v,
    // whereas a plain byte comparison would put the capital V before the small p and swap them.
    // The order matters, since a listener may change a component that a later system handles in
    // the same pass.
    const std::vector<std::string> expected = {
        "AdsActiveStateEventSystem", "AdsRewardResultEventSystem",
        "AllEnemyOnLevelEventSystem", "AnimationSpeedEventSystem", "AnimatorEventSystem",
        "ArrowHideEventSystem", "ArrowHideHelEventSystem", "ArrowPositionEventSystem",
        "ArrowPositionHelEventSystem", "ArrowRotationEventSystem",
        "ArrowRotationHelEventSystem", "CameraPositionEventSystem", "ColliderEventSystem",
        "CountCollisionEventSystem", "CurrentTransformTargetEventSystem",
        "EnemyTargetViewEventSystem", "EnemyUpdateEventSystem",
        "GameGameObjectEnabledEventSystem", "GameRendererCameraEventSystem",
        "HelicopterMoveDownEventSystem", "HelicopterMoveUpEventSystem", "HpEventSystem",
        "HpTimerEventSystem", "HVisibleEventSystem", "JoystickAxisOptionsEventSystem",
        "JoystickBackgroundAnchoredPositionEventSystem",
        "JoystickBackgroundSetActiveEventSystem", "JoystickDeadZoneEventSystem",
        "JoystickDirectionEventSystem", "JoystickHandleAnchoredPositionEventSystem",
        "JoystickHandleRangeEventSystem", "JoystickHandleSetActiveEventSystem",
        "JoystickHorizontalAxisEventSystem", "JoystickInputEventSystem",
        "JoystickMoveThresholdEventSystem", "JoystickSnapXEventSystem",
        "JoystickSnapYEventSystem", "JoystickVerticalAxisEventSystem", "MaxSpeedEventSystem",
        "NowEnemyOnLevelEventSystem", "PlayerDownEventSystem", "PlayerEndGameEventSystem",
        "PlayerOnTrapEventSystem", "PlayerTargetViewEventSystem", "PositionEventSystem",
        "ReasonDeadEventSystem", "RectEventSystem", "RigidbodyEventSystem",
        "RotationEventSystem", "ScaleEventSystem", "ShootEventEventSystem",
        "StaminaRateEventSystem", "TargetEnemyTransformEventSystem", "UnitDeadEventSystem",
        "UserDataCurrentGameLevelEventSystem", "UserDataCurrentScoreEventSystem",
        "UserDataGameLevelCountEventSystem", "UserDataGameLevelLoopEventSystem",
        "UserDataGameLevelPlayTimeEventSystem", "UserDataGameLevelProgressEventSystem",
        "UserDataMoneyEventSystem", "UserDataMoneyRewardEventSystem",
        "UserDataRewardMultiplyEventSystem", "UserDataTotalScoreEventSystem",
        "VelocityChangeEventSystem", "VirtualCameraFollowTargetEventSystem",
        "VirtualCameraLookAtTargetEventSystem", "VirtualCameraPriorityEventSystem",
        "XAxisRotationEventSystem",
    };
    EXPECT_EQ(ChildNames(events), expected);
}

TEST_F(EventSystemsTest, OtherEventAndCleanupGroupsKeepTheirFixedOrders) {
    // The temporary group lives until the end of the full expression, and ChildNames returns
    // copied strings, so nothing refers to the group afterwards.
    EXPECT_EQ(ChildNames(StateEventSystems(*contexts)),
              (std::vector<std::string>{"AnyCompleteLevelEventSystem", "AnyDefeatEventSystem",
                                        "AnyGameEventSystem", "AnyLoadingEventSystem",
                                        "AnyMainMenuEventSystem", "AnyRestartEventSystem",
                                        "AnyVictoryEventSystem"}));
    EXPECT_EQ(ChildNames(UiEventSystems(*contexts)),
              (std::vector<std::string>{
                  "UiGameObjectEnabledEventSystem", "UIPlayerMoneyHideEventSystem",
                  "UIPlayerMoneyShowEventSystem", "UIPlayerMoneyValueEventSystem"}));
    // This order is not alphabetical and has an effect: the virtual camera request is destroyed
    // before ShootEvent is removed, so an entity carrying both is gone by the time the last system
    // runs.
    EXPECT_EQ(ChildNames(GameCleanupSystems(*contexts)),
              (std::vector<std::string>{
                  "RemoveLoadDataGameSystem", "RemoveSaveDataGameSystem",
                  "RemoveLoadingDataFailedGameSystem", "RemoveLoadingDataSuccessfulGameSystem",
                  "RemoveUserDataMoneyRewardRequestGameSystem", "RemoveAdsRewardResultGameSystem",
                  "RemoveVirtualCameraTargetGameSystem",
                  "DestroyRequestSetVirtualCameraLiveGameSystem", "RemoveShootEventGameSystem"}));
    EXPECT_EQ(ChildNames(StateCleanupSystems(*contexts)),
              (std::vector<std::string>{"RemoveLoadingStateSystem", "RemoveMainMenuStateSystem",
                                        "RemoveGameStateSystem", "RemoveVictoryStateSystem",
                                        "RemoveDefeatStateSystem", "RemoveRestartStateSystem",
                                        "RemoveCompleteLevelStateSystem"}));
    EXPECT_EQ(ChildNames(UiCleanupSystems(*contexts)),
              (std::vector<std::string>{"RemoveUIPlayerMoneyShowUiSystem",
                                        "RemoveUIPlayerMoneyHideUiSystem"}));
    // No system for RequestPlaySound is listed, so such an entity outlives the audio cleanup,
    // while a stop request does not.
    EXPECT_EQ(ChildNames(AudioCleanupSystems(*contexts)),
              (std::vector<std::string>{"DestroyRequestStopPlaySoundAudioSystem",
                                        "DestroyRequestPlayMainTrackMusicAudioSystem",
                                        "DestroyRequestPlaySideTrackMusicAudioSystem",
                                        "DestroyRequestStopPlayMainTrackMusicAudioSystem",
                                        "DestroyRequestStopPlaySideTrackMusicAudioSystem",
                                        "DestroyRequestPlayAmbientAudioSystem",
                                        "DestroyRequestStopPlayAmbientAudioSystem"}));
    EXPECT_EQ(ChildNames(AdvertisementCleanupSystems(*contexts)),
              (std::vector<std::string>{"RemoveDisableAdvertisementAdvertisementSystem",
                                        "RemoveBannerPositionOnTopAdvertisementSystem",
                                        "RemoveBannerPositionOnBottomAdvertisementSystem"}));
    EXPECT_EQ(ChildNames(AnalyticCleanupSystems(*contexts)),
              (std::vector<std::string>{"DestroyGameLevelStartAnalyticSystem",
                                        "DestroyGameLevelFinishAnalyticSystem",
                                        "DestroyApplicationFocusTovraEventAnalyticSystem",
                                        "DestroyApplicationPauseTovraEventAnalyticSystem"}));
    const auto input = ChildNames(InputCleanupSystems(*contexts));
    // ASSERT stops the test here on a wrong size; front, back and index 2 would be undefined on a
    // list that is too short.
    ASSERT_EQ(input.size(), 12u);
    EXPECT_EQ(input.front(), "DestroyButtonOpenStoreInputSystem");
    EXPECT_EQ(input[2], "DestroyButtonStartGameInputSystem");
    EXPECT_EQ(input.back(), "DestroyButtonGetRevivalLevelRewardInputSystem");
}

TEST_F(EventSystemsTest, ReplacesInOnePassReachListenersOnceWithTheLastValue) {
    GameEntity* e = game.CreateEntity();
    HpRecorder listener;
    e->AddHpListener(&listener);
    e->AddHp(1);
    // The entity is gathered once however often it changes, and the value is read at dispatch. The
    // 1 is therefore overwritten before anyone hears it.
    e->ReplaceHp(2);
    events.Execute();
    EXPECT_EQ(listener.heard, (std::vector<float>{2}));

    // No comparison with the old value takes place: a replace gathers the entity even if 2 follows
    // 2.
    e->ReplaceHp(2);  // the same value is still a change
    events.Execute();
    EXPECT_EQ(listener.heard, (std::vector<float>{2, 2}));

    e->RemoveHp();  // a removal is heard by nobody
    events.Execute();
    EXPECT_EQ(listener.heard.size(), 2u);
}

// Gathering looks at the change of Hp, and the check for both Hp and a listener comes at Execute.
// Registering late is therefore in time, and leaving before the run is enough to hear nothing.
TEST_F(EventSystemsTest, FilterIsAppliedWhenTheSystemRuns) {
    GameEntity* late = game.CreateEntity();
    GameEntity* gone = game.CreateEntity();
    HpRecorder listener;
    late->AddHp(1);
    late->AddHpListener(&listener);  // registered after the change, before the run
    gone->AddHpListener(&listener);
    gone->AddHp(9);
    // Removing the last listener also takes the listener component off, so the gathered entity
    // fails the filter and its 9 goes unheard.
    gone->RemoveHpListener(&listener);  // lost its listener component before the run
    events.Execute();
    EXPECT_EQ(listener.heard, (std::vector<float>{1}));
}

// Dispatch holds on to the component object it started with. A replace puts a new object on the
// entity and returns the old one to the pool, where its value stays readable until another replace
// of that component takes it and writes into it.
TEST_F(EventSystemsTest, ListenersHearTheObjectTheDispatchBeganWithUnlessThePoolHandsItOut) {
    struct Case {
        const char* name;
        bool secondReplace;  // a later replace of the index takes the old object from the pool
        float heardBySecond;
    };
    const Case cases[] = {{"one replace during dispatch", false, 1},
                          {"pool object reused during dispatch", true, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New contexts for each case, so the Hp pool starts empty. Otherwise an object left by the
        // first case would change which one the replaces receive.
        auto fresh = std::make_shared<Contexts>();
        GameEventSystems group(*fresh);
        GameEntity* e = fresh->game().CreateEntity();
        GameEntity* other = fresh->game().CreateEntity();
        // Gives `other` an Hp object of its own so that the later call is a replace. It has no
        // listener, so its own changes are heard by nobody.
        other->AddHp(0);
        HpRecorder first, second;
        first.action = [&](GameEntity& entity) {
            // The pool is empty here, so the 20 goes into a new object, and the one holding 1,
            // which dispatch still uses, returns to the pool.
            entity.ReplaceHp(20);
            // Takes that returned object from the pool and writes 30 into it, so the second
            // listener hears a value that belongs to another entity. Without this call it still
            // hears 1.
            if (c.secondReplace) other->ReplaceHp(30);
        };
        e->AddHpListener(&first);
        e->AddHpListener(&second);
        e->AddHp(1);
        group.Execute();
        EXPECT_EQ(first.heard, (std::vector<float>{1}));
        EXPECT_EQ(second.heard, (std::vector<float>{c.heardBySecond}));
        // The replace gathered the entity again: heard in the next run.
        first.action = nullptr;
        group.Execute();
        EXPECT_EQ(second.heard.back(), 20);
    }
}

// A listener that replaces its component twice: the second replace takes the object the
// dispatch began with back from the pool and writes into it.
template <class Entity, class Interface, class Value>
struct ReplacingRecorder : Interface {
    std::vector<Value> heard;
    std::function<void(Entity&)> action;
    // Records the argument before and after the action. The argument comes as a reference, so if
    // it pointed into the component, the second entry would show what the action wrote there.
    void Hear(Entity& e, const Value& value) {
        heard.push_back(value);
        if (action)
            action(e);
        heard.push_back(value);  // the argument once the listener has changed the component
    }
};

// The vector and the string recorder share the same check: a plain value that can be overwritten
// in place, and one that owns memory.
struct PositionRecorder : ReplacingRecorder<GameEntity, IPositionListener, engine::Vector3> {
    void OnPosition(GameEntity& e, const engine::Vector3& value) override { Hear(e, value); }
};

struct PriceRecorder : ReplacingRecorder<InAppPurchaseEntity, IProductPriceListener, std::string> {
    void OnProductPrice(InAppPurchaseEntity& e, const std::string& value) override {
        Hear(e, value);
    }
};

TEST_F(EventSystemsTest, ArgumentStaysWhatWasReadWhenTheListenerWasCalled) {
    {
        SCOPED_TRACE("vector value");
        GameEntity* e = game.CreateEntity();
        PositionRecorder first, second;
        first.action = [](GameEntity& entity) {
            // The first replace takes a new object and returns the one holding 1; the second gets
            // that object back and writes 3 into it. After that the dispatched object reads 3.
            entity.ReplacePosition({2, 0, 0});
            entity.ReplacePosition({3, 0, 0});
        };
        e->AddPositionListener(&first);
        e->AddPositionListener(&second);
        e->AddPosition({1, 0, 0});
        events.Execute();
        ASSERT_EQ(first.heard.size(), 2u);
        EXPECT_EQ(first.heard[0].x, 1);
        // Still 1 although the dispatched object now holds 3, so the listener was handed a value
        // separate from the component.
        EXPECT_EQ(first.heard[1].x, 1);
        // The later listener reads the object at its own call: the pool handed it out again.
        ASSERT_EQ(second.heard.size(), 2u);
        // The value is read anew for each listener, not once per entity, so this one sees the 3
        // written during the first listener's call.
        EXPECT_EQ(second.heard[0].x, 3);
    }
    {
        SCOPED_TRACE("string value");
        InAppPurchaseEventSystems purchaseEvents(*contexts);
        InAppPurchaseEntity* e = contexts->inAppPurchase().CreateEntity();
        PriceRecorder first, second;
        first.action = [](InAppPurchaseEntity& entity) {
            // The replacement texts are too long for the string's built-in buffer, so writing them
            // needs heap storage. An argument that referred to the component's own string would
            // not survive that as "1.00".
            entity.ReplaceProductPrice("2.00 long enough not to fit a short string");
            entity.ReplaceProductPrice("3.00 long enough not to fit a short string");
        };
        e->AddProductPriceListener(&first);
        e->AddProductPriceListener(&second);
        e->AddProductPrice("1.00");
        purchaseEvents.Execute();
        EXPECT_EQ(first.heard, (std::vector<std::string>{"1.00", "1.00"}));
        ASSERT_EQ(second.heard.size(), 2u);
        EXPECT_EQ(second.heard[0], "3.00 long enough not to fit a short string");
    }
}

// Changes the level from inside the callback, so `levelEntity` has to be set before the first
// dispatch; it is used without a null check.
struct MoveUpListener : IHelicopterMoveUpListener {
    GameEntity* levelEntity = nullptr;
    int heard = 0;
    void OnHelicopterMoveUp(GameEntity&) override {
        ++heard;
        levelEntity->ReplaceHVisible(false);
    }
};

// With `helicopter` left null it just records; once set, it raises the flag of a system that has
// already had its turn in the pass.
struct VisibleListener : IHVisibleListener {
    std::vector<bool> heard;
    GameEntity* helicopter = nullptr;
    void OnHVisible(GameEntity&, bool value) override {
        heard.push_back(value);
        if (helicopter != nullptr) helicopter->isHelicopterMoveUp(true);
    }
};

TEST_F(EventSystemsTest, AnEarlierSystemsListenerIsHeardByALaterSystemInTheSamePass) {
    GameEntity* helicopter = game.CreateEntity();
    game.isStaticCurrentGameLevel(true);
    GameEntity* level = game.currentGameLevelEntity();
    MoveUpListener up;
    up.levelEntity = level;
    VisibleListener visible;
    helicopter->AddHelicopterMoveUpListener(&up);
    level->AddHVisibleListener(&visible);

    // Trace of the first pass: the HelicopterMoveUp system calls `up`, which puts HVisible = false
    // on the level. The HVisible system runs later in the same Execute, finds the level gathered
    // and passes on false.
    helicopter->isHelicopterMoveUp(true);
    events.Execute();
    EXPECT_EQ(up.heard, 1);
    EXPECT_EQ(visible.heard, (std::vector<bool>{false})) << "HVisible comes after HelicopterMoveUp";

    // The other direction waits one pass: a flag set again while present adds nothing.
    helicopter->isHelicopterMoveUp(false);
    visible.helicopter = helicopter;
    level->ReplaceHVisible(true);
    // HelicopterMoveUp has had its turn, with nothing to do, before the HVisible listener sets the
    // flag. The change therefore stays gathered and the count remains 1.
    events.Execute();
    EXPECT_EQ(up.heard, 1);
    // Now the waiting flag is heard. Its listener replaces HVisible again, whose listener sets the
    // flag once more, but the flag is still present, so the two do not keep calling each other in
    // further passes.
    events.Execute();
    EXPECT_EQ(up.heard, 2);
}

TEST_F(EventSystemsTest, AThrowingListenerEndsTheRunAndLeavesNoReferenceBehind) {
    GameEntity* a = game.CreateEntity();
    GameEntity* b = game.CreateEntity();
    HpRecorder thrower, after;
    // Throws in the first listener of the first entity, so neither the second listener of `a` nor
    // the one on `b` gets its turn.
    thrower.action = [](GameEntity&) { throw std::runtime_error("listener failed"); };
    a->AddHpListener(&thrower);
    a->AddHpListener(&after);
    b->AddHpListener(&after);
    // Taken after the listeners are added and before Hp is, so a retain left behind by gathering
    // or dispatching shows up as a higher count.
    const int aRetains = a->retainCount();
    const int bRetains = b->retainCount();
    a->AddHp(1);
    b->AddHp(2);
    EXPECT_THROW(events.Execute(), std::runtime_error);
    EXPECT_TRUE(after.heard.empty());
    // Gathering and dispatching retain entities for a while. Those holds have to be given back on
    // the exception path too, or the entities could not be returned for reuse after being
    // destroyed.
    EXPECT_EQ(a->retainCount(), aRetains);
    EXPECT_EQ(b->retainCount(), bRetains);
    // Entities not dispatched are not dispatched later unless gathered again.
    thrower.action = nullptr;
    // The gathered set was already emptied when the failed run began, so a second run finds
    // nothing, not even for `b`, which had no fault of its own.
    events.Execute();
    EXPECT_TRUE(after.heard.empty());
}

struct VictoryRecorder : IAnyVictoryListener {
    std::vector<StateEntity*> heard;
    void OnAnyVictory(StateEntity& entity) override { heard.push_back(&entity); }
};

// The listeners sit on entities other than the one that changes. Each still hears the change and
// is handed the app state entity, not the entity it is registered on.
TEST_F(EventSystemsTest, AnyTargetListenersHearTheEntityThatChanged) {
    StateContext& state = contexts->state();
    StateEventSystems stateEvents(*contexts);
    StateCleanupSystems stateCleanup(*contexts);
    state.isStaticAppState(true);
    VictoryRecorder first, second;
    state.CreateEntity()->AddAnyVictoryListener(&first);
    state.CreateEntity()->AddAnyVictoryListener(&second);

    state.appStateEntity()->transitionVictory(true);
    state.appStateEntity()->transitionVictory(true);  // raised twice, heard once
    stateEvents.Execute();
    // Follows the event run, as a frame would need: the flag is removed only after both listeners
    // have heard it, which also lets the next transition count as an addition.
    stateCleanup.Cleanup();
    EXPECT_EQ(first.heard, (std::vector<StateEntity*>{state.appStateEntity()}));
    EXPECT_EQ(second.heard, (std::vector<StateEntity*>{state.appStateEntity()}));
    EXPECT_FALSE(state.appStateEntity()->transitionVictory());

    // A flag that cleanup took away before the run is filtered out.
    state.appStateEntity()->transitionVictory(true);
    stateCleanup.Cleanup();
    stateEvents.Execute();
    EXPECT_EQ(first.heard.size(), 1u);
}

}  // namespace
