// The player view turns its entity into the player and applies what the gameplay systems
// decide: the body's velocity, the model's heading, the animations, the danger tint and death.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/PlayerView.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Rigidbody.h"
#include "engine/Transform.h"
#include "game/Game/LevelTestSupport.h"

namespace {

void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A quaternion and its negative describe the same rotation, so the sign of the dot product is
// dropped. The dot is the cosine of half the angle between the two, so this tolerance lets through
// about 1.6 degrees.
void ExpectSameRotation(engine::Quaternion actual, engine::Quaternion expected) {
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(actual, expected)), 1.0f, 1e-4f);
}

// The view comes from the player template and has been initialised, but no pass has run yet when a
// test body starts.
class PlayerViewTest : public ::testing::Test {
protected:
    // Goes through the view, so a test in which the view or the entity dies has to keep its own
    // pointer or reference beforehand.
    GameEntity& entity() { return *view.gameEntity(); }
    engine::Animator& anim() { return *view._anim; }
    engine::Rigidbody& body() { return *view._rgb; }

    // Declared before view, which is created through it.
    leveltest::Arena arena;
    PlayerView& view = arena.Player({5, 0.25f, -2});
};

TEST_F(PlayerViewTest, InitMakesThePlayerEntity) {
    GameEntity& e = entity();
    EXPECT_TRUE(e.isPlayer());
    EXPECT_TRUE(e.isGameLevelCleanup());
    EXPECT_EQ(e.transform().value.get(), &view.transform());
    EXPECT_EQ(e.rigidbody().value.get(), view.gameObject().GetComponent<engine::Rigidbody>());
    EXPECT_EQ(e.animator().value.get(), &anim());
    EXPECT_EQ(anim().gameObject().name(), "Model") << "the model carries the heading";
    EXPECT_EQ(e.playerTargetView().value.get(), &view);
    ExpectNear(e.velocityChange().value, engine::Vector3::zero());
    ExpectSameRotation(e.rotation().value, engine::Quaternion::identity());
    EXPECT_EQ(e.hpTimer().value, arena.config()._DelayDownEachHp);
    EXPECT_EQ(e.countCollision().value, 0);
    EXPECT_TRUE(
        e.hasVelocityChangeListener() && e.hasRotationListener() && e.hasUnitDeadListener() &&
        e.hasStaminaRateListener() && e.hasEnemyUpdateListener() && e.hasPlayerOnTrapListener() &&
        e.hasAnimationSpeedListener() && e.hasPlayerDownListener() && e.hasPlayerEndGameListener());

    // The first event step already hears the start values.
    anim().SetBool("Run", true);
    // Init stored a velocity of zero, and Run was set by hand just before. The flag turning false
    // shows that this first pass delivered the stored velocity to the view.
    arena.Pass();
    EXPECT_FALSE(anim().GetBool("Run"));
}

// A tick puts the velocity the view already holds on the body, and a velocity that arrives in the
// same pass waits for the next tick. The first tick therefore gives zero, the second gives first,
// and second reaches the body with the last tick.
TEST_F(PlayerViewTest, TheBodyGetsTheVelocityStoredInThePreviousPass) {
    // Delivers the start values from Init, so the passes below deal with the test's own values
    // alone.
    arena.Pass();
    const engine::Vector3 first{3, -1, 4};
    const engine::Vector3 second{-2, 0, 1};
    entity().ReplaceVelocityChange(first);
    entity().ReplaceEnemyUpdate(0);
    arena.Pass();
    ExpectNear(body().velocity(), engine::Vector3::zero());
    entity().ReplaceVelocityChange(second);
    entity().ReplaceEnemyUpdate(0);
    arena.Pass();
    ExpectNear(body().velocity(), first);
    // Without a tick the body is left to the physics.
    body().velocity({7, 7, 7});
    // No ReplaceEnemyUpdate before this pass, so the speed set by hand survives although the view
    // still holds second.
    arena.Pass();
    ExpectNear(body().velocity(), {7, 7, 7});
    entity().ReplaceEnemyUpdate(0);
    arena.Pass();
    ExpectNear(body().velocity(), second);
}

// The limit is a length of 1e-5, and a velocity of just that length already counts as running.
// Height counts as well, so a player who is merely falling plays the run animation.
TEST_F(PlayerViewTest, RunsWhileTheVelocityIsNotZero) {
    struct Case {
        const char* name;
        engine::Vector3 velocity;
        bool run;
    };
    const Case cases[] = {
        {"zero", {0, 0, 0}, false},
        {"below the rest length", {1e-6f, 0, 0}, false},
        {"at the rest length", {0, 1e-5f, 0}, true},
        {"falling only", {0, -0.5f, 0}, true},
        {"running", {3, 0, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entity().ReplaceVelocityChange(c.velocity);
        arena.Pass();
        EXPECT_EQ(anim().GetBool("Run"), c.run);
        // The view keeps the velocity exactly as given, even when it is too small to run.
        ExpectNear(view._lastDir, c.velocity);
    }
}

TEST_F(PlayerViewTest, TheTurnBecomesImmediateOnceTheApplicationHasRunForTheTurnTime) {
    // _speedRotation is 2 seconds; the root faces 20 degrees, the heading is 90.
    struct Case {
        double clock;
        float degrees;
    };
    // The turn goes from the root's 20 degrees to 90 by clock / 2, limited to 1: one second gives
    // 20 + 70 * 0.5 = 55, and three seconds stay at 90. The last case falls back to 20 after the
    // model stood at 90, so each turn starts from the root's rotation, not from the model's.
    const Case cases[] = {{1.0, 55}, {2.0, 90}, {3.0, 90}, {0.0, 20}};
    // Turns the root and not the model, since the root supplies the start of the turn.
    view.transform().rotation(engine::Quaternion::Euler(0, 20, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        arena.world.engine().SetClock(c.clock);
        entity().ReplaceRotation(engine::Quaternion::Euler(0, 90, 0));
        arena.Pass();
        ExpectSameRotation(anim().transform().rotation(),
                           engine::Quaternion::Euler(0, c.degrees, 0));
    }
}

TEST_F(PlayerViewTest, TheDangerTintIsWrittenOnlyAtOrBelowTheLine) {
    // _lineDanger is 0.3.
    struct Case {
        float stamina;
        float middle;
    };
    // At or below the line the values fit 5 * (1 - stamina / 0.3) with 0.1 as the smallest: 0.15
    // gives 2.5 and 0 gives 5, while 0.3 gives 0.1 instead of 0. The last two cases lie above the
    // line and keep the 5 written before them, so the order of the cases matters.
    const Case cases[] = {{0.15f, 2.5f}, {0.3f, 0.1f}, {0.0f, 5.0f}, {0.31f, 5.0f}, {80.0f, 5.0f}};
    engine::Renderer& renderer = *view._smR;
    // Well above the line, so this pass must leave the renderer without a material of its own. It
    // has to run before the loop, whose first case writes the tint.
    entity().ReplaceStaminaRate(50);
    arena.Pass();
    EXPECT_FALSE(renderer.hasMaterialInstance()) << "nothing written above the line";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        entity().ReplaceStaminaRate(c.stamina);
        arena.Pass();
        EXPECT_NEAR(renderer.material().GetFloat("_Middle"), c.middle, 1e-4f);
    }
    EXPECT_EQ(renderer.sharedMaterial()->GetFloat("_Middle"), 0.0f) << "the asset is left alone";
}

TEST_F(PlayerViewTest, ExhaustionShowsTheEffectAndTheEndOfTheGameHidesThePlayer) {
    engine::GameObject& effect = *view._partSystemStamina;
    // The effect is inactive in the template, so the first step has to switch it on; the third
    // shows that it can come back after being hidden.
    for (bool down : {true, false, true}) {
        SCOPED_TRACE(down);
        entity().ReplacePlayerDown(down);
        arena.Pass();
        EXPECT_EQ(effect.activeSelf(), down);
        EXPECT_EQ(anim().GetBool("SRun"), down);
    }
    entity().ReplaceAnimationSpeed(0.25f);
    arena.Pass();
    EXPECT_EQ(anim().speed(), 0.25f);

    // Hides the whole object but leaves the entity alive, unlike death, which destroys the entity.
    entity().isPlayerEndGame(true);
    arena.Pass();
    EXPECT_FALSE(view.gameObject().activeSelf());
    EXPECT_TRUE(entity().isEnabled()) << "the player vanishes, the entity stays";
}

TEST_F(PlayerViewTest, DeathRaisesTheDefeatLeavesABlotPerLevelAndStopsEveryEnemy) {
    // Two levels, because the blot is expected once under each of them and not just under the
    // first.
    GameEntity& levelA = arena.LevelRoot("LevelA");
    GameEntity& levelB = arena.LevelRoot("LevelB");
    EnemyView& live = arena.Enemy({10, 0, 0});
    EnemyView& dead = arena.Enemy({-10, 0, 0});
    // This enemy dies a pass before the player, so the test also covers an enemy that is already
    // dead when the others are stopped.
    dead.gameEntity()->ReplaceUnitDead(true);
    arena.Pass();
    // Makes sure the agent is moving at 4.5 first; otherwise the speed of 0 at the end would prove
    // nothing.
    ASSERT_EQ(live._aiPath->speed(), arena.config()._maxSpeedEnemy);

    // Kept as a pointer because the player's death destroys the entity, after which the view is no
    // longer a way to reach it.
    GameEntity* player = &entity();
    player->ReplaceUnitDead(true);
    arena.Pass();

    StateEntity* app = arena.world.contexts().state().appStateEntity();
    EXPECT_TRUE(app->transitionDefeat());
    for (GameEntity* level : {&levelA, &levelB}) {
        // The dead enemy's blood lies there too.
        std::vector<engine::Transform*> blots;
        engine::Transform& root = *level->transform().value;
        for (int i = 0; i < root.childCount(); ++i) {
            // Counts by name, so other things lying under the level do not disturb the count.
            if (root.GetChild(i)->gameObject().name() == "Blot")
                blots.push_back(root.GetChild(i));
        }
        ASSERT_EQ(blots.size(), 1u);
        engine::Transform& blot = *blots.front();
        // x and z are where the player stood; the height is 1.4 although the player was created at
        // 0.25. The turn of 90 degrees about x lays the sprite flat.
        ExpectNear(blot.position(), {5, 1.4f, -2});
        ExpectSameRotation(blot.rotation(), engine::Quaternion::Euler(90, 0, 0));
    }
    for (EnemyView* enemy : {&live, &dead})
        EXPECT_EQ(enemy->gameEntity()->maxSpeed().value, 0.0f);
    EXPECT_TRUE(arena.Group(GameMatcher::Player()).empty()) << "the player entity is destroyed";
    EXPECT_FALSE(player->isEnabled());
    // The pass of the death sets maxSpeed to 0 on the enemy entities; the agents and the scene are
    // checked after one more pass, when the new speed has arrived and the player object is gone.
    arena.Pass();
    EXPECT_EQ(live._aiPath->speed(), 0.0f) << "the enemies' agents stop";
    EXPECT_TRUE(arena.world.engine().scene().Find("Player") == nullptr);
}

TEST_F(PlayerViewTest, StandingOnATrapStopsThePlayerAfterAFifthOfASecond) {
    // The player has to be running first, so that the stop after the wait can be seen.
    entity().ReplaceVelocityChange({3, 0, 0});
    arena.Pass();
    ASSERT_TRUE(anim().GetBool("Run"));
    entity().isPlayerOnTrap(true);
    arena.Pass();  // the routine starts; 0.2 seconds are two frames of 0.125
    arena.Pass();
    EXPECT_TRUE(anim().GetBool("Run"));
    // By now 0.25 seconds have passed since the routine started, the first frame beyond 0.2; the
    // pass before stood at 0.125.
    arena.Pass();
    EXPECT_FALSE(anim().GetBool("Run"));
    ExpectNear(view._lastDir, engine::Vector3::zero());
}

TEST_F(PlayerViewTest, AViewGoneBeforeItsEntityNoLongerListens) {
    // Taken before the view is destroyed, since entity() reads it from the view.
    GameEntity& e = entity();
    engine::Object::Destroy(view.gameObject());
    // Lets the engine carry out the destruction, in which the view takes its listeners off the
    // entity.
    arena.Pass();
    EXPECT_FALSE(
        e.hasVelocityChangeListener() || e.hasRotationListener() || e.hasUnitDeadListener() ||
        e.hasStaminaRateListener() || e.hasEnemyUpdateListener() || e.hasPlayerOnTrapListener() ||
        e.hasAnimationSpeedListener() || e.hasPlayerDownListener() || e.hasPlayerEndGameListener());
    // Every event now reaches nobody: the view has been freed.
    e.ReplaceVelocityChange({1, 0, 0});
    e.ReplaceEnemyUpdate(0);
    e.ReplaceRotation(engine::Quaternion::Euler(0, 30, 0));
    e.ReplaceStaminaRate(0);
    e.ReplacePlayerDown(true);
    // With a listening view this would destroy the entity, so the entity still being enabled at
    // the end shows that nobody reacted.
    e.ReplaceUnitDead(true);
    arena.Pass();
    EXPECT_TRUE(e.isEnabled());
}

TEST_F(PlayerViewTest, DestroyingTheEntityDestroysThePlayer) {
    entity().Destroy();
    // The object is marked as destroyed at once, before any pass, so the view must not be used
    // after the passes that follow.
    EXPECT_TRUE(view.gameObject().isDestroyed());
    arena.Passes(2);
    EXPECT_TRUE(arena.world.engine().scene().Find("Player") == nullptr);
}

}  // namespace
