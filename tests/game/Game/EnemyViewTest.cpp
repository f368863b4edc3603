// The enemy view steers its agent, shows running or standing and turns a death into a ragdoll
// with blood, a kill on the counter and, later, a hidden model; stone kills throw it upwards.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Game/BlopHelper.h"
#include "Game/EnemyExplosiveReactiveSystem.h"
#include "Game/EnemyView.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Navigation.h"
#include "engine/Object.h"
#include "engine/Rigidbody.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "game/Game/LevelTestSupport.h"

namespace {

// Plays enemies in a small arena where values set on an entity reach its view, and the view acts
// on the agent, animator, materials and ragdoll. Tests change a component, run passes and then
// inspect the view's parts, because the effects asserted on those parts appear during a pass. A
// pass lasts 0.125 s, which turns the delays for blood, freezing and hiding into exact pass
// counts. The last test uses the same arena for a blot that fades and removes itself.
void ExpectSameRotation(engine::Quaternion actual, engine::Quaternion expected) {
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(actual, expected)), 1.0f, 1e-4f);
}

// The members depend on each other in order: the arena makes the cell, and the enemy is created
// with that cell as its home. The cell is 100 units away, so the agent does not arrive during the
// short runs below.
class EnemyViewTest : public ::testing::Test {
protected:
    GameEntity& entity() { return *view.gameEntity(); }
    engine::NavAgent& agent() { return *view._aiPath; }
    engine::Animator& anim() { return *view._anim; }
    engine::Rigidbody& ragdoll() { return *view._allRacgdollRigidbody.front(); }
    engine::Collider& ragdollCollider() { return *view._allRacgdollCollider.front(); }
    GameEntity& level() { return *arena.game.currentGameLevelEntity(); }

    // The agent needs a frame to take its destination from the setter and one to move.
    void RunAt(float maxSpeed) {
        entity().ReplaceMaxSpeed(maxSpeed);
        arena.Passes(2);
        // The tick is sent after the agent has got up to speed, so the view judges the new
        // velocity and not the one from before the change.
        entity().ReplaceEnemyUpdate(0);
        arena.Pass();
    }

    leveltest::Arena arena;
    engine::Transform& cell = arena.Point("Cell", {100, 0, 0});
    EnemyView& view = arena.Enemy({0, 0, 0}, &cell);
};

TEST_F(EnemyViewTest, InitMakesTheEnemyEntityAndSendsItToItsCell) {
    GameEntity& e = entity();
    EXPECT_TRUE(e.isEnemy());
    EXPECT_TRUE(e.isGameLevelCleanup());
    EXPECT_EQ(e.rigidbody().value.get(), view._rgb.get());
    // The entity starts without a chase target, and that is why the agent below is sent to the
    // cell.
    EXPECT_FALSE(e.currentTransformTarget().value);
    EXPECT_EQ(e.enemyTargetView().value.get(), &view);
    EXPECT_EQ(e.maxSpeed().value, arena.config()._maxSpeedEnemy);
    EXPECT_TRUE(e.hasCurrentTransformTargetListener() && e.hasUnitDeadListener() &&
                e.hasEnemyUpdateListener() && e.hasMaxSpeedListener());
    EXPECT_FALSE(e.hasPositionListener());

    // The destination and the speed are read from the setter and the agent after a pass has run.
    arena.Pass();
    EXPECT_EQ(view._destSetter->target.get(), &cell);
    EXPECT_EQ(agent().speed(), arena.config()._maxSpeedEnemy);
}

// The player comes back between the two cases that expect the cell, so the last one cannot pass on
// a destination left over from the second.
TEST_F(EnemyViewTest, TheChaseTargetOrElseTheCellIsWhereTheAgentRuns) {
    engine::Transform& player = arena.Point("Player", {5, 0, 5});
    engine::Transform& doomed = arena.Point("Doomed", {-5, 0, 5});
    struct Case {
        const char* name;
        engine::Transform* target;
        bool destroy;
        engine::Transform* expected;
    };
    const Case cases[] = {
        {"the player", &player, false, &player},
        {"none", nullptr, false, &cell},
        {"the player again", &player, false, &player},
        {"a destroyed target", &doomed, true, &cell},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entity().ReplaceCurrentTransformTarget(engine::RefTo(c.target));
        // Destroyed after the entity has taken the reference but before the pass, so the view
        // meets a target that is set and yet gone, and has to treat it like none.
        if (c.destroy)
            engine::Object::Destroy(c.target->gameObject());
        arena.Pass();
        EXPECT_EQ(view._destSetter->target.get(), c.expected);
    }
}

TEST_F(EnemyViewTest, AnAgentFasterThanHalfAUnitRunsElseItStands) {
    struct Case {
        float speed;
        bool run;
    };
    // The limit is strict: 0.6 runs and exactly 0.5 stands. The order makes the enemy go from
    // running to standing and back again.
    const Case cases[] = {{0.6f, true}, {0.5f, false}, {3.0f, true}};
    arena.Pass();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Switched off before each case, so an enabled animator afterwards can only come from this
        // run. Standing leaves it off.
        anim().enabled(false);
        RunAt(c.speed);
        EXPECT_NEAR(agent().velocity().magnitude(), c.speed, 1e-4f);
        EXPECT_EQ(anim().GetBool("Run"), c.run);
        EXPECT_EQ(view._smR->sharedMaterial(), c.run ? view._runMat : view._stopMat);
        EXPECT_EQ(anim().enabled(), c.run) << "running switches the animator on";
    }
}

TEST_F(EnemyViewTest, AStoppedEnemyStopsRunningAndIgnoresTheTick) {
    arena.Pass();
    RunAt(3.0f);
    ASSERT_TRUE(anim().GetBool("Run"));
    // No tick is sent here: the speed change alone clears the Run flag and stops the agent.
    entity().ReplaceMaxSpeed(0);
    arena.Pass();
    EXPECT_FALSE(anim().GetBool("Run"));
    EXPECT_EQ(agent().speed(), 0.0f);
    // Set by hand as a marker. A tick that still judged the speed would find a standing agent and
    // clear it. The material is also still the running one, so stopping through speed 0 does not
    // swap it.
    anim().SetBool("Run", true);
    entity().ReplaceEnemyUpdate(0);
    arena.Pass();
    EXPECT_TRUE(anim().GetBool("Run")) << "the tick does nothing at speed 0";
    EXPECT_EQ(view._smR->sharedMaterial(), view._runMat);
}

TEST_F(EnemyViewTest, DeathMakesARagdollBleedsCountsTheKillAndHidesTheModel) {
    struct Case {
        int bloodCount;
        std::vector<int> bloodsPerLevel;  // after each pass from the death on
        std::vector<int> activeSprites;
    };
    // Blood every 0.25 s (two frames); the ragdoll freezes after 1 s and the model goes 0.5 s
    // later.
    const Case cases[] = {
        {2, {1, 1, 2, 2, 2}, {1, 1, 2, 2, 2}},
        {0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
        {3, {1, 1, 2, 2, 3}, {1, 1, 2, 2, 2}},
    };
    // Two level roots show that blood is added under each of them, in equal numbers.
    GameEntity& levelA = arena.LevelRoot("LevelA");
    GameEntity& levelB = arena.LevelRoot("LevelB");
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bloodCount);
        arena.config().bloodCount = c.bloodCount;
        // Detaches the blood of the previous case so the counts start from 0. Taking child 0 each
        // time works because every detach shortens the list.
        for (GameEntity* l : {&levelA, &levelB}) {
            while (l->transform().value->childCount() > 0)
                l->transform().value->GetChild(0)->SetParent(nullptr);
        }
        EnemyView& enemy = arena.Enemy({static_cast<float>(x += 10), 0, 3}, &cell);
        arena.Pass();
        // Set just before the death so that the expected 4 is this one kill added to 3, whatever
        // earlier cases left on the shared level entity.
        level().ReplaceNowEnemyOnLevel(3);
        enemy.gameEntity()->ReplaceUnitDead(true);

        std::vector<int> bloods, sprites;
        for (std::size_t i = 0; i < c.bloodsPerLevel.size(); ++i) {
            arena.Pass();
            // The whole switch to a ragdoll happens in the first pass: steering, animator and the
            // target collider go off and the target body becomes kinematic, while the ragdoll's
            // collider goes on and its body is released to physics.
            if (i == 0) {
                EXPECT_FALSE(enemy._destSetter->enabled());
                EXPECT_FALSE(enemy._aiPath->enabled());
                EXPECT_FALSE(enemy._anim->enabled());
                EXPECT_FALSE(enemy._targetEnemyColl->enabled());
                EXPECT_TRUE(enemy._targetEnemyRig->isKinematic());
                EXPECT_TRUE(enemy._allRacgdollCollider.front()->enabled());
                EXPECT_FALSE(enemy._allRacgdollRigidbody.front()->isKinematic());
                EXPECT_EQ(level().nowEnemyOnLevel().value, 4);
            }
            EXPECT_EQ(levelA.transform().value->childCount(),
                      levelB.transform().value->childCount());
            bloods.push_back(levelA.transform().value->childCount());
            int active = 0;
            for (const auto& sprite : enemy._allBloodImage)
                active += sprite->gameObject().activeSelf();
            sprites.push_back(active);
        }
        EXPECT_EQ(bloods, c.bloodsPerLevel);
        EXPECT_EQ(sprites, c.activeSprites);

        // Blood and sprites are scattered at random-looking offsets around the enemy, so x and z
        // are checked as ranges and only the height is exact.
        const engine::Vector3 at = enemy.transform().position();
        for (int i = 0; i < levelA.transform().value->childCount(); ++i) {
            engine::Transform& blood = *levelA.transform().value->GetChild(i);
            EXPECT_LE(std::abs(blood.position().x - at.x), 0.5f);
            EXPECT_NEAR(blood.position().y, at.y + 0.5f, 1e-4f);
            EXPECT_LE(std::abs(blood.position().z - at.z), 0.5f);
            ExpectSameRotation(blood.rotation(), engine::Quaternion::Euler(90, 0, 0));
        }
        // Inactive sprites were not placed by this death and are skipped.
        for (const auto& sprite : enemy._allBloodImage) {
            if (!sprite->gameObject().activeSelf())
                continue;
            const engine::Vector3 p = sprite->transform().position();
            EXPECT_LE(std::abs(p.x - at.x), 1.0f);
            EXPECT_NEAR(p.y, at.y - 0.4f, 1e-4f);
            EXPECT_LE(std::abs(p.z - at.z), 1.0f);
        }

        // Five passes so far; the freeze comes 1 s after the death, the hiding 0.5 s later.
        arena.Passes(3);
        // One second is eight passes after the death in pass 1, so the ragdoll is still loose in
        // pass 8 and frozen in pass 9.
        EXPECT_FALSE(enemy._allRacgdollRigidbody.front()->isKinematic());
        arena.Pass();
        EXPECT_TRUE(enemy._allRacgdollRigidbody.front()->isKinematic());
        EXPECT_FALSE(enemy._allRacgdollCollider.front()->enabled());
        arena.Passes(3);
        // Half a second is four more passes: the model is still shown in pass 12 and hidden in
        // pass 13. It is only deactivated, so the view and its entity can still be read.
        EXPECT_TRUE(enemy.gameObject().activeSelf());
        arena.Pass();
        EXPECT_FALSE(enemy.gameObject().activeSelf());
        EXPECT_EQ(level().nowEnemyOnLevel().value, 4) << "counted once";
        EXPECT_TRUE(enemy.gameEntity()->isEnemy()) << "the dead stay in the enemy group";
    }
}

TEST_F(EnemyViewTest, OnlyAStoneKillOfAnEnemyThrowsTheRagdollUp) {
    arena.gameplay.Add(std::make_unique<EnemyExplosiveReactiveSystem>(arena.world.contexts()));
    struct Case {
        TrapType reason;
        float upward;  // the ragdoll's speed after the next physics step
    };
    // _forceUpExplosion 8 for one step of 0.125 s.
    const Case cases[] = {
        {TrapType::Spear, 0}, {TrapType::Stone, 1}, {TrapType::Saw, 0}, {TrapType::Fire, 0}};
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reason));
        EnemyView& enemy = arena.Enemy({static_cast<float>(x += 10), 0, -3}, &cell);
        arena.Pass();
        // Both components are set before the next pass, so the reason is already there when the
        // death is handled.
        enemy.gameEntity()->ReplaceReasonDead(c.reason);
        enemy.gameEntity()->ReplaceUnitDead(true);
        arena.Passes(2);
        // The zeros for the other traps also show that nothing else lifts or pulls the loose
        // ragdoll during these passes.
        EXPECT_NEAR(enemy._allRacgdollRigidbody.front()->velocity().y, c.upward, 1e-4f);
        EXPECT_FALSE(enemy._allRacgdollRigidbody.front()->isKinematic());
    }

    // Something that is no enemy is left alone, even when it points at an enemy's view.
    EnemyView& bystander = arena.Enemy({-20, 0, 0}, &cell);
    arena.Pass();
    // This entity has the stone reason and a view but is not marked as an enemy, which is the one
    // condition left to stop the throw.
    GameEntity& other = *arena.game.CreateEntity();
    other.AddEnemyTargetView(engine::RefTo(bystander));
    other.ReplaceReasonDead(TrapType::Stone);
    arena.Passes(2);
    EXPECT_TRUE(bystander._allRacgdollRigidbody.front()->isKinematic());
    EXPECT_EQ(bystander._allRacgdollRigidbody.front()->velocity().y, 0.0f);
}

// The view can go first, for its object is destroyed separately from the entity. It then has to
// take its four listeners off, or later changes would still be sent to a destroyed view.
TEST_F(EnemyViewTest, AViewGoneBeforeItsEntityNoLongerListens) {
    GameEntity& e = entity();
    engine::Object::Destroy(view.gameObject());
    arena.Pass();
    EXPECT_FALSE(e.hasCurrentTransformTargetListener() || e.hasUnitDeadListener() ||
                 e.hasEnemyUpdateListener() || e.hasMaxSpeedListener());
    // One change for each of the four listened components, followed by a pass, so a listener left
    // behind would be called.
    e.ReplaceMaxSpeed(1);
    e.ReplaceEnemyUpdate(0);
    e.ReplaceCurrentTransformTarget(nullptr);
    e.ReplaceUnitDead(true);
    arena.Pass();
    EXPECT_TRUE(e.isEnabled());
    // Destroying the entity later is quiet too.
    e.Destroy();
    arena.Pass();
}

// The opposite direction: the entity takes the scene object with it at once, before any pass. The
// passes afterwards check that the remaining systems run on without it.
TEST_F(EnemyViewTest, DestroyingTheEntityDestroysTheEnemy) {
    entity().Destroy();
    EXPECT_TRUE(view.gameObject().isDestroyed());
    arena.Passes(2);
}

// The alpha drops by the rate times the frame time: 2 × 0.125 = 0.25, so 1 becomes 0.75, 0.5 and
// 0.25, and the fourth frame reaches 0 and removes the blot. At rate 0 it stays at 0.5 for good.
TEST(BlopHelperTest, ABlotFadesAtItsRateAndGoesWhenInvisible) {
    struct Case {
        const char* name;
        float speedDown;
        float alpha;
        std::vector<float> alphas;  // after each frame of 0.125 s; empty once gone
    };
    const Case cases[] = {
        {"fades and goes", 2.0f, 1.0f, {0.75f, 0.5f, 0.25f}},
        {"never fades", 0.0f, 0.5f, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
    };
    leveltest::Arena arena;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject& blot = arena.world.engine().scene().CreateGameObject("Blot");
        auto& sprite = blot.AddComponent<engine::SpriteRenderer>();
        sprite.color({0.2f, 0.4f, 0.6f, c.alpha});
        auto& helper = blot.AddComponent<BlopHelper>();
        helper._sp = engine::RefTo(sprite);
        helper._speedDown = c.speedDown;
        // Turns false once the blot is destroyed. It is checked before the sprite is read, because
        // the plain reference to the sprite would then no longer be valid.
        auto handle = engine::RefTo(blot);
        for (float alpha : c.alphas) {
            arena.Pass();
            ASSERT_TRUE(handle);
            EXPECT_NEAR(sprite.color().a, alpha, 1e-5f);
            EXPECT_EQ(sprite.color().r, 0.2f) << "the colour itself stays";
        }
        // The frame after the listed ones: the fading blot must be gone now, and the one with rate
        // 0 still there.
        arena.Pass();
        EXPECT_EQ(static_cast<bool>(handle), c.speedDown == 0.0f);
    }
}

}  // namespace
