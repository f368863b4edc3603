// The application state flow: transitions and their direct consequences.
#include <gtest/gtest.h>

#include <memory>

#include "Core/ApplicationStates/ApplicationStateTransitionSystems.h"
#include "Generated/Contexts.h"

namespace {

// Raises transition flags on the app state entity, runs passes, and checks what each pass leaves
// in the game, level and state contexts. The fixture builds fresh contexts and a tree of
// transition, event and cleanup systems for each test and initializes it before the test body
// runs. A pass is one Execute followed by one Cleanup, so a flag set between passes is acted on
// and then cleared within the next pass. The recorder counts main menu announcements.
struct MainMenuRecorder : IAnyMainMenuListener {
    int heard = 0;
    void OnAnyMainMenu(StateEntity&) override { ++heard; }
};

class ApplicationStatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Added ahead of the event systems, so a main menu entered by a transition is announced in
        // the same pass and not one pass later.
        root.Add(std::make_unique<Core::ApplicationStates::ApplicationStateTransitionSystems>(
            contexts->game(), contexts->level(), contexts->state()));
        root.Add(std::make_unique<StateEventSystems>(*contexts));
        root.Add(std::make_unique<StateCleanupSystems>(*contexts));
        root.Initialize();
        contexts->state().CreateEntity()->AddAnyMainMenuListener(&mainMenu);
    }

    void Pass() {
        root.Execute();
        root.Cleanup();
    }

    StateEntity& app() { return *contexts->state().appStateEntity(); }
    GameEntity& currentGame() { return *contexts->game().currentGameEntity(); }
    int levelRequests() {
        return contexts->level().GetGroup(LevelMatcher::LoadNextGameLevel()).count();
    }

    // Declared before root: members are destroyed in reverse order, so the systems go before the
    // contexts they were built from.
    std::shared_ptr<Contexts> contexts = std::make_shared<Contexts>();
    ecs::Systems root;
    MainMenuRecorder mainMenu;
};

TEST_F(ApplicationStatesTest, InitializeCreatesTheUniqueEntitiesOnce) {
    ASSERT_NE(contexts->game().currentGameEntity(), nullptr);
    ASSERT_NE(contexts->state().appStateEntity(), nullptr);
    root.Initialize();  // the setters do nothing when the holders exist
    EXPECT_EQ(contexts->game().count(), 1);
}

TEST_F(ApplicationStatesTest, GameStartsAndVictoryOrDefeatStopsGameplay) {
    struct Case {
        const char* name;
        // The flag's name is overloaded as getter and setter; this pointer type selects the
        // setter.
        void (StateEntity::*end)(bool);
    };
    const Case cases[] = {{"victory", &StateEntity::transitionVictory},
                          {"defeat", &StateEntity::transitionDefeat}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the game again in each round, so the second case also sees true turn to false and
        // not a false left over from the first.
        app().transitionGame(true);
        Pass();
        EXPECT_TRUE(currentGame().isGameStarted());
        EXPECT_FALSE(app().transitionGame()) << "cleared within the pass";
        (app().*c.end)(true);
        Pass();
        EXPECT_FALSE(currentGame().isGameStarted());
    }
}

TEST_F(ApplicationStatesTest, VictoryAndDefeatInOnePassBothStopGameplay) {
    app().transitionGame(true);
    Pass();
    app().transitionVictory(true);
    app().transitionDefeat(true);
    Pass();
    EXPECT_FALSE(currentGame().isGameStarted());
}

TEST_F(ApplicationStatesTest, RestartReturnsToTheMainMenuInTheSamePass) {
    app().transitionRestart(true);
    Pass();
    EXPECT_EQ(mainMenu.heard, 1);
    EXPECT_EQ(levelRequests(), 0) << "the restart button itself requests the level";
}

TEST_F(ApplicationStatesTest, CompleteLevelRequestsOneLevelPerPressAndShowsTheMainMenu) {
    app().transitionCompleteLevel(true);
    // The flag is already true, so two calls before one pass still give one request.
    app().transitionCompleteLevel(true);
    Pass();
    EXPECT_EQ(levelRequests(), 1);
    EXPECT_EQ(mainMenu.heard, 1);
    app().transitionCompleteLevel(true);
    Pass();
    EXPECT_EQ(levelRequests(), 2) << "no level system consumes them here";
}

}  // namespace
