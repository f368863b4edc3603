// The player runs where the joystick points while the pointer is held.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "Game/MovePlayerWithJoystickExecuteSystem.h"
#include "game/Game/GameplayTestSupport.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Compares axis by axis, so a failure names the part that is off; the tolerance absorbs rounding
// from normalising and from rotating the forward vector.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Calls the system directly instead of through an engine update, so each Execute is one pass and
// the test decides what the pointer did before it.
class PlayerMovementTest : public ::testing::Test {
protected:
    PlayerMovementTest() {
        // With these speeds a rested player reaches 6 + 2 = 8 at most, and an exhausted one moves
        // at 3.
        config._maxSpeedPlayer = 6.0f;
        config._maxSpeedDownPlayer = 3.0f;
        config._addSpeedPlayer = 2.0f;
        // At 60 frames a second: half the gap per pass while held, a quarter while released.
        config._accelerateUp = 30.0f;
        config._accelerateDown = 15.0f;
        // Comes after the config values, so the system finds them in place whether it reads them
        // now or in a later pass.
        system.Initialize();
    }

    // Where the player faces.
    Vector3 Facing() const { return player.rotation().value * Vector3::forward(); }
    // Reads what the system stored on the entity, not the body's speed. The component has to
    // exist, so tests of a pass that writes nothing ask hasVelocityChange instead.
    Vector3 Velocity() const { return player.velocityChange().value; }

    // Declared first because config and player are both references obtained from it.
    gameplaytest::Field field;
    GameConfig& config = field.config;
    MovePlayerWithJoystickExecuteSystem system;
    GameEntity& player = field.Player();
};

TEST_F(PlayerMovementTest, WithoutJoystickInputThePlayerOnlyFallsAndFacesAlongZ) {
    field.Joystick(Vector2::zero());
    player.AddPlayerDown(false);
    // The fall speed is put on the body, and the expected y of -2 shows that the system carries it
    // over into the velocity it stores. The pointer is held, yet x and z stay 0 because there is
    // no direction to run in.
    field.BodyOf(player).velocity({0.0f, -2.0f, 0.0f});
    field.Press();
    system.Execute();
    ExpectNear(Velocity(), {0.0f, -2.0f, 0.0f});
    ExpectNear(Facing(), {0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(player.hasEnemyUpdate()) << "the player view's tick";
    EXPECT_EQ(player.enemyUpdate().value, 0);
}

// The joystick's x becomes world x and its y becomes world z. For {0.3, 0.4} the length is 0.5, so
// the heading is {0.6, 0, 0.8} and the velocity eight times that, {4.8, 0, 6.4}.
TEST_F(PlayerMovementTest, TheJoystickDirectionGivesHeadingAndVelocity) {
    struct Case {
        Vector2 direction;
        Vector3 expected;  // unit heading
    };
    const Case cases[] = {
        {{1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
        {{0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}},
        {{0.3f, 0.4f}, {0.6f, 0.0f, 0.8f}},  // scaled to length 1
        {{-0.5f, 0.5f}, {-0.70710678f, 0.0f, 0.70710678f}},
    };
    // 1000 / 60 is far more than the whole gap, and the expected 8 shows that the extra speed
    // stops at its limit of 2 and does not shoot past it.
    config._accelerateUp = 1000.0f;  // the extra speed is there at once
    GameEntity& joystick = field.Joystick(Vector2::zero());
    player.AddPlayerDown(false);
    field.Press();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << ", " << c.direction.y);
        joystick.ReplaceJoystickDirection(c.direction);
        system.Execute();
        ExpectNear(Velocity(), c.expected * 8.0f);
        ExpectNear(Facing(), c.expected);
        // Moves to the next frame with the pointer still held, so later cases run without a new
        // press.
        field.Frame();
    }
}

TEST_F(PlayerMovementTest, AJoystickAtRestKeepsTheLastDirectionAndEndsTheLookUp) {
    config._accelerateUp = 1000.0f;
    GameEntity& first = field.Joystick({1.0f, 0.0f});
    player.AddPlayerDown(false);
    field.Press();
    system.Execute();
    ExpectNear(Velocity(), {8.0f, 0.0f, 0.0f});

    // The first joystick at rest: the later one is not looked at.
    first.ReplaceJoystickDirection(Vector2::zero());
    // Points along +z while the first is at rest. The velocity below stays at +x, so this joystick
    // was not reached.
    GameEntity& second = field.Joystick({0.0f, 1.0f});
    field.Frame();
    system.Execute();
    ExpectNear(Velocity(), {8.0f, 0.0f, 0.0f});
    ExpectNear(Facing(), {1.0f, 0.0f, 0.0f});

    // Both in use: the last in group order wins.
    first.ReplaceJoystickDirection({0.0f, -1.0f});
    // The first joystick now asks for -z and the second for +z; the result of +8 along z is the
    // second one's.
    field.Frame();
    system.Execute();
    ExpectNear(Velocity(), {0.0f, 0.0f, 8.0f});
    (void)second;
}

// Extra speed closes half its gap to 2 in a held pass: 0, 1, 1.5. Exhaustion sets it back to 0, so
// the rested step starts again at 1. After the release it falls to 0.75 and then 0.5625, and the
// new press adds half of the remaining 1.4375, which gives 1.28125.
TEST_F(PlayerMovementTest, TheSpeedIsTheBaseOfThePlayersStatePlusTheExtraSpeedOfTheHeldPointer) {
    enum class Pointer { Press, Hold, Release };
    struct Step {
        const char* name;
        Pointer pointer;
        std::optional<bool> playerDown;  // none: not written yet
        float speed;                     // along the joystick, 0 for a stop
    };
    const Step steps[] = {
        {"first pass of a level: only the extra speed", Pointer::Press, std::nullopt, 1.0f},
        {"running", Pointer::Hold, false, 6.0f + 1.5f},
        {"exhausted: the extra speed is dropped", Pointer::Hold, true, 3.0f},
        {"still exhausted", Pointer::Hold, true, 3.0f},
        {"rested: the extra speed builds up from 0", Pointer::Hold, false, 6.0f + 1.0f},
        {"released: the player stops", Pointer::Release, false, 0.0f},
        {"still released", Pointer::Hold, false, 0.0f},
        // 1 decayed by a quarter twice, then half way up to 2 again.
        {"pressed again", Pointer::Press, false, 6.0f + 1.28125f},
    };
    field.Joystick({1.0f, 0.0f});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // With no value the component stays absent, which is what gives the first step a base
        // speed of 0.
        if (step.playerDown)
            player.ReplacePlayerDown(*step.playerDown);
        switch (step.pointer) {
            case Pointer::Press:
                field.Press();
                break;
            case Pointer::Hold:
                // Lets a frame go by without touching the pointer, so after a release this step
                // means still released, not held.
                field.Frame();
                break;
            case Pointer::Release:
                field.Release();
                break;
        }
        system.Execute();
        ExpectNear(Velocity(), {step.speed, 0.0f, 0.0f});
        ExpectNear(Facing(), {1.0f, 0.0f, 0.0f});  // also while stopped
    }
}

TEST_F(PlayerMovementTest, ADeadPlayerTurnsAndIsTickedButGetsNoNewVelocity) {
    // A value the system would not come up with here, so finding it unchanged proves that no
    // velocity was written.
    const Vector3 untouched{9.0f, 9.0f, 9.0f};
    player.AddVelocityChange(untouched);
    player.AddUnitDead(false);  // any value
    field.Joystick({1.0f, 0.0f});
    field.Press();
    system.Execute();
    EXPECT_EQ(Velocity(), untouched);
    ExpectNear(Facing(), {1.0f, 0.0f, 0.0f});
    EXPECT_TRUE(player.hasEnemyUpdate());
}

TEST_F(PlayerMovementTest, ATrappedPlayerIsFreedOnlyByAPress) {
    const Vector3 untouched{9.0f, 9.0f, 9.0f};
    player.AddVelocityChange(untouched);
    player.isPlayerOnTrap(true);
    player.AddPlayerDown(false);
    field.Joystick({1.0f, 0.0f});
    // A frame without a press: the trap holds and the old velocity is left as it was.
    field.Frame();
    system.Execute();
    EXPECT_TRUE(player.isPlayerOnTrap());
    EXPECT_EQ(Velocity(), untouched);

    // The press lifts the trap and moves the player within the same Execute: 6 plus the first half
    // of the extra 2 makes 7.
    field.Press();
    system.Execute();
    EXPECT_FALSE(player.isPlayerOnTrap());
    ExpectNear(Velocity(), {7.0f, 0.0f, 0.0f});
}

TEST_F(PlayerMovementTest, APressMadeBeforePlayIsNotSeenButAReleaseDuringPlayIs) {
    player.AddPlayerDown(false);
    field.Joystick({1.0f, 0.0f});
    // While the gate is closed the system writes no component at all, so the press goes by
    // unnoticed.
    field.Gate(false);
    field.Press();
    system.Execute();
    EXPECT_FALSE(player.hasVelocityChange());
    EXPECT_FALSE(player.hasRotation());
    EXPECT_FALSE(player.hasEnemyUpdate());

    field.Gate(true);
    // The pointer is down, but its press fell before play, so the player gets a velocity of zero
    // instead of starting to run.
    field.Frame();  // still held
    system.Execute();
    EXPECT_EQ(Velocity(), Vector3::zero());

    // Release and press both come before one Execute, and the press decides: the player starts at
    // 6 + 1 = 7.
    field.Release();
    field.Press();
    system.Execute();
    ExpectNear(Velocity(), {7.0f, 0.0f, 0.0f});
    field.Release();
    system.Execute();
    EXPECT_EQ(Velocity(), Vector3::zero());
}

}  // namespace
