// Navigation agents steering straight to their destination, and the setter that follows a
// target.
#include "engine/Navigation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Debug.h"
#include "engine/Prefab.h"

namespace {

using engine::NavAgent;
using engine::Vector3;

// The label tells apart the checks of one test, since a failure is reported at the line in this
// helper.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& where) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << where;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << where;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << where;
}

// Gives each test an engine with a fixed step of a quarter second, so distances can be counted in
// frames.
class NavigationTest : public ::testing::Test {
protected:
    // The engine is held by pointer because its options must be changed before it is built. dir_
    // is declared first and therefore ready at this point.
    NavigationTest() {
        engine::EngineOptions options = enginetest::OptionsIn(dir_);
        options.frameDelta = 0.25;  // exact in binary, so distances come out exact
        engine_ = std::make_unique<engine::Engine>(options);
    }

    // The default acceleration adds up to 1000 * 0.25 = 250 units/s in one frame, so such an agent
    // moves at full speed from its first frame. Tests about speeding up pass a small value
    // instead.
    NavAgent& MakeAgent(Vector3 position, float speed, float acceleration = 1000.0f) {
        engine::GameObject& object = engine_->scene().CreateGameObject("Agent");
        object.transform().position(position);
        NavAgent& agent = object.AddComponent<NavAgent>();
        agent.speed(speed);
        agent.acceleration(acceleration);
        return agent;
    }

    enginetest::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(NavigationTest, AnAgentTravelsAtItsSpeedOnTheGroundAndStopsOnTheDestination) {
    // Ground distance 5 at 2 units/s: 0.5 per frame, there after 10 frames.
    NavAgent& agent = MakeAgent({0, 1, 0}, 2.0f);
    // The height of 7 plays no part: the distance is taken on the ground, from 3 and 4, and the
    // agent keeps its own y of 1.
    agent.SetDestination({3, 7, 4});
    // Known as soon as the destination is set, before any frame has run.
    EXPECT_FLOAT_EQ(agent.remainingDistance(), 5.0f);

    engine_->RunFrames(4);
    // Four frames cover 2 of the 5 units, along the direction (0.6, 0.8) on the ground.
    ExpectNear(agent.transform().position(), {1.2f, 1, 1.6f}, "after 4 frames");
    ExpectNear(agent.velocity(), {1.2f, 0, 1.6f}, "velocity under way");
    EXPECT_NEAR(agent.remainingDistance(), 3.0f, 1e-4f);
    // The agent faces where it goes. The product would be 5 for a perfect match, so 4.99 allows a
    // few degrees.
    EXPECT_GT(Vector3::Dot(agent.transform().forward(), Vector3{3, 0, 4}), 4.99f);

    // Brings the total to 10 frames, exactly enough for the 5 units.
    engine_->RunFrames(6);
    ExpectNear(agent.transform().position(), {3, 1, 4}, "arrived");
    ExpectNear(agent.velocity(), Vector3::zero(), "velocity on arrival");
    EXPECT_NEAR(agent.remainingDistance(), 0.0f, 1e-4f);

    // Further frames must neither carry it past the goal nor make it jitter around it.
    engine_->RunFrames(3);
    ExpectNear(agent.transform().position(), {3, 1, 4}, "stays");
}

TEST_F(NavigationTest, AccelerationAndStoppingDistanceShapeTheMove) {
    // 4 units/s² from rest: 1 unit/s after the first frame, the full 2 from the second on.
    NavAgent& agent = MakeAgent({0, 0, 0}, 2.0f, 4.0f);
    agent.stoppingDistance(1.0f);
    agent.SetDestination({0, 0, 3});
    engine_->RunFrame();
    ExpectNear(agent.velocity(), {0, 0, 1}, "first frame");
    // The speed is raised first and then used for the step: 1 * 0.25. Moving with the old speed
    // would leave the agent at the start.
    ExpectNear(agent.transform().position(), {0, 0, 0.25f}, "first step");
    engine_->RunFrame();
    ExpectNear(agent.velocity(), {0, 0, 2}, "second frame");

    // More frames than needed. From 0.75 it goes on to 1.25 and 1.75, and the last step is cut
    // short at 2, one unit before the goal.
    engine_->RunFrames(10);
    ExpectNear(agent.transform().position(), {0, 0, 2}, "halts at the stopping distance");
    ExpectNear(agent.velocity(), Vector3::zero(), "halted");
    EXPECT_NEAR(agent.remainingDistance(), 1.0f, 1e-4f);
}

TEST_F(NavigationTest, AnAgentThatMayNotMoveStandsStillWithNoVelocity) {
    struct Case {
        std::string name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*hold)(NavAgent&);
    };
    const std::vector<Case> cases = {
        {"disabled", [](NavAgent& a) { a.enabled(false); }},
        {"stopped", [](NavAgent& a) { a.isStopped(true); }},
        {"speed 0", [](NavAgent& a) { a.speed(0.0f); }},
        {"inactive", [](NavAgent& a) { a.gameObject().SetActive(false); }},
        {"path reset", [](NavAgent& a) { a.ResetPath(); }},
    };
    // Each case makes a fresh agent at the same place; those of earlier cases stay in the scene,
    // held still.
    for (const Case& c : cases) {
        NavAgent& agent = MakeAgent({1, 0, 1}, 2.0f);
        agent.SetDestination({1, 0, 9});
        engine_->RunFrame();  // under way
        // Taken after one frame of travel, so the case shows a moving agent being stopped and not
        // one that never started.
        const Vector3 before = agent.transform().position();
        c.hold(agent);
        engine_->RunFrames(3);
        ExpectNear(agent.transform().position(), before, c.name);
        // The velocity must drop to zero too, even for an agent that is disabled or inactive and
        // could otherwise keep its last value.
        ExpectNear(agent.velocity(), Vector3::zero(), c.name);
    }
}

TEST_F(NavigationTest, AStoppedOrDisabledAgentStartsAgainFromRest) {
    NavAgent& agent = MakeAgent({0, 0, 0}, 2.0f, 4.0f);
    agent.SetDestination({0, 0, 100});
    engine_->RunFrames(3);
    ExpectNear(agent.velocity(), {0, 0, 2}, "full speed");

    agent.enabled(false);
    engine_->RunFrames(2);
    agent.enabled(true);
    engine_->RunFrame();
    // From rest one frame gives 4 * 0.25 = 1. A speed of 2 here would mean that the old velocity
    // had survived the pause.
    ExpectNear(agent.velocity(), {0, 0, 1}, "after being disabled");

    agent.isStopped(true);
    // A single stopped frame is enough to lose the speed.
    engine_->RunFrame();
    agent.isStopped(false);
    engine_->RunFrame();
    ExpectNear(agent.velocity(), {0, 0, 1}, "after being stopped");
    // Neither pause touches the destination, so the agent goes on without being told again.
    EXPECT_EQ(agent.destination(), (Vector3{0, 0, 100}));
}

TEST_F(NavigationTest, TheSetterFollowsAMovingTargetAndIgnoresADestroyedOne) {
    NavAgent& agent = MakeAgent({0, 0, 0}, 1.0f);
    engine::GameObject& prey = engine_->scene().CreateGameObject("Prey");
    prey.transform().position({0, 3, 8});
    agent.gameObject().AddComponent<engine::NavDestinationSetter>().target =
        engine::RefTo(prey.transform());
    // Started before the first frame, so a message at any point of the chase would be caught.
    engine::LogCapture log;

    engine_->RunFrame();
    // The target's position is handed over whole, height included; ignoring the height is left to
    // the agent's movement.
    EXPECT_EQ(agent.destination(), (Vector3{0, 3, 8}));
    prey.transform().position({4, 0, 8});
    engine_->RunFrame();
    EXPECT_EQ(agent.destination(), (Vector3{4, 0, 8}));

    // From here on the setter's reference has no living target. It must leave the destination
    // alone and not clear the path.
    engine::Object::Destroy(prey);
    engine_->RunFrames(2);
    EXPECT_EQ(agent.destination(), (Vector3{4, 0, 8}));
    EXPECT_TRUE(agent.hasPath());
    EXPECT_GT(agent.velocity().magnitude(), 0.0f);  // still heads for the last place seen
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(NavigationTest, TheSetterSteersTheAgentItsObjectHasNow) {
    engine::GameObject& hunter = engine_->scene().CreateGameObject("Hunter");
    engine::GameObject& prey = engine_->scene().CreateGameObject("Prey");
    prey.transform().position({0, 0, 8});
    // Added to an object without an agent on purpose: the setter must cope with that and not look
    // for one only at the start.
    hunter.AddComponent<engine::NavDestinationSetter>().target = engine::RefTo(prey.transform());
    engine_->RunFrame();  // no agent yet: nothing to steer

    NavAgent& first = hunter.AddComponent<NavAgent>();
    engine_->RunFrame();
    EXPECT_EQ(first.destination(), (Vector3{0, 0, 8})) << "an agent added later";

    engine::Object::Destroy(first);
    // The replacement arrives before another frame runs, so a setter holding on to the first agent
    // would steer the wrong one.
    NavAgent& second = hunter.AddComponent<NavAgent>();
    prey.transform().position({4, 0, 8});
    engine_->RunFrame();
    EXPECT_EQ(second.destination(), (Vector3{4, 0, 8})) << "the one that replaced it";

    // Another object's changes leave this one's answer as it was.
    engine::GameObject& other = engine_->scene().CreateGameObject("Other");
    // Adding and destroying an agent elsewhere must not make the setter lose or swap its own.
    other.AddComponent<NavAgent>();
    engine::Object::Destroy(other);
    prey.transform().position({5, 0, 8});
    engine_->RunFrame();
    EXPECT_EQ(second.destination(), (Vector3{5, 0, 8}));
}

TEST_F(NavigationTest, TemplatesSetTheAgentAndTheSettersTarget) {
    // The reference 7 points to the id of the child declared further down, so it can only be
    // resolved once the whole tree is known.
    const auto prefab = engine::Prefab::FromText(R"({"type": "Prefab", "objects": [{
        "name": "Hunter",
        "components": [
          {"type": "NavAgent", "fields": {"speed": 6, "acceleration": 20,
                                          "stoppingDistance": 1.5, "isStopped": true}},
          {"type": "NavDestinationSetter", "fields": {"target": {"ref": 7}}}],
        "children": [{"id": 7, "name": "Goal"}]}]})",
                                                 "Prefabs/Hunter.json");
    // The template itself is not part of the scene; the checks below look at the objects made from
    // it.
    engine::GameObject& hunter = engine_->scene().Instantiate(*prefab);
    const NavAgent* agent = hunter.GetComponent<NavAgent>();
    // Ends the test here if the component is missing, since the lines below go through the
    // pointer.
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed(), 6.0f);
    EXPECT_FLOAT_EQ(agent->acceleration(), 20.0f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance(), 1.5f);
    EXPECT_TRUE(agent->isStopped());
    // Compares addresses: the target must be the transform of this hunter's own child.
    EXPECT_EQ(hunter.GetComponent<engine::NavDestinationSetter>()->target.get(),
              hunter.transform().GetChild(0));
}

}  // namespace
