// The helicopter's descent and rise, the finish trigger and the save zones.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Game/FinishLogick.h"
#include "Game/HelView.h"
#include "Game/SaveZoneView.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "game/Game/TrapTestSupport.h"

namespace {

using traptest::Field;

// Compares by component with a small tolerance, since the positions come from repeated float
// steps.
void ExpectNear(engine::Vector3 actual, engine::Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class HelicopterTest : public ::testing::Test {
protected:
    // The level starts as shown and not won, so a later false from hVisible() or true from
    // victory() must come from the helicopter.
    void SetUp() override {
        field.world.contexts().state().isStaticAppState(true);
        field.game.currentGameLevelEntity()->ReplaceHVisible(true);
    }

    // Initialised by hand, as the level schema does.
    HelView& Helicopter(engine::Vector3 at, const engine::Vector3* landing) {
        // A null landing leaves _downTarget unset, for the test of a helicopter with nowhere to
        // land. The reference has to be set before Init, because Init reads the landing position
        // and reports a missing one.
        engine::GameObject& object = field.Object("Helicopter", at);
        HelView& view = object.AddComponent<HelView>();
        if (landing != nullptr)
            view._downTarget = engine::RefTo(field.Object("Landing", *landing).transform());
        view.Init(*field.game.CreateEntity());
        return view;
    }
    // Passing on the address of the parameter is fine, as the other overload uses it only during
    // the call.
    HelView& Helicopter(engine::Vector3 at, engine::Vector3 landing) {
        return Helicopter(at, &landing);
    }

    // One descent tick, heard in the next pass.
    void Tick(HelView& view) {
        // The vector sent is zero and the helicopter still moves, so it is the event that counts
        // as a tick and not its value.
        view.gameEntity()->ReplaceHelicopterMoveDown(engine::Vector3::zero());
        field.Pass();
    }

    // Reads the request to move to the victory state, which is how the rise announces the win.
    bool victory() { return field.world.contexts().state().appStateEntity()->transitionVictory(); }
    bool hVisible() { return field.game.currentGameLevelEntity()->hVisible().value; }

    Field field;
};

// No pass is run, so all of this must be in place when Init returns: the marks, the listeners, the
// landing point and the config.
TEST_F(HelicopterTest, InitMarksTheHelicopterAndAimsAtTheLandingPoint) {
    HelView& view = Helicopter({0, 20, 0}, {3, 1, 4});
    GameEntity& entity = *view.gameEntity();
    EXPECT_TRUE(entity.isHelicopter());
    EXPECT_TRUE(entity.isGameLevelCleanup());
    EXPECT_EQ(entity.transform().value.get(), &view.transform());
    EXPECT_TRUE(entity.hasHelicopterMoveDownListener());
    EXPECT_TRUE(entity.hasHelicopterMoveUpListener());
    EXPECT_EQ(view._downPosition, (engine::Vector3{3, 1, 4}));
    EXPECT_EQ(view._gameConfig, &Field::config());
    EXPECT_FLOAT_EQ(view.k, 1.0f);
}

// With speed 2 the share is 2 / 8 = 0.25, so (4, 20, 0) goes to (3, 15, 0) and then to (2.25,
// 11.25, 0). With speed 40 the raw share would be 5; the clamp to 1 stops it from flying past the
// landing point.
TEST_F(HelicopterTest, EachTickTakesAFixedShareOfTheWayLeftClampedToAll) {
    struct Case {
        float speed;
        float share;  // speed × 1/8 s, at most 1
    };
    for (const Case& c : {Case{2, 0.25f}, Case{8, 1}, Case{40, 1}}) {
        SCOPED_TRACE(c.speed);
        Field::config()._speedDownHel = c.speed;
        HelView& view = Helicopter({4, 20, 0}, {0, 0, 0});
        field.Pass();
        ExpectNear(view.transform().position(), {4, 20, 0});  // no tick, no move
        Tick(view);
        ExpectNear(view.transform().position(), engine::Vector3{4, 20, 0} * (1 - c.share));
        Tick(view);
        ExpectNear(view.transform().position(),
                   engine::Vector3{4, 20, 0} * ((1 - c.share) * (1 - c.share)));
        // The cases share one field, so the entity is removed before the next helicopter is made.
        view.gameEntity()->Destroy();
    }
}

// The rate is 2 / 3 per second, which at 1/8 s a frame is 1/12. The first step covers 30 / 12 =
// 2.5 units and the second 27.5 / 12, about 2.29, so the climb slows down as it nears its point.
TEST_F(HelicopterTest, TheRiseWinsAtOnceAndClimbsThirtyUnitsAtAThirdOfTheRate) {
    Field::config()._speedDownHel = 2;  // a twelfth of the way per frame going up
    HelView& view = Helicopter({0, 0, 0}, {0, 0, 0});
    field.Pass();
    view.gameEntity()->isHelicopterMoveUp(true);
    field.Pass();
    // The win and the hiding come in the same pass that hears the event, before the helicopter has
    // moved at all.
    EXPECT_TRUE(victory());
    EXPECT_FALSE(hVisible());
    EXPECT_FLOAT_EQ(view.k, 3.0f);
    // The rise reuses the field that held the landing point: it now holds the point 30 units up.
    EXPECT_EQ(view._downPosition, (engine::Vector3{0, 30, 0}));
    ExpectNear(view.transform().position(), {0, 0, 0});  // the climb starts next frame
    field.Pass();
    ExpectNear(view.transform().position(), {0, 2.5f, 0});
    field.Pass();
    ExpectNear(view.transform().position(), {0, 2.5f + 27.5f / 12, 0});
}

// Here the share is 24 / 3 / 8 = 1, so the pass after the one that hears the event covers the
// whole climb.
TEST_F(HelicopterTest, TheRiseEndsAtItsPoint) {
    Field::config()._speedDownHel = 24;  // all the way in one frame going up
    HelView& view = Helicopter({0, 0, 0}, {0, 0, 0});
    field.Pass();
    view.gameEntity()->isHelicopterMoveUp(true);
    field.Passes(2);
    EXPECT_EQ(view.transform().position(), (engine::Vector3{0, 30, 0}));
    field.Pass();
    // Moving the helicopter by hand shows whether the routine is over: one still running would
    // lift it back to 30 in the next pass.
    view.transform().position({0, 5, 0});
    field.Pass();
    EXPECT_EQ(view.transform().position(), (engine::Vector3{0, 5, 0})) << "the routine ended";
}

// Far from the origin a twelfth of what is left rounds to nothing before the gap is below the
// equality test's 1e-5: the rise must still end, exactly on its point.
TEST_F(HelicopterTest, TheRiseEndsOnItsPointWhereFloatStepsStall) {
    // Near 33 neighbouring floats are about 3.8e-6 apart, and a step below half of that is lost. A
    // twelfth of the gap gets that small at a gap of about 2.3e-5, which is still more than 1e-5,
    // so waiting for near equality alone would never end the climb.
    Field::config()._speedDownHel = 2;  // a twelfth of the way per frame going up
    HelView& view = Helicopter({0, 3, 0}, {0, 3, 0});
    field.Pass();
    view.gameEntity()->isHelicopterMoveUp(true);
    // Far more frames than the climb needs, so a stalled routine would still be running when the
    // helicopter is moved below.
    field.Passes(400);
    EXPECT_EQ(view.transform().position(), (engine::Vector3{0, 33, 0}));
    view.transform().position({0, 20, 0});
    field.Pass();
    EXPECT_EQ(view.transform().position(), (engine::Vector3{0, 20, 0})) << "the routine ended";
}

// A helicopter without a landing point ignores the ticks, but the rise must still win, or the
// level could not be finished.
TEST_F(HelicopterTest, WithoutALandingPointItHoversReportsItAndCanStillWin) {
    Field::config()._speedDownHel = 2;
    // Opened before the helicopter is made, because the error is reported inside Init.
    engine::LogCapture log;
    HelView& view = Helicopter({1, 15, 2}, nullptr);
    EXPECT_EQ(log.messages(engine::LogType::Error),
              (std::vector<std::string>{
                  "HelView 'Helicopter': _downTarget is not set; it hovers where it is"}));
    Tick(view);
    ExpectNear(view.transform().position(), {1, 15, 2});
    view.gameEntity()->isHelicopterMoveUp(true);
    field.Pass();
    EXPECT_TRUE(victory());
}

// Both events are raised on an entity whose view is gone. The missing win shows that the rise was
// not heard, on top of the two listener checks.
TEST_F(HelicopterTest, AViewGoneBeforeItsEntityNoLongerListens) {
    HelView& view = Helicopter({0, 20, 0}, {0, 0, 0});
    GameEntity& entity = *view.gameEntity();
    engine::Object::Destroy(view.gameObject());
    field.Pass();
    EXPECT_FALSE(entity.hasHelicopterMoveDownListener());
    EXPECT_FALSE(entity.hasHelicopterMoveUpListener());
    entity.ReplaceHelicopterMoveDown(engine::Vector3::zero());
    entity.isHelicopterMoveUp(true);
    field.Pass();  // would call into the freed view
    EXPECT_FALSE(victory());
}

// Adds a finish zone and a camera with its own entity to the helicopter fixture. Each test makes
// its own helicopter, so one of them can go without.
class FinishTest : public HelicopterTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as victory() and hVisible() rely on the state it prepares.
        HelicopterTest::SetUp();
        Field::config()._speedDownHel = 2;
        field.Zone("Finish", kFinish).AddComponent<FinishLogick>();
        engine::GameObject& camera = field.Object("GameCamera", {0, 10, -5});
        // A turned camera away from the origin makes a change of parent that fails to keep the
        // world pose show up in the checks.
        camera.transform().rotation(engine::Quaternion::Euler(30, 10, 0));
        cameraEntity = field.game.CreateEntity();
        camera.AddComponent<traptest::LinkView>().Init(*cameraEntity);
        cameraEntity->isGameCamera(true);
    }

    engine::Transform& cameraTransform() { return Field::TransformOf(*cameraEntity); }

    static constexpr engine::Vector3 kFinish{0, 0, 20};
    GameEntity* cameraEntity = nullptr;
};

// One pass at the finish does it all: the camera moves under the helicopter, the player is marked
// as finished, the rise is asked for and the win follows. The enemy left alive shows that clearing
// the level is no condition.
TEST_F(FinishTest, ThePlayerAtTheFinishBoardsAndTheHelicopterWinsEvenWithEnemiesLeft) {
    HelView& helicopter = Helicopter({0, 3, 22}, {0, 3, 22});
    field.Enemy({0, 0, -30});
    GameEntity& player = field.Player();
    field.Pass();
    EXPECT_FALSE(player.isPlayerEndGame());
    // Copies of the world pose from before boarding, to compare with once the parent has changed.
    const engine::Vector3 cameraAt = cameraTransform().position();
    const engine::Quaternion cameraTurn = cameraTransform().rotation();

    Field::TransformOf(player).position(kFinish);
    field.Pass();
    EXPECT_EQ(cameraTransform().parent(), &helicopter.transform());
    ExpectNear(cameraTransform().position(), cameraAt);
    // A quaternion and its negative are the same turn, so the absolute value of the dot product is
    // compared with 1.
    EXPECT_NEAR(std::abs(engine::Quaternion::Dot(cameraTransform().rotation(), cameraTurn)), 1.0f,
                1e-5f);
    EXPECT_TRUE(player.isPlayerEndGame());
    EXPECT_TRUE(helicopter.gameEntity()->isHelicopterMoveUp());
    EXPECT_TRUE(victory());
    field.Pass();
    EXPECT_GT(cameraTransform().position().y, cameraAt.y) << "the camera rises with it";
}

// Each case lacks one thing the finish asks for: a linked entity, the player mark on it, or the
// Player tag. A helicopter is present, so a missing helicopter cannot be the reason for not
// winning.
TEST_F(FinishTest, OnlyTheLinkedPlayerFinishes) {
    struct Case {
        const char* name;
        void (*make)(Field&);
    };
    const Case cases[] = {
        {"a body tagged Player with no entity",
         [](Field& f) { f.Body("Stray", "Player", kFinish); }},
        {"an entity tagged Player that is not the player",
         [](Field& f) { f.Unit("Decoy", "Player", kFinish); }},
        {"the player's entity under another tag",
         [](Field& f) { f.Unit("Player", "Untagged", kFinish).isPlayer(true); }},
    };
    HelView& helicopter = Helicopter({0, 3, 22}, {0, 3, 22});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bodies from earlier cases stay at the finish, so each later case runs with them still in
        // the zone.
        c.make(field);
        field.Passes(2);
        EXPECT_EQ(cameraTransform().parent(), nullptr);
        EXPECT_FALSE(helicopter.gameEntity()->isHelicopterMoveUp());
        // Counts over the whole game, which also catches a mark put on an entity that the test
        // holds no reference to.
        EXPECT_EQ(field.game.GetGroup(GameMatcher::PlayerEndGame()).count(), 0);
        EXPECT_FALSE(victory());
    }
}

// The player is still marked as finished, but the win comes from the helicopter's rise, so without
// one nothing follows.
TEST_F(FinishTest, WithoutAHelicopterTheLevelIsNotWon) {
    GameEntity& player = field.Player(kFinish);
    field.Passes(2);
    EXPECT_TRUE(player.isPlayerEndGame());
    EXPECT_EQ(cameraTransform().parent(), nullptr);
    EXPECT_FALSE(victory());
}

class SaveZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        field.Zone("SaveA", {0, 0, 0}).AddComponent<SaveZoneView>();
        field.Zone("SaveB", {1.5f, 0, 0}).AddComponent<SaveZoneView>();
    }
    Field field;
};

// The mark is a plain flag and not a count of zones: entering sets it and leaving clears it. At x
// = 2 the player has left the first zone and loses the mark while still standing in the second.
// The steps build on each other, so their order matters.
TEST_F(SaveZoneTest, LeavingAnyZoneClearsTheFlagEvenInsideAnother) {
    GameEntity& player = field.Player({0, 0, 30});
    struct Step {
        const char* name;
        engine::Vector3 at;
        bool safe;
    };
    const Step steps[] = {{"into the first alone", {-0.5f, 0, 0}, true},
                          {"into both", {0.75f, 0, 0}, true},
                          {"out of the first, still in the second", {2, 0, 0}, false},
                          {"out of all", {0, 0, 30}, false},
                          {"into both at once", {0.75f, 0, 0}, true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Field::TransformOf(player).position(step.at);
        field.Pass();
        EXPECT_EQ(player.isSaveZone(), step.safe);
    }
}

// The enemy has an entity but is not the player, and the stray body has the tag but no entity.
// Neither may be marked, and the missing entity must not raise an exception.
TEST_F(SaveZoneTest, OnlyLinkedBodiesTaggedPlayerAreMarked) {
    GameEntity& enemy = field.Enemy({-0.5f, 0, 0});
    field.Body("Stray", "Player", {-0.5f, 0, 0});
    engine::LogCapture log;
    field.Passes(2);
    EXPECT_FALSE(enemy.isSaveZone());
    EXPECT_EQ(field.game.GetGroup(GameMatcher::SaveZone()).count(), 0);
    EXPECT_TRUE(log.messages(engine::LogType::Exception).empty());
}

// All three components sit on one object just to check that they load by their type names; no pass
// is run. Reference 12 is the transform of the child, so it has to resolve across objects.
TEST(HelicopterTypesTest, ATemplateConfiguresTheHelicopterAndTheZones) {
    Field field;
    auto prefab = engine::Prefab::FromText(R"({"type":"Prefab","objects":[
        {"id":1,"name":"Helicopter","transform":{"id":2},"components":[
            {"id":3,"type":"HelView","fields":{"_downTarget":{"ref":12}}},
            {"id":4,"type":"FinishLogick"},
            {"id":5,"type":"SaveZoneView"}],
         "children":[{"id":11,"name":"Landing","transform":{"id":12}}]}]})",
                                           "Test/Helicopter");
    engine::GameObject& object = engine::Object::Instantiate(*prefab);
    const auto* view = object.GetComponent<HelView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->_downTarget.get(), object.transform().Find("Landing"));
    EXPECT_NE(object.GetComponent<FinishLogick>(), nullptr);
    EXPECT_NE(object.GetComponent<SaveZoneView>(), nullptr);
}

}  // namespace
