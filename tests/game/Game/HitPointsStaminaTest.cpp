// Stamina drains while running with the pointer held; touching enemies cost hit points at a
// fixed interval until the player dies.
#include <gtest/gtest.h>

#include "Game/PlayerDeadExecuteSystem.h"
#include "Game/StaminaControlExecuteSystem.h"
#include "game/Game/GameplayTestSupport.h"

namespace {

using engine::Vector3;

class HitPointsStaminaTest : public ::testing::Test {
protected:
    HitPointsStaminaTest() {
        // Quarter-second frames keep the countdowns exact.
        field.world.engine().frameDelta(0.25);
        // With these rates a full bar of 10 lasts ten frames of running and fills up again in
        // five.
        config._allStaminaPlayer = 10.0f;
        config._downStaminaSpeed = 4.0f;  // 1 a frame
        config._upStaminaSpeed = 8.0f;    // 2 a frame
        config._DelayDownEachHp = 1.0f;   // 4 frames
        // The fixture gives 30 hit points, so the player survives two losses and the third brings
        // them to zero.
        config._GetHpPlayerByEnemy = 10.0f;
        config._deadPlayer = true;
        // Stamina, hit points, timer and contact count are put in by hand before the systems are
        // initialised, as no other part of the game runs here to supply them.
        userData.AddStaminaRate(config._allStaminaPlayer);
        userData.AddHp(30.0f);
        player.AddHpTimer(config._DelayDownEachHp);
        player.AddCountCollision(0);
        stamina.Initialize();
        dead.Initialize();
    }

    float Stamina() const { return userData.staminaRate().value; }
    float Hp() const { return userData.hp().value; }
    void Touching(int enemies) { player.ReplaceCountCollision(enemies); }
    // One frame of both systems, as the gameplay group runs them.
    void Pass() {
        // Moves the clock on before the systems run, so each uses this frame's time. Tests that
        // call Press or Release use those in place of Frame and then run the systems themselves.
        field.Frame();
        stamina.Execute();
        dead.Execute();
    }

    // Declared first because the three references below are taken from it.
    gameplaytest::Field field;
    GameConfig& config = field.config;
    GameEntity& userData = *field.game.userDataEntity();
    GameEntity& player = field.Player();
    StaminaControlExecuteSystem stamina;
    PlayerDeadExecuteSystem dead;
};

// The bar starts full at 10, loses 4 × 0.25 = 1 in each running frame and gains 8 × 0.25 = 2 when
// released. From 8 the release brings it to exactly 10, even though the body is still moving.
// Standing with the pointer held neither drains nor fills it.
TEST_F(HitPointsStaminaTest, StaminaFallsOnlyWhileRunningWithThePointerHeldAndRisesWhenReleased) {
    // Hold leaves the pointer as it was, so in the first step, before any press, it means
    // released.
    enum class Pointer { Press, Hold, Release };
    struct Step {
        const char* name;
        Pointer pointer;
        bool moving;
        float stamina;  // after the pass
    };
    const Step steps[] = {
        {"released and full: clamped", Pointer::Hold, false, 10.0f},
        {"pressed, standing", Pointer::Press, false, 10.0f},
        {"running", Pointer::Hold, true, 9.0f},
        {"running on", Pointer::Hold, true, 8.0f},
        {"standing with the pointer held", Pointer::Hold, false, 8.0f},
        {"released while running", Pointer::Release, true, 10.0f},
    };
    engine::Rigidbody& body = field.BodyOf(player);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Moving bodies move; only the reported velocity matters.
        body.velocity(step.moving ? Vector3{0.0f, 0.0f, 0.001f} : Vector3::zero());
        switch (step.pointer) {
            case Pointer::Press:
                field.Press();
                break;
            case Pointer::Hold:
                field.Frame();
                break;
            case Pointer::Release:
                field.Release();
                break;
        }
        stamina.Execute();
        EXPECT_FLOAT_EQ(Stamina(), step.stamina);
        EXPECT_FLOAT_EQ(player.staminaRate().value, step.stamina) << "mirrored on the player";
    }
}

// The drain of 1 a frame takes 1.5 to 0.5 and then to -0.5, which is clamped to 0 and marks the
// player as down. One released frame gives 2 and lifts the mark at once, without waiting for a
// full bar.
TEST_F(HitPointsStaminaTest, EmptyStaminaIsClampedAndExhaustsThePlayerUntilItRefills) {
    userData.ReplaceStaminaRate(1.5f);
    field.BodyOf(player).velocity({1.0f, 0.0f, 0.0f});
    field.Press();
    stamina.Execute();
    dead.Execute();
    EXPECT_FLOAT_EQ(Stamina(), 0.5f);
    EXPECT_FALSE(player.playerDown().value);

    Pass();
    EXPECT_EQ(Stamina(), 0.0f);
    EXPECT_TRUE(player.playerDown().value);

    field.Release();
    stamina.Execute();
    dead.Execute();
    EXPECT_FLOAT_EQ(Stamina(), 2.0f);
    EXPECT_FALSE(player.playerDown().value);
}

// The press comes while the gate is closed and is not repeated afterwards. Had the system skipped
// it, the running player would count as released and the bar would stay at 10 instead of falling
// to 9.
TEST_F(HitPointsStaminaTest, ThePointerIsFollowedOutsidePlay) {
    field.Gate(false);
    field.Press();
    stamina.Execute();
    field.Gate(true);
    field.BodyOf(player).velocity({1.0f, 0.0f, 0.0f});
    Pass();
    EXPECT_FLOAT_EQ(Stamina(), 9.0f) << "the press made in the menu counts";
}

// The timer runs 1, 0.75, 0.5, 0.25, and the fourth frame brings it to zero and takes 10 points.
// The number of enemies only matters as zero or not, so three cost the same as one.
TEST_F(HitPointsStaminaTest, ContactCostsHitPointsOncePerIntervalWhateverTheNumberOfEnemies) {
    for (int enemies : {1, 3}) {
        SCOPED_TRACE(enemies);
        userData.ReplaceHp(30.0f);
        Touching(enemies);
        for (int frame = 1; frame <= 3; ++frame) {
            Pass();
            EXPECT_EQ(Hp(), 30.0f);
        }
        // Compared exactly, which works because multiples of 0.25 have no rounding in binary.
        EXPECT_EQ(player.hpTimer().value, 0.25f);
        Pass();
        EXPECT_EQ(Hp(), 20.0f);
        EXPECT_EQ(player.hpTimer().value, 1.0f) << "the full interval again";
        for (int frame = 1; frame <= 4; ++frame)
            Pass();
        EXPECT_EQ(Hp(), 10.0f);
        // A pass without contact puts the timer back to the full interval, so the second round
        // starts from the same state as the first.
        Touching(0);
        Pass();
    }
}

// After three frames 0.25 s are left, and the frame without contact sets the timer back to 1. If
// it merely paused, the first frame of the new contact would already cost points; instead the loss
// comes on the fourth.
TEST_F(HitPointsStaminaTest, ContactEndingJustBeforeTheLossCostsNothingAndRestartsTheInterval) {
    Touching(1);
    Pass();
    Pass();
    Pass();
    Touching(0);
    Pass();
    EXPECT_EQ(Hp(), 30.0f);
    EXPECT_EQ(player.hpTimer().value, 1.0f);
    Touching(1);
    Pass();
    Pass();
    Pass();
    EXPECT_EQ(Hp(), 30.0f);
    Pass();
    EXPECT_EQ(Hp(), 20.0f);
}

// The timer goes from 0.1 to -0.15 in one frame. It restarts at 1 and not at 0.85, so a long frame
// makes the next interval no shorter.
TEST_F(HitPointsStaminaTest, ACountdownThatOvershootsIsResetToTheFullInterval) {
    player.ReplaceHpTimer(0.1f);
    Touching(1);
    Pass();
    EXPECT_EQ(Hp(), 20.0f);
    EXPECT_EQ(player.hpTimer().value, 1.0f) << "the remainder is not carried over";
}

// A timer of 0.25 makes the loss of 10 fall in the single pass of each case. Zero itself counts as
// dead, and the hit points are not clamped, so 5 ends at -5 whether or not dying is allowed.
TEST_F(HitPointsStaminaTest, HitPointsReachingZeroKillThePlayerWhereDyingIsAllowed) {
    struct Case {
        const char* name;
        bool deadPlayer;
        float hp;
        float after;
        bool dies;
    };
    const Case cases[] = {
        {"above zero", true, 10.5f, 0.5f, false},
        {"exactly zero", true, 10.0f, 0.0f, true},
        {"below zero", true, 5.0f, -5.0f, true},
        {"dying not allowed", false, 5.0f, -5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config._deadPlayer = c.deadPlayer;
        userData.ReplaceHp(c.hp);
        player.ReplaceHpTimer(0.25f);
        Touching(1);
        Pass();
        EXPECT_EQ(Hp(), c.after);
        EXPECT_EQ(player.hasUnitDead(), c.dies);
        if (player.hasUnitDead()) {
            EXPECT_TRUE(player.unitDead().value);
            // The same player is used for all cases, so the mark is taken off to let the next one
            // start alive.
            player.RemoveUnitDead();
        }
    }
}

// Eight frames are two intervals, so 5 goes to -5 and then to -15. The losses go on below zero as
// long as the player is not marked dead.
TEST_F(HitPointsStaminaTest, WithoutDyingTheHitPointsKeepFallingAtEachInterval) {
    config._deadPlayer = false;
    userData.ReplaceHp(5.0f);
    Touching(1);
    for (int frame = 0; frame < 8; ++frame)
        Pass();
    EXPECT_EQ(Hp(), -15.0f);
    EXPECT_FALSE(player.hasUnitDead());
}

// The camera starts as a child of the player and must pass to the level on death without a jump in
// its world position.
TEST_F(HitPointsStaminaTest, OnDeathTheCameraStaysWhereItIsUnderTheLevel) {
    engine::GameObject& playerObject = player.transform().value->gameObject();
    engine::GameObject& cameraObject = field.Object("GameCamera", {});
    // With false the camera keeps its local values instead of its world pose; the offset is then
    // set in the player's space on the next line.
    cameraObject.transform().SetParent(&playerObject.transform(), false);
    cameraObject.transform().localPosition({0.0f, 14.0f, -9.0f});
    // Moved after the camera is attached, so the camera comes along: (3, 0, 4) plus (0, 14, -9)
    // gives the (3, 14, -5) checked at the end.
    playerObject.transform().position({3.0f, 0.0f, 4.0f});
    GameEntity& camera = *field.game.CreateEntity();
    camera.isGameCamera(true);
    camera.AddTransform(engine::RefTo(cameraObject.transform()));
    // The level stands 100 units aside, so a camera that kept its local offset under the new
    // parent would end up near x = 100 and not at 3.
    engine::GameObject& levelObject = field.Object("Level", {100.0f, 0.0f, 0.0f});
    GameEntity& level = *field.game.CreateEntity();
    level.isLevel(true);
    level.AddTransform(engine::RefTo(levelObject.transform()));

    userData.ReplaceHp(10.0f);
    // One frame is left on the timer and ten points in hand, so the next pass is the one that
    // kills the player.
    player.ReplaceHpTimer(0.25f);
    Touching(1);
    Pass();
    ASSERT_TRUE(player.hasUnitDead());
    EXPECT_EQ(cameraObject.transform().parent(), &levelObject.transform());
    const Vector3 position = cameraObject.transform().position();
    EXPECT_FLOAT_EQ(position.x, 3.0f);
    EXPECT_FLOAT_EQ(position.y, 14.0f);
    EXPECT_FLOAT_EQ(position.z, -5.0f);
}

}  // namespace
