// Once no enemy lives the helicopter comes down, one step per pass, and is announced once.
#include <gtest/gtest.h>

#include <memory>

#include "Game/WinLoseLogikcExecuteSystem.h"
#include "game/Game/GameplayTestSupport.h"

namespace {

class WinLoseTest : public ::testing::Test {
protected:
    // The body runs once the members below are built in declaration order, so both collectors
    // already listen when Initialize is called. `field` has to come first, because the level
    // reference and the collectors are taken from its game.
    WinLoseTest() { system.Initialize(); }

    gameplaytest::Field field;
    GameEntity& level = *field.game.currentGameLevelEntity();
    WinLoseLogikcExecuteSystem system;
    // Every replace of the descent tick and of the announcement, as the views hear them.
    std::unique_ptr<ecs::Collector<GameEntity>> descents =
        field.game.CreateCollector(GameMatcher::HelicopterMoveDown());
    std::unique_ptr<ecs::Collector<GameEntity>> announcements =
        field.game.CreateCollector(GameMatcher::HVisible());
};

TEST_F(WinLoseTest, NothingComesWhileAnEnemyLives) {
    field.Helicopter({});
    GameEntity& enemy = field.Enemy({});
    enemy.AddUnitDead(false);  // not in the live group
    // This enemy has no UnitDead component and is the one that holds the helicopter back; the one
    // above does not count as live even though its value is false.
    field.Enemy({});
    system.Execute();
    EXPECT_EQ(descents->count(), 0);
    EXPECT_FALSE(level.hasHVisible());
}

TEST_F(WinLoseTest, WithoutLiveEnemiesEveryHelicopterDescendsEachPassAndIsAnnouncedOnce) {
    GameEntity& first = field.Helicopter({});
    GameEntity& second = field.Helicopter({});
    field.Enemy({}).AddUnitDead(true);
    for (int pass = 1; pass <= 3; ++pass) {
        SCOPED_TRACE(pass);
        system.Execute();
        EXPECT_EQ(descents->count(), 2);
        EXPECT_TRUE(first.hasHelicopterMoveDown());
        EXPECT_TRUE(second.hasHelicopterMoveDown());
        EXPECT_EQ(announcements->count(), pass == 1 ? 1 : 0) << "only on the change";
        EXPECT_TRUE(level.hVisible().value);
        // Empties both collectors so that the next pass is counted alone. Otherwise the
        // announcement of pass 1 would still be there in passes 2 and 3, where 0 is expected.
        descents->ClearCollectedEntities();
        announcements->ClearCollectedEntities();
    }
}

TEST_F(WinLoseTest, AHiddenAnnouncementIsRaisedAgainAndALevelWithoutEnemiesStartsAtOnce) {
    level.AddHVisible(false);
    system.Execute();
    EXPECT_TRUE(level.hVisible().value);
    EXPECT_EQ(announcements->count(), 1);
}

TEST_F(WinLoseTest, TheGateHoldsTheDescent) {
    field.Helicopter({});
    // No enemy exists here, so the gate set to false is what has to stop both the descent and the
    // announcement.
    field.Gate(false);
    system.Execute();
    EXPECT_EQ(descents->count(), 0);
    EXPECT_FALSE(level.hasHVisible());
}

}  // namespace
