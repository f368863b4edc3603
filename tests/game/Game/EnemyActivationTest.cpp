// Enemies are ticked every pass, chase the player by distance and count as contacts up close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/ActivateEnemyExecuteSystem.h"
#include "Game/SearchEnemyExecuteSystem.h"
#include "engine/KeyCode.h"
#include "engine/TouchPhase.h"
#include "game/Game/GameplayTestSupport.h"

namespace {

using engine::Vector3;

// Drives the search and activation systems by hand against a small field with the player at the
// origin, then reads the result from the entities. The search system ticks enemies and restores
// their speed; the activation system starts and ends chases and writes the contact count on the
// player. A chase is a pair of values, the move flag and the transform target, which the tests
// expect to change together. The constructor sets distances of 2 (hurt), 9 (activation) and 14
// (stay), and tests change the config before calling Execute.
class EnemyActivationTest : public ::testing::Test {
protected:
    EnemyActivationTest() {
        config._maxSpeedEnemy = 4.5f;
        config._deadDistancePlayerEnemy = 2.0f;
        config._DistanceActivateMoveToPlayer = 9.0f;
        config._DistanceStay = 14.0f;
        config._enemyRunByPlayer = true;
        search.Initialize();
        activate.Initialize();
    }

    // On the x axis, at that distance from the player at the origin.
    GameEntity& EnemyAt(float distance) { return field.Enemy({distance, 0.0f, 0.0f}); }
    static bool Chases(const GameEntity& enemy) { return enemy.isActivateMove(); }
    engine::Transform* TargetOf(const GameEntity& enemy) const {
        // Null when the enemy has no chase target, which is how the tests recognise one that was
        // sent home.
        return enemy.currentTransformTarget().value.get();
    }
    engine::Transform* PlayerTransform() const { return player.transform().value.get(); }
    // Puts an enemy into the chasing state without the system, so a test can begin in the middle
    // of a chase.
    void StartChasing(GameEntity& enemy) {
        enemy.isActivateMove(true);
        enemy.ReplaceCurrentTransformTarget(player.transform().value);
    }
    int Contacts() const { return player.countCollision().value; }

    // Must stay the first member: config and player below are references obtained from it, and
    // members are initialised in order of declaration.
    gameplaytest::Field field;
    GameConfig& config = field.config;
    SearchEnemyExecuteSystem search;
    ActivateEnemyExecuteSystem activate;
    GameEntity& player = field.Player();
};

TEST_F(EnemyActivationTest, EveryEnemyIsTickedAndGetsItsSpeedAgainWhenATouchBegins) {
    GameEntity& live = EnemyAt(20.0f);
    GameEntity& dead = EnemyAt(30.0f);
    dead.AddUnitDead(true);
    for (GameEntity* enemy : {&live, &dead})
        enemy->AddMaxSpeed(1.0f);

    // No single-finger touch since start-up: ticks only.
    search.Execute();
    // The tick arrives without any touch, while the speed of 1 set above stays, so the two effects
    // are independent.
    for (GameEntity* enemy : {&live, &dead}) {
        ASSERT_TRUE(enemy->hasEnemyUpdate());
        EXPECT_EQ(enemy->maxSpeed().value, 1.0f);
    }
    field.input.isTouchData(true);
    field.input.touchDataEntity()->AddTouchPhase(engine::TouchPhase::Moved);
    search.Execute();
    EXPECT_EQ(live.maxSpeed().value, 1.0f) << "only a touch that begins";

    field.input.touchDataEntity()->ReplaceTouchPhase(engine::TouchPhase::Began);
    // The ticks of the earlier passes are taken away, so finding them again proves that this
    // Execute added them.
    live.RemoveEnemyUpdate();
    dead.RemoveEnemyUpdate();
    search.Execute();
    for (GameEntity* enemy : {&live, &dead}) {
        EXPECT_TRUE(enemy->hasEnemyUpdate());
        EXPECT_EQ(enemy->maxSpeed().value, 4.5f) << "dead ones too";
    }
}

// Starting and ending use different limits, so an enemy between 9 and 14 keeps whatever state it
// had: at 11 an idle one stays idle and a chaser goes on. Both comparisons are strict, so exactly
// 9 does not start a chase and exactly 14 does not end one.
TEST_F(EnemyActivationTest, ChasingStartsInsideTheActivationDistanceAndEndsBeyondTheStayDistance) {
    struct Case {
        const char* name;
        float distance;
        bool chasing;  // before the pass
        bool chases;   // after it
    };
    const Case cases[] = {
        {"inside the activation distance", 8.5f, false, true},
        {"at exactly the activation distance", 9.0f, false, false},
        {"between the two, not yet chasing", 11.0f, false, false},
        {"between the two, chasing", 11.0f, true, true},
        {"at exactly the stay distance", 14.0f, true, true},
        {"beyond the stay distance", 14.5f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEntity& enemy = EnemyAt(c.distance);
        if (c.chasing)
            StartChasing(enemy);
        activate.Execute();
        EXPECT_EQ(Chases(enemy), c.chases);
        EXPECT_EQ(TargetOf(enemy), c.chases ? PlayerTransform() : nullptr);
        // Removed so that the next case runs with its own enemy alone.
        enemy.Destroy();
    }
}

// With stay at 5 and activation at 9, the enemy at 7 is past the stay distance but still within
// activation and goes on chasing. The one at 10 is outside both and stops.
TEST_F(EnemyActivationTest, WithAStayDistanceBelowTheActivationDistanceAChaseEndsAtActivation) {
    config._DistanceStay = 5.0f;
    GameEntity& near = EnemyAt(7.0f);
    GameEntity& far = EnemyAt(10.0f);
    StartChasing(near);
    StartChasing(far);
    activate.Execute();
    EXPECT_TRUE(Chases(near));
    EXPECT_FALSE(Chases(far));
}

// The three contacts are those at 1.0, 1.5 and 0.5, the last carrying a death component whose
// value is false. The enemy at exactly 2.0 and the dead one at 0.5 are not counted.
TEST_F(EnemyActivationTest, LiveEnemiesStrictlyInsideTheHurtDistanceAreContacts) {
    GameEntity& first = EnemyAt(1.0f);
    GameEntity& second = field.Enemy({0.0f, 0.0f, -1.5f});
    GameEntity& atTheEdge = field.Enemy({0.0f, 0.0f, 2.0f});
    GameEntity& dead = EnemyAt(0.5f);
    dead.AddUnitDead(true);
    GameEntity& dying = EnemyAt(0.5f);
    dying.AddUnitDead(false);  // not dead yet
    activate.Execute();
    EXPECT_EQ(Contacts(), 3);
    EXPECT_FALSE(Chases(dead)) << "the dead are never started by distance";

    // The enemy at the edge and the dead one stay where they are, so the count of 0 also confirms
    // that neither is a contact.
    for (GameEntity* enemy : {&first, &second, &dying})
        field.MoveTo(*enemy, {5.0f, 0.0f, 0.0f});
    activate.Execute();
    EXPECT_EQ(Contacts(), 0) << "written also when nobody touches";
    (void)atTheEdge;
}

// In a save zone the activation distance works the other way round: chasers at 1 and 6 are inside
// 9 and lose their target, while the one at 12 is outside it, yet within the stay distance of 14,
// and keeps going.
TEST_F(EnemyActivationTest, ASaveZoneStopsContactsAndSendsNearbyEnemiesHome) {
    player.isSaveZone(true);
    GameEntity& close = EnemyAt(1.0f);
    GameEntity& inReach = EnemyAt(6.0f);
    GameEntity& following = EnemyAt(12.0f);
    for (GameEntity* enemy : {&close, &inReach, &following})
        StartChasing(*enemy);
    activate.Execute();
    EXPECT_EQ(Contacts(), 0);
    for (GameEntity* enemy : {&close, &inReach}) {
        EXPECT_FALSE(Chases(*enemy));
        EXPECT_EQ(TargetOf(*enemy), nullptr);
    }
    EXPECT_TRUE(Chases(following)) << "keeps chasing until it comes within reach";
    EXPECT_EQ(TargetOf(following), PlayerTransform());

    // 8 is inside the activation distance, so the chaser is now sent home as well.
    field.MoveTo(following, {8.0f, 0.0f, 0.0f});
    activate.Execute();
    EXPECT_FALSE(Chases(following));

    // Leaving the zone takes effect in the next pass: the enemy at 1 touches and chases again,
    // while those at 6 and 8 are too far away to be contacts.
    player.isSaveZone(false);
    activate.Execute();
    EXPECT_EQ(Contacts(), 1);
    EXPECT_TRUE(Chases(close));
}

TEST_F(EnemyActivationTest, WithoutChaseByDistanceOnlyKeyRSendsTheEnemiesWithinReach) {
    config._enemyRunByPlayer = false;
    GameEntity& live = EnemyAt(5.0f);
    GameEntity& dead = EnemyAt(6.0f);
    dead.AddUnitDead(true);
    GameEntity& outOfReach = EnemyAt(20.0f);
    GameEntity& farChaser = EnemyAt(30.0f);
    StartChasing(farChaser);

    // A frame without the key: the enemy at 5 is well within 9 but does not start, and the chaser
    // at 30 is not stopped although it is beyond 14.
    field.Frame();
    activate.Execute();
    EXPECT_FALSE(Chases(live));
    EXPECT_TRUE(Chases(farChaser)) << "nothing stops a chase in this mode";

    // The key still respects the activation distance: 5 and 6 are reached, 20 is not. Dead enemies
    // are included here because a live one exists; the next test covers the case without one.
    field.Key(engine::KeyCode::R);
    activate.Execute();
    EXPECT_TRUE(Chases(live));
    EXPECT_TRUE(Chases(dead)) << "the key reaches dead enemies";
    EXPECT_EQ(TargetOf(dead), PlayerTransform());
    EXPECT_FALSE(Chases(outOfReach));
}

// The enemy at 5 is within reach, so what holds the key back is the lack of a live enemy.
TEST_F(EnemyActivationTest, KeyRDoesNothingWhileNoEnemyLives) {
    config._enemyRunByPlayer = false;
    GameEntity& dead = EnemyAt(5.0f);
    dead.AddUnitDead(true);
    field.Key(engine::KeyCode::R);
    activate.Execute();
    EXPECT_FALSE(Chases(dead));
}

TEST_F(EnemyActivationTest, AnEnemyWhoseSceneObjectIsGoneIsLeftAlone) {
    GameEntity& gone = EnemyAt(1.0f);
    GameEntity& there = EnemyAt(1.0f);
    // Only the scene object is destroyed; the entity remains in the game with a transform
    // reference that no longer leads anywhere. The system has to skip it and still handle the
    // enemy standing at the same spot.
    engine::Object::Destroy(gone.transform().value->gameObject());
    field.Frame();
    activate.Execute();
    EXPECT_EQ(Contacts(), 1);
    EXPECT_FALSE(Chases(gone));
    EXPECT_TRUE(Chases(there));
}

}  // namespace
