// The developer hot keys 1, 2 and 3 and the transitions they force.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/ApplicationStates/ApplicationStateTransitionSystems.h"
#include "Core/DeveloperMode/EditorInputSystem.h"
#include "engine/KeyCode.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using engine::KeyCode;

// The hot keys before the state flow, as in the root group, over the shared contexts.
class EditorInputSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Contexts& contexts = world.contexts();
        // The group runs its systems in the order they were added. The hot keys come first, so a
        // transition they raise is handled by the state systems within the same pass.
        root.Add(std::make_unique<Core::DeveloperMode::EditorInputSystem>(contexts));
        root.Add(std::make_unique<Core::ApplicationStates::ApplicationStateTransitionSystems>(
            contexts.game(), contexts.level(), contexts.state()));
        root.Add(std::make_unique<StateEventSystems>(contexts));
        root.Add(std::make_unique<StateCleanupSystems>(contexts));
        root.Initialize();
        transitions = std::make_unique<coretest::Transitions>(contexts.state());
    }

    // One engine frame applies the queued keys, then one pass reads them.
    void Pass() {
        world.Pass();
        root.Execute();
        // The flags as the pass leaves them for its cleanup.
        StateEntity& app = *world.contexts().state().appStateEntity();
        // Copied between Execute and Cleanup, the only point where the pass's flags can still be
        // seen. The app state entity is dereferenced unchecked, so SetUp must have initialized the
        // root group; a bare World has no such entity.
        raised = {app.transitionGame(), app.transitionVictory(), app.transitionDefeat()};
        root.Cleanup();
    }

    coretest::World world;
    // Declared after the world, so it is destroyed before it: the systems are built over the
    // world's contexts.
    ecs::Systems root;
    std::unique_ptr<coretest::Transitions> transitions;
    std::vector<bool> raised;  // Game, Victory, Defeat
};

TEST_F(EditorInputSystemTest, EachDigitRaisesItsTransitionInTheSamePass) {
    struct Case {
        KeyCode key;
        std::vector<bool> raised;
        coretest::Heard heard;
    };
    const Case cases[] = {
        {KeyCode::Alpha1, {true, false, false}, {"Game"}},
        {KeyCode::Alpha2, {false, true, false}, {"Victory"}},
        {KeyCode::Alpha3, {false, false, true}, {"Defeat"}},
        {KeyCode::Keypad1, {false, false, false}, {}},
        {KeyCode::Alpha4, {false, false, false}, {}},
    };
    // The cases share one fixture, so each must undo itself. The key goes up, a further pass
    // applies the release, and whatever that pass recorded is thrown away before the next digit.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        world.engine().input().KeyDown(c.key);
        Pass();
        EXPECT_EQ(raised, c.raised);
        EXPECT_EQ(transitions->Take(), c.heard);
        world.engine().input().KeyUp(c.key);
        Pass();
        transitions->Take();
    }
}

TEST_F(EditorInputSystemTest, OneAndThreeTogetherRaiseBothAndGameplayEndsStopped) {
    world.engine().input().KeyDown(KeyCode::Alpha1);
    world.engine().input().KeyDown(KeyCode::Alpha3);
    Pass();
    EXPECT_EQ(raised, (std::vector<bool>{true, false, true}));
    // The order is by name, not by key: "Defeat" sorts before "Game" although key 1 went down
    // first.
    EXPECT_EQ(transitions->Take(), (coretest::Heard{"Defeat", "Game"}));
    // The event group calls its any-listeners alphabetically; the state listeners start,
    // then stop gameplay.
    EXPECT_FALSE(world.contexts().game().currentGameEntity()->isGameStarted());
}

// KeyDown is called once and KeyUp not at all, so the key stays held through all four passes. Only
// the first may raise Victory.
TEST_F(EditorInputSystemTest, AHeldKeyRaisesOnlyInTheFrameItWentDown) {
    world.engine().input().KeyDown(KeyCode::Alpha2);
    Pass();
    EXPECT_EQ(transitions->Take(), coretest::Heard{"Victory"});
    for (int i = 0; i < 3; ++i) {
        Pass();
        EXPECT_EQ(raised, (std::vector<bool>{false, false, false}));
    }
    EXPECT_TRUE(transitions->Take().empty());
}

TEST_F(EditorInputSystemTest, KeyOneStartsGameplay) {
    world.engine().input().KeyDown(KeyCode::Alpha1);
    Pass();
    EXPECT_TRUE(world.contexts().game().currentGameEntity()->isGameStarted());
}

TEST(EditorInputSystemStandaloneTest, WithoutTheAppStateEntityAKeyIsIgnored) {
    coretest::World world;
    Core::DeveloperMode::EditorInputSystem system(world.contexts());
    world.engine().input().KeyDown(KeyCode::Alpha1);
    // Applies the queued key first. Without this pass the system would see no key, and the test
    // would not reach the lookup of the app state entity.
    world.Pass();
    EXPECT_NO_THROW(system.Execute());
    EXPECT_EQ(world.contexts().state().appStateEntity(), nullptr);
}

}  // namespace
