// Switched-on turrets fire once per reload period and kill the nearest live enemy when its aim
// point is within range.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/EnemyView.h"
#include "Game/TurretShootingExecuteSystem.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "game/Game/LevelTestSupport.h"

namespace {

// Runs the turret shooting system in a small arena and checks when guns fire and whom they kill.
// TurretField adds the system to the arena's gameplay, opens play and makes turrets and enemies;
// all its turrets report to one counter, and Shots turns that counter into a number per pass.
// Tests with enemies that must die place them and run a pass before adding the guns, since a gun
// that is on fires in its first pass.
class ShotCounter final : public IShootEventListener {
public:
    void OnShootEvent(GameEntity&) override { ++shots; }
    int shots = 0;
};

class TurretField {
public:
    TurretField() {
        arena.gameplay.Add(std::make_unique<TurretShootingExecuteSystem>());
        arena.gameplay.Initialize();
        Gate(true);
    }

    // The switch for play as a whole. While it is closed the turrets neither fire nor count down.
    void Gate(bool open) { arena.game.currentGameEntity()->isGameStarted(open); }

    // At the origin unless told otherwise; reload 0.3 s, range 4.
    GameEntity& Turret(bool on, float reload = 0.3f, float range = 4.0f,
                       engine::Vector3 position = {}) {
        GameEntity& turret = *arena.game.CreateEntity();
        turret.isTurret(true);
        turret.AddTurretActivate(on);
        turret.AddTimeReloading(reload);
        turret.AddActivateSearching(range);
        turret.AddTransform(engine::RefTo(arena.Point("Gun", position)));
        // Nothing left to wait for, so a turret that is switched on fires in the very next pass.
        turret.AddNowTimeReloading(0);
        // Shared by all turrets of the field, so two guns firing in one pass count as 2.
        turret.AddShootEventListener(&counter);
        return turret;
    }
    // An enemy standing at `at` whose aim point is at `aim`.
    EnemyView& Enemy(engine::Vector3 at, engine::Vector3 aim, bool dead = false) {
        EnemyView& enemy = arena.Enemy(at);
        // Set apart from the enemy's own position because the two serve different ends: the
        // position decides who is nearest, the aim point whether the shot reaches.
        enemy._targetAim->position(aim);
        if (dead)
            enemy.gameEntity()->ReplaceUnitDead(true);
        return enemy;
    }
    static bool IsDead(EnemyView& enemy) {
        GameEntity& e = *enemy.gameEntity();
        // An enemy never hit has no such component at all, so its presence is tested before its
        // value is read.
        return e.hasUnitDead() && e.unitDead().value;
    }
    // Shots per pass, one entry per pass.
    std::vector<int> Shots(int passes) {
        // Runs the passes itself and notes the counter's growth in each, so shots made before the
        // call are left out. Some tests call it only to let time go by.
        std::vector<int> shots;
        for (int i = 0; i < passes; ++i) {
            const int before = counter.shots;
            arena.Pass();
            shots.push_back(counter.shots - before);
        }
        return shots;
    }

    leveltest::Arena arena;
    ShotCounter counter;
};

// With 0.3 s, two frames leave 0.05 s to wait and the third brings the countdown to -0.075, so the
// gun fires in every third pass. A reload shorter than a frame, or of 0, still gives no more than
// one shot per pass.
TEST(TurretShootingTest, AGunFiresOncePerReloadPeriodWhileItIsOn) {
    struct Case {
        const char* name;
        bool on;
        float reload;
        std::vector<int> shots;
    };
    // Frames of 0.125 s.
    const Case cases[] = {
        {"reload 0.3", true, 0.3f, {1, 0, 0, 1, 0, 0, 1}},
        {"reload shorter than a frame", true, 0.05f, {1, 1, 1, 1}},
        {"reload 0", true, 0.0f, {1, 1, 1}},
        {"off", false, 0.3f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurretField field;
        field.Turret(c.on, c.reload);
        EXPECT_EQ(field.Shots(static_cast<int>(c.shots.size())), c.shots);
    }
}

TEST(TurretShootingTest, TheCountdownRunsWhileTheGunIsOffSoItFiresAtOnceWhenSwitchedOn) {
    TurretField field;
    GameEntity& turret = field.Turret(false, 0.3f);
    EXPECT_EQ(field.Shots(4), (std::vector<int>{0, 0, 0, 0}));
    // Four frames of 0.125 s taken from 0: the countdown runs on below zero while the gun is off.
    EXPECT_FLOAT_EQ(turret.nowTimeReloading().value, -0.5f);
    turret.ReplaceTurretActivate(true);
    // The time spent below zero is not made up for. If the reload were added to -0.5 the result
    // would be -0.2 and the gun would fire again in the next pass; instead it waits the full three
    // frames.
    EXPECT_EQ(field.Shots(4), (std::vector<int>{1, 0, 0, 1}));
}

TEST(TurretShootingTest, NothingHappensOutsidePlay) {
    TurretField field;
    GameEntity& turret = field.Turret(true);
    EnemyView& enemy = field.Enemy({1, 0, 0}, {1, 0, 0});
    field.Gate(false);
    EXPECT_EQ(field.Shots(3), (std::vector<int>{0, 0, 0}));
    // Compared exactly: the countdown must not have moved at all, unlike that of a gun that is
    // merely off.
    EXPECT_EQ(turret.nowTimeReloading().value, 0.0f);
    EXPECT_FALSE(TurretField::IsDead(enemy));
}

// One shot is fired at each arrangement of enemies. The target is chosen first, the nearest that
// is not dead, and only then is its aim point tested against the range, so a nearest enemy out of
// reach is not replaced by another.
TEST(TurretShootingTest, AShotKillsTheNearestLiveEnemyWhenItsAimIsInRange) {
    struct Unit {
        engine::Vector3 at;
        engine::Vector3 aim;
        bool dead;
    };
    struct Case {
        const char* name;
        std::vector<Unit> enemies;
        std::vector<bool> deadAfter;
    };
    // The gun stands at the origin with range 4.
    const Case cases[] = {
        {"the nearer of two",
         {{{3, 0, 0}, {3, 0, 0}, false}, {{2, 0, 0}, {2, 0, 0}, false}},
         {false, true}},
        {"a nearer dead one is passed over",
         {{{1, 0, 0}, {1, 0, 0}, true}, {{3, 0, 0}, {3, 0, 0}, false}},
         {true, true}},
        {"equally near: the first",
         {{{0, 0, 3}, {0, 0, 3}, false}, {{3, 0, 0}, {3, 0, 0}, false}},
         {true, false}},
        {"an aim exactly at the range survives", {{{4, 0, 0}, {4, 0, 0}, false}}, {false}},
        {"an aim just inside is hit", {{{5, 0, 0}, {3.99f, 0, 0}, false}}, {true}},
        // The nearest is chosen by its own position, the range is tested on its aim.
        {"the nearest's aim is out of range",
         {{{2, 0, 0}, {9, 0, 0}, false}, {{3, 0, 0}, {1, 0, 0}, false}},
         {false, false}},
        {"no one in range", {{{10, 0, 0}, {10, 0, 0}, false}}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurretField field;
        std::vector<EnemyView*> enemies;
        for (const Unit& u : c.enemies)
            enemies.push_back(&field.Enemy(u.at, u.aim, u.dead));
        field.arena.Pass();
        // Set to 0 after the enemies are in place, so that what it shows at the end comes from the
        // turret's shot alone.
        field.arena.game.currentGameLevelEntity()->ReplaceNowEnemyOnLevel(0);
        field.Turret(true);
        // Two passes with a reload of 0.3 s hold exactly one shot, so no more than one enemy can
        // die per case.
        EXPECT_EQ(field.Shots(2), (std::vector<int>{1, 0})) << "the gun fires whatever it hits";
        int killed = 0;
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            EXPECT_EQ(TurretField::IsDead(*enemies[i]), c.deadAfter[i]) << i;
            EXPECT_FALSE(enemies[i]->gameEntity()->hasReasonDead())
                << "a turret kill never explodes";
            // Enemies that were dead beforehand are expected to stay dead but do not count as
            // kills.
            killed += c.deadAfter[i] && !c.enemies[i].dead;
        }
        // The level's number goes up by one with a kill and stays at 0 when the shot reaches no
        // one.
        EXPECT_EQ(field.arena.game.currentGameLevelEntity()->nowEnemyOnLevel().value, killed)
            << "the kill is counted";
    }
}

// Guns are handled one after the other within a pass, and a kill takes effect at once. Side by
// side, the first takes the enemy at x = 1 and the second the one at 2; with the second gun at x =
// 10, the enemy at 9 is only one unit from it.
TEST(TurretShootingTest, GunsFiringInOnePassEachKillTheirNearestLiveEnemy) {
    struct Case {
        const char* name;
        engine::Vector3 secondGun;
        std::vector<bool> deadAfter;  // enemies at x = 1, 2 and 9
    };
    const Case cases[] = {
        // The first gun's kill is seen by the second in the same pass.
        {"side by side: the nearest, then the next", {0, 0, 0}, {true, true, false}},
        {"apart: each measures from where it stands", {10, 0, 0}, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TurretField field;
        std::vector<EnemyView*> enemies;
        for (float x : {1.0f, 2.0f, 9.0f})
            enemies.push_back(&field.Enemy({x, 0, 0}, {x, 0, 0}));
        field.arena.Pass();
        field.Turret(true);
        field.Turret(true, 0.3f, 4.0f, c.secondGun);
        // One pass, two guns: the shared counter grows by 2.
        EXPECT_EQ(field.Shots(1), (std::vector<int>{2}));
        for (std::size_t i = 0; i < enemies.size(); ++i)
            EXPECT_EQ(TurretField::IsDead(*enemies[i]), c.deadAfter[i]) << i;
    }
}

// A reload of 0.25 s is exactly two frames, so the countdown lands on 0 in the third pass. That is
// enough to fire; it need not go below.
TEST(TurretShootingTest, WithoutEnemiesTheGunStillFires) {
    TurretField field;
    field.Turret(true, 0.25f);
    EXPECT_EQ(field.Shots(3), (std::vector<int>{1, 0, 1}));
}

// With a reload of 0.25 s the shots fall in the first and third pass. The near enemy dies first,
// and the far one, though in range all along, lives through the pass between.
TEST(TurretShootingTest, EachShotKillsOneEnemy) {
    TurretField field;
    EnemyView& near = field.Enemy({1, 0, 0}, {1, 0, 0});
    EnemyView& far = field.Enemy({2, 0, 0}, {2, 0, 0});
    field.arena.Pass();
    field.Turret(true, 0.25f);
    field.Shots(1);
    EXPECT_TRUE(TurretField::IsDead(near));
    EXPECT_FALSE(TurretField::IsDead(far));
    field.Shots(1);
    EXPECT_FALSE(TurretField::IsDead(far)) << "reloading";
    field.Shots(1);
    EXPECT_TRUE(TurretField::IsDead(far));
}

}  // namespace
