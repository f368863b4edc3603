// The screen arrows point at the nearest live enemy, then at the helicopter, from where the
// line of sight leaves the camera's view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/HelperArrowExecuteSystem.h"
#include "Game/HelperHelArrowExecuteSystem.h"
#include "game/Game/GameplayTestSupport.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The portrait screen in pixels. The right and top edges are checked against these values, so they
// must match the size the test camera renders at.
constexpr float kWidth = 1080.0f;
constexpr float kHeight = 1920.0f;

// The absolute value is taken because a quaternion and its negative stand for the same rotation.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_NEAR(std::abs(Quaternion::Dot(actual, expected)), 1.0f, 1e-4f);
}

// The tolerance is left to the caller: 0.05 is used for projected points in pixels, 1e-3 for
// points that are part of a glide.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Quaternion AboutZ(float degrees) {
    return Quaternion::AngleAxis(degrees, {0.0f, 0.0f, 1.0f});
}

// Which edge of the screen the arrow point lies on, if any.
enum class Edge { None, Left, Right, Bottom, Top };

// Checks one coordinate only, as the place along the edge depends on the target's height or side.
// For None it checks nothing, and the caller compares the whole point instead.
void ExpectOnEdge(Vector3 screen, Edge edge) {
    switch (edge) {
        case Edge::Left:
            EXPECT_NEAR(screen.x, 0.0f, 0.05f);
            break;
        case Edge::Right:
            EXPECT_NEAR(screen.x, kWidth, 0.05f);
            break;
        case Edge::Bottom:
            EXPECT_NEAR(screen.y, 0.0f, 0.05f);
            break;
        case Edge::Top:
            EXPECT_NEAR(screen.y, kHeight, 0.05f);
            break;
        case Edge::None:
            break;
    }
}

class HelperArrowsTest : public ::testing::Test {
protected:
    // By the time this body runs, the members below exist, so the camera and the player are in the
    // game before the two systems are initialised.
    HelperArrowsTest() {
        // From 20 seconds on the arrow follows its point exactly.
        field.world.engine().SetClock(30.0);
        arrow.Initialize();
        helicopterArrow.Initialize();
    }

    const engine::Camera& RenderingCamera() const { return *camera.gameRendererCamera().value; }
    Vector3 Screen(Vector3 world) const { return RenderingCamera().WorldToScreenPoint(world); }

    // Must stay the first member: the references after it are taken from this field, and members
    // are built in the order they are declared.
    gameplaytest::Field field;
    GameEntity& level = *field.game.currentGameLevelEntity();
    GameEntity& camera = field.Camera();  // at the origin, looking along +z
    GameEntity& player = field.Player({0.0f, 0.0f, 10.0f});
    HelperArrowExecuteSystem arrow;
    HelperHelArrowExecuteSystem helicopterArrow;
};

// One case of player, target and expected arrow, shared by the enemy and helicopter tests so that
// both arrows are held to the same geometry. The point is used only where edge is None.
struct Sight {
    const char* name;
    Vector3 player;
    Vector3 target;
    bool shown;      // the arrow is asked for: the target is out of view
    Edge edge;       // where the arrow point sits
    Vector3 point;   // else the world point it stands for
    float rotation;  // about z; 0 is also the identity
};

// The camera sees 60 degrees high on a portrait screen; the target point is raised by 0.8.
const Sight kSights[] = {
    {"straight ahead, in view", {0, 0, 10}, {0, 0, 20}, false, Edge::None, {0, 0.8f, 20}, 0},
    {"to the left", {0, 0, 10}, {-30, 0, 10}, true, Edge::Left, {}, 180},
    {"to the right", {0, 0, 10}, {30, 0, 10}, true, Edge::Right, {}, 0},
    {"below", {0, 0, 10}, {0, -30, 10}, true, Edge::Bottom, {}, 270},
    {"above", {0, 0, 10}, {0, 30, 10}, true, Edge::Top, {}, 90},
    {"behind: out the near plane", {0, 0, 10}, {0, -0.8f, -20}, true, Edge::None, {0, 0, 0.3f}, 0},
    {"beyond the far plane", {0, 0, 10}, {0, -0.8f, 2000}, true, Edge::None, {0, 0, 1000}, 0},
    // From behind the camera, looking away, the line of sight crosses no plane.
    {"crossing no plane", {0, 0, -10}, {0, -0.8f, -40}, false, Edge::None, {0, 0, -40}, 0},
};

// At a depth of 10 the view reaches about 5.8 units up and down and 3.2 to each side, so a target
// 30 units off is well outside. Behind and beyond the far plane the raised target lies on the
// camera's axis, so the line leaves through the middle of the near plane at 0.3 or of the far
// plane at 1000.
TEST_F(HelperArrowsTest, TheEnemyArrowSitsWhereTheLineOfSightLeavesTheView) {
    GameEntity& enemy = field.Enemy({});
    for (const Sight& s : kSights) {
        SCOPED_TRACE(s.name);
        field.MoveTo(player, s.player);
        field.MoveTo(enemy, s.target);
        arrow.Execute();
        const Vector3 position = level.arrowPosition().value;
        // Despite its name, arrowHide is true when the arrow is wanted, so it is compared with
        // shown as it stands.
        EXPECT_EQ(level.arrowHide().value, s.shown);
        if (s.edge == Edge::None)
            ExpectNear(position, Screen(s.point), 0.05f);
        ExpectOnEdge(position, s.edge);
        ExpectSameRotation(level.arrowRotation().value, AboutZ(s.rotation));
    }
}

// The place and the visibility are decided apart. In the first case the enemy 20 units away sets
// the edge, though the one 50 units away is in view and keeps the arrow off. At equal distance the
// first in the group stays chosen, so a later one has to be strictly nearer.
TEST_F(HelperArrowsTest, TheArrowPointsAtTheNearestEnemyAndIsHiddenWhileAnyIsInView) {
    struct Case {
        const char* name;
        std::vector<Vector3> enemies;  // in group order
        bool shown;
        Edge edge;
    };
    const Case cases[] = {
        {"far in view, near to the left", {{0, 0, 60}, {-20, 0, 10}}, false, Edge::Left},
        {"equally near: the first", {{-20, 0, 10}, {20, 0, 10}}, true, Edge::Left},
        {"equally near, the other way round", {{20, 0, 10}, {-20, 0, 10}}, true, Edge::Right},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GameEntity*> enemies;
        for (Vector3 at : c.enemies)
            enemies.push_back(&field.Enemy(at));
        arrow.Execute();
        EXPECT_EQ(level.arrowHide().value, c.shown);
        ExpectOnEdge(level.arrowPosition().value, c.edge);
        // The enemies are removed so that the next case sees only its own, in its own order.
        for (GameEntity* enemy : enemies)
            enemy->Destroy();
    }
}

// Values put in beforehand would show any write. The rotation is never added, so its absence shows
// that the system stops before it writes anything.
TEST_F(HelperArrowsTest, WithoutALiveEnemyTheEnemyArrowIsLeftAsItIs) {
    const Vector3 untouched{1.0f, 2.0f, 3.0f};
    level.AddArrowPosition(untouched);
    level.AddArrowHide(true);
    GameEntity& dead = field.Enemy({-30.0f, 0.0f, 10.0f});
    dead.AddUnitDead(true);
    GameEntity& dying = field.Enemy({30.0f, 0.0f, 10.0f});
    dying.AddUnitDead(false);  // any UnitDead leaves the live group
    arrow.Execute();
    EXPECT_EQ(level.arrowPosition().value, untouched);
    EXPECT_TRUE(level.arrowHide().value);
    EXPECT_FALSE(level.hasArrowRotation());
}

// The step is the clock over 20 seconds: at 10 s it covers half of what is left. From zero the
// arrow reaches 0.5 of the way, then 0.5 + 0.25 = 0.75.
TEST_F(HelperArrowsTest, InTheFirstTwentySecondsTheArrowLagsBehindItsPoint) {
    field.Enemy({-30.0f, 0.0f, 10.0f});
    arrow.Execute();
    // Taken at 30 s, when the arrow follows exactly, so this is the true end point for the two
    // glide checks.
    const Vector3 point = level.arrowPosition().value;

    // A new system is needed because the fixture's own has already arrived at the point and would
    // have nothing left to glide.
    HelperArrowExecuteSystem fresh;  // starts from (0, 0, 0)
    fresh.Initialize();
    field.world.engine().SetClock(10.0);
    fresh.Execute();
    ExpectNear(level.arrowPosition().value, point * 0.5f, 1e-3f);
    fresh.Execute();
    ExpectNear(level.arrowPosition().value, point * 0.75f, 1e-3f);
}

// While an enemy lives the helicopter arrow writes nothing, not even the enemy arrow's flag. Once
// the last enemy is dead it runs through the same sights as the enemy arrow.
TEST_F(HelperArrowsTest, TheHelicopterArrowTakesOverOnceNoEnemyLives) {
    level.AddArrowHide(true);
    GameEntity& enemy = field.Enemy({0.0f, 0.0f, 30.0f});
    GameEntity& helicopter = field.Helicopter({});
    helicopterArrow.Execute();
    EXPECT_TRUE(level.arrowHide().value) << "not while an enemy lives";
    EXPECT_FALSE(level.hasArrowPositionHel());

    enemy.AddUnitDead(true);
    for (const Sight& s : kSights) {
        SCOPED_TRACE(s.name);
        field.MoveTo(player, s.player);
        field.MoveTo(helicopter, s.target);
        // Set back to true before each run, so that the check below shows the flag being cleared
        // each time and not just left over from the first case.
        level.ReplaceArrowHide(true);
        helicopterArrow.Execute();
        EXPECT_FALSE(level.arrowHide().value) << "the enemy arrow is hidden in every pass";
        EXPECT_EQ(level.arrowHideHel().value, s.shown);
        if (s.edge == Edge::None)
            ExpectNear(level.arrowPositionHel().value, Screen(s.point), 0.05f);
        ExpectOnEdge(level.arrowPositionHel().value, s.edge);
        ExpectSameRotation(level.arrowRotationHel().value, AboutZ(s.rotation));
    }
}

// Both targets stand at the same place, so the two arrows have the same end point. The helicopter
// arrow must begin at its own zero and reach half; had it gone on from the enemy arrow's place, it
// would be at three quarters.
TEST_F(HelperArrowsTest, TheTwoArrowsGlideFromTheirOwnPoints) {
    field.world.engine().SetClock(10.0);
    GameEntity& enemy = field.Enemy({-30.0f, 0.0f, 10.0f});
    field.Helicopter({-30.0f, 0.0f, 10.0f});
    arrow.Execute();
    const Vector3 half = level.arrowPosition().value;

    // The last enemy dies: within the pass the enemy arrow leaves, the helicopter arrow runs.
    enemy.AddUnitDead(true);
    arrow.Execute();
    helicopterArrow.Execute();
    EXPECT_EQ(level.arrowPosition().value, half);
    ExpectNear(level.arrowPositionHel().value, half, 1e-3f);
}

// Only the camera's object is destroyed, while its entity stays in the game, so both systems meet
// a camera entity with nothing behind it and must write no position.
TEST_F(HelperArrowsTest, ACameraThatIsGoneGuidesNothing) {
    field.Enemy({-30.0f, 0.0f, 10.0f});
    field.Helicopter({-30.0f, 0.0f, 10.0f});
    engine::Object::Destroy(camera.transform().value->gameObject());
    arrow.Execute();
    EXPECT_FALSE(level.hasArrowPosition());
    // The helicopter arrow holds back while an enemy lives, so the enemy is marked dead first.
    // Otherwise the last check would pass without the camera playing a part.
    field.game.GetGroup(GameMatcher::Enemy()).GetEntities().front()->AddUnitDead(true);
    helicopterArrow.Execute();
    EXPECT_FALSE(level.hasArrowPositionHel());
}

}  // namespace
