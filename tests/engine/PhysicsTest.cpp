// Physics: integration, forces, solid separation, trigger contacts, raycasts and determinism.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Collider.h"
#include "engine/Debug.h"
#include "engine/Physics.h"
#include "engine/Prefab.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::ForceMode;
using engine::GameObject;
using engine::Quaternion;
using engine::Rigidbody;
using engine::SphereCollider;
using engine::Vector3;

// Logs "<frame> <label>.<Event>(<other object>)".
class TriggerLog : public engine::Behaviour, public engine::ITriggerHandler {
public:
    // Not owned, and null until someone sets it. Note() dereferences it without a check, so it
    // must point at a living vector before the first callback; the fixture's Log() and the log
    // lambda in PlayScene() see to that.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // Optional hook. It runs after the line has been noted, so the Enter line is in the journal
    // even when the hook throws or destroys the other object.
    std::function<void(Collider&)> onEnter;

    void OnTriggerEnter(Collider& other) override {
        Note("Enter", other);
        if (onEnter) {
            onEnter(other);
        }
    }
    void OnTriggerStay(Collider& other) override { Note("Stay", other); }
    void OnTriggerExit(Collider& other) override { Note("Exit", other); }

private:
    void Note(const char* what, Collider& other) {
        // The frame number is read while the callback runs, so a contact found by the first
        // RunFrame() after a restart is logged with "0 ".
        journal->push_back(std::to_string(engine::Time::frameCount()) + " " + label + "." + what +
                           "(" + other.gameObject().name() + ")");
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() { Restart(); }

    // A fresh engine at frame 0.
    void Restart(double frameDelta = 0.25) {
        // The old engine is destroyed before the next one is built; assigning over it would leave
        // both alive for a moment. References to objects, bodies and colliders taken before this
        // call dangle afterwards.
        engine_.reset();
        auto options = enginetest::OptionsIn(dir_);
        // The default of 0.25 is exact in binary, which keeps the hand-computed expectations
        // short: a speed of 4 moves a body exactly one unit a frame.
        options.frameDelta = frameDelta;
        engine_ = std::make_unique<engine::Engine>(options);
        // Cleared last, so lines written while the old engine went away are dropped as well.
        journal_.clear();
    }

    engine::Scene& scene() { return engine_->scene(); }

    // Makes an object at the top of the scene and places it before it has components. The scene
    // owns it; the reference is good until the object is destroyed or the engine restarts.
    GameObject& Make(const std::string& name, Vector3 position) {
        GameObject& object = scene().CreateGameObject(name);
        object.transform().position(position);
        return object;
    }

    // Adds the component that makes an object's trigger callbacks visible. The label is a copy of
    // the name at this moment, so a later rename would not show in the journal.
    TriggerLog& Log(GameObject& object) {
        auto& log = object.AddComponent<TriggerLog>();
        log.journal = &journal_;
        log.label = object.name();
        return log;
    }

    // A static trigger box of size 2 (extents 1).
    BoxCollider& Zone(const std::string& name, Vector3 position) {
        // The zone has no Rigidbody of its own, so it makes contact only with a collider that has
        // one.
        GameObject& object = Make(name, position);
        auto& box = object.AddComponent<BoxCollider>();
        box.size({2, 2, 2});
        box.isTrigger(true);
        Log(object);
        return box;
    }

    // A kinematic ball of radius 0.5, moved by the test.
    Rigidbody& Ball(const std::string& name, Vector3 position) {
        // The radius comes from the collider's default. Being kinematic, the ball is neither
        // pushed nor carried by its velocity, so it stays exactly where position() puts it.
        GameObject& object = Make(name, position);
        object.AddComponent<SphereCollider>();
        auto& body = object.AddComponent<Rigidbody>();
        body.isKinematic(true);
        Log(object);
        return body;
    }

    // Hands over the lines gathered so far and leaves the journal empty, so each check sees only
    // what happened since the previous call.
    std::vector<std::string> Take() { return std::exchange(journal_, {}); }

    // Declared before engine_, so it is destroyed after it: the directory named in the engine's
    // options outlives the engine.
    enginetest::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::vector<std::string> journal_;
};

// Compares component by component. A NaN fails, since it is within no tolerance. Failures are
// reported from inside this helper, which is why table-driven callers set a SCOPED_TRACE.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// ---- bodies ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodiesMoveByVelocityAndGravityUnlessKinematic) {
    struct Case {
        const char* name;
        bool kinematic;
        bool gravity;
        Vector3 expectedPosition;  // after 4 steps of 0.25 s
        Vector3 expectedVelocity;
    };
    // Semi-implicit Euler: each step adds g * dt to the velocity, then moves by it.
    const float g = -9.81f;
    // Falling: after steps 1 to 4 the speed is 1, 2, 3 and 4 times g * 0.25, and each is
    // multiplied by 0.25 again to move, giving g * 0.0625 * (1 + 2 + 3 + 4) = -6.13. The kinematic
    // body keeps its velocity of 2 but does not move by it, and gravity leaves it alone.
    const Case cases[] = {
        {"dynamic", false, false, {2, 0, 0}, {2, 0, 0}},
        {"falling", false, true, {2, g * 0.0625f * 10.0f, 0}, {2, g, 0}},
        {"kinematic", true, true, {0, 0, 0}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody& body = Make(c.name, {}).AddComponent<Rigidbody>();
        body.isKinematic(c.kinematic);
        body.useGravity(c.gravity);
        body.velocity({2, 0, 0});
        engine_->RunFrames(4);
        ExpectNear(body.position(), c.expectedPosition);
        ExpectNear(body.velocity(), c.expectedVelocity);
        // All cases share one engine, so the body is destroyed and one more frame run before the
        // next case adds its own.
        engine::Object::Destroy(body.gameObject());
        engine_->RunFrame();
    }
}

TEST_F(PhysicsTest, GravityIsOffByDefaultAndSettable) {
    Rigidbody& body = Make("body", {}).AddComponent<Rigidbody>();
    EXPECT_FALSE(body.useGravity());
    // Set after the body was made, which shows that the step uses the current value: -2 * 0.25
    // gives a speed of -0.5 after one frame.
    engine::Physics::gravity({0, -2, 0});
    body.useGravity(true);
    engine_->RunFrame();
    ExpectNear(body.velocity(), {0, -0.5f, 0});
}

TEST_F(PhysicsTest, AddForceAppliesOnceInTheNextStepByMode) {
    struct Case {
        ForceMode mode;
        float expectedSpeed;  // force 4 on mass 2, step 0.25
    };
    // Mass divides Force and Impulse only, and the step length scales Force and Acceleration only.
    // With force 4, mass 2 and step 0.25 the four speeds are 0.5, 1, 2 and 4, all different, so
    // mixing up two modes would fail.
    const Case cases[] = {
        {ForceMode::Force, 4.0f / 2.0f * 0.25f},
        {ForceMode::Acceleration, 4.0f * 0.25f},
        {ForceMode::Impulse, 4.0f / 2.0f},
        {ForceMode::VelocityChange, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Rigidbody& body = Make("body", {}).AddComponent<Rigidbody>();
        body.mass(2.0f);
        body.AddForce({4, 0, 0}, c.mode);
        EXPECT_EQ(body.velocity(), Vector3::zero()) << "applied in the step, not at once";
        engine_->RunFrame();
        EXPECT_FLOAT_EQ(body.velocity().x, c.expectedSpeed);
        // The body already moves by its new velocity in the step that applies the force: for
        // Force, 0.5 * 0.25 = 0.125.
        EXPECT_FLOAT_EQ(body.position().x, c.expectedSpeed * 0.25f);
        // A second step with no new call: had the force stayed pending, the speed would have
        // doubled here.
        engine_->RunFrame();
        EXPECT_FLOAT_EQ(body.velocity().x, c.expectedSpeed) << "a force lasts one step";
        engine::Object::Destroy(body.gameObject());
        engine_->RunFrame();
    }
}

TEST_F(PhysicsTest, DynamicBodiesArePushedOutOfSolidColliders) {
    struct Case {
        const char* name;
        // Adds the collider under test with its default size, so the expected resting places
        // depend on those defaults.
        std::function<void(GameObject&)> add;
        Vector3 start;
        Vector3 velocity;
        bool gravity;
        bool obstacleIsKinematic;
        Vector3 expectedPosition;
        Vector3 expectedVelocity;
    };
    // Ground: top at y 0. Wall: a box of size (1, 2, 4) at (3, 1, 0), near face at x 2.5.
    const auto sphere = [](GameObject& o) { o.AddComponent<SphereCollider>(); };
    const auto capsule = [](GameObject& o) { o.AddComponent<CapsuleCollider>(); };
    const auto box = [](GameObject& o) { o.AddComponent<BoxCollider>(); };
    // Resting heights are half the collider's height: 0.5 for the sphere, 1 for the upright
    // capsule. Against the wall, the near face at 2.5 less a half width of 0.5 stops the centre at
    // x 2, where free flight would have reached 4 * 2 s = 8. Along z nothing is in the way, so the
    // rolling sphere does reach 8.
    const Case cases[] = {
        {"sphere rests on the ground", sphere, {0, 3, 0}, {}, true, false, {0, 0.5f, 0}, {}},
        {"upright capsule rests on the ground", capsule, {1, 3, 1}, {}, true, false, {1, 1, 1}, {}},
        // The shortest way out of the wall is back along x; the height is kept.
        {"box slides into a wall", box, {0, 1, 0}, {4, 0, 0}, false, false, {2, 1, 0}, {}},
        {"sphere rolls along a wall",
         sphere,
         {0, 1, 0},
         {4, 0, 4},
         false,
         false,
         {2, 1, 8},
         {0, 0, 4}},
        {"a kinematic wall is solid too",
         capsule,
         {0, 1, 0},
         {4, 0, 0},
         false,
         true,
         {2, 1, 0},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // At 0.02 s a speed of 4 covers 0.08 a step, and a fall of 2.5 ends at about 7, or 0.14 a
        // step, well below the thickness of 1 of ground and wall. At the default 0.25 s, speed 4
        // would cross a whole wall thickness in one step.
        Restart(1.0 / 50.0);  // coarse steps let fast bodies pass through thin colliders
        GameObject& ground = Make("ground", {0, -0.5f, 0});
        ground.AddComponent<BoxCollider>().size({40, 1, 40});
        GameObject& wall = Make("wall", {3, 1, 0});
        // The wall runs from z -20 to 20, so the sphere that ends at z 8 has it alongside all the
        // way.
        wall.AddComponent<BoxCollider>().size({1, 2, 40});
        if (c.obstacleIsKinematic) {
            // A kinematic body takes no share of the push, so the wall stays put just as it does
            // without a body.
            wall.AddComponent<Rigidbody>().isKinematic(true);
        }
        GameObject& object = Make("body", c.start);
        c.add(object);
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.useGravity(c.gravity);
        body.velocity(c.velocity);
        // Two seconds: the falls take about 0.7 s and the wall is reached after 0.5 s, which
        // leaves time to show that the bodies stay at rest.
        engine_->RunFrames(100);
        ExpectNear(body.position(), c.expectedPosition, 1e-3f);
        // Only the part of the velocity that points into the surface is lost, so z keeps its 4. On
        // the ground, gravity adds 0.196 downwards every step, so a reading of zero means the same
        // step takes it away again.
        ExpectNear(body.velocity(), c.expectedVelocity, 1e-3f);
    }
}

// Without gravity or velocity, the push is the only thing that can move the two boxes.
TEST_F(PhysicsTest, DynamicBodiesShareThePushByMass) {
    GameObject& light = Make("light", {0, 0, 0});
    light.AddComponent<BoxCollider>();
    light.AddComponent<Rigidbody>().mass(1.0f);
    // The unit boxes overlap by 0.5 along x but by a full 1 along y and z, so x is the shortest
    // way out.
    GameObject& heavy = Make("heavy", {0.5f, 0, 0});
    heavy.AddComponent<BoxCollider>();
    heavy.AddComponent<Rigidbody>().mass(3.0f);
    engine_->RunFrame();
    // Overlap 0.5 along x: the light one takes three quarters of it.
    ExpectNear(light.transform().position(), {-0.375f, 0, 0});
    // The shares go by the other body's mass: 0.5 * 3/4 = 0.375 for the light box and 0.5 * 1/4 =
    // 0.125 for the heavy one. The centres end exactly 1 apart, so a single step removes the whole
    // overlap.
    ExpectNear(heavy.transform().position(), {0.625f, 0, 0});
}

// ---- colliders ------------------------------------------------------------------------------

TEST_F(PhysicsTest, ColliderBoundsFollowTheWorldTransform) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> add;
        Vector3 scale;
        Quaternion rotation;
        engine::Bounds expected;  // object at (1, 2, 3)
    };
    const Case cases[] = {
        {"box with centre",
         [](GameObject& o) {
             // The centre is an offset in the object's own space; unscaled and unturned it simply
             // adds to (1, 2, 3), giving x 2.
             o.AddComponent<BoxCollider>().center({1, 0, 0});
         },
         {1, 1, 1},
         Quaternion::identity(),
         {{2, 2, 3}, {0.5f, 0.5f, 0.5f}}},
        {"box scaled and turned",
         [](GameObject& o) {
             // Scale comes before rotation: 2 * 2 = 4 long along the object's x, which the turn of
             // 90 degrees about y lays along the world's z, so the extent of 2 appears there.
             o.AddComponent<BoxCollider>().size({2, 1, 1});
         },
         {2, 1, 1},
         Quaternion::Euler(0, 90, 0),
         {{1, 2, 3}, {0.5f, 0.5f, 2.0f}}},
        {"sphere takes the largest scale",
         [](GameObject& o) { o.AddComponent<SphereCollider>().radius(0.5f); },
         {1, 3, 2},
         Quaternion::identity(),
         {{1, 2, 3}, {1.5f, 1.5f, 1.5f}}},
        {"capsule along x",
         [](GameObject& o) {
             auto& capsule = o.AddComponent<CapsuleCollider>();
             // Direction 0 is the x axis. The height of 4 includes both round caps, so the extent
             // along x is 2 and not 2 plus the radius.
             capsule.direction(0);
             capsule.height(4);
         },
         {1, 1, 1},
         Quaternion::identity(),
         {{1, 2, 3}, {2.0f, 0.5f, 0.5f}}},
        {"capsule shorter than its width is a sphere",
         [](GameObject& o) { o.AddComponent<CapsuleCollider>().height(0.2f); },
         {1, 1, 1},
         Quaternion::identity(),
         {{1, 2, 3}, {0.5f, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = Make(c.name, {1, 2, 3});
        object.transform().localScale(c.scale);
        object.transform().rotation(c.rotation);
        c.add(object);
        // No frame has run since the transform and the collider were set, so bounds() has to be
        // right straight away and not only after a step.
        const engine::Bounds bounds = object.GetComponent<Collider>()->bounds();
        ExpectNear(bounds.center, c.expected.center);
        ExpectNear(bounds.extents, c.expected.extents);
    }
}

// ---- triggers -------------------------------------------------------------------------------

TEST_F(PhysicsTest, MovingBodyEntersStaysAndExitsATriggerFrameByFrame) {
    // The zone is made before the ball, so in each frame its line comes first.
    GameObject& zoneObject = Zone("zone", {0, 0, 0}).gameObject();
    GameObject& ballObject = Make("ball", {-3.2f, 0, 0});
    ballObject.tag("Player");
    ballObject.AddComponent<SphereCollider>();
    // A dynamic body, moved by the step itself. The zone is a trigger and pushes nothing, so the
    // ball crosses it at constant speed.
    ballObject.AddComponent<Rigidbody>().velocity({4, 0, 0});  // one unit a frame
    Log(ballObject);
    std::string seenTag;
    // The lambda refers to a local of the test, which is fine because it is called only inside
    // RunFrames() below.
    zoneObject.GetComponent<TriggerLog>()->onEnter = [&](Collider& other) {
        seenTag = other.gameObject().tag();
        EXPECT_TRUE(other.CompareTag("Player"));
    };

    // Centres -2.2, -1.2, -0.2, 0.8, 1.8: touching while within 1.5 of the zone's centre.
    engine_->RunFrames(6);
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "1 zone.Enter(ball)",
                          "1 ball.Enter(zone)",  //
                          "2 zone.Stay(ball)",
                          "2 ball.Stay(zone)",  //
                          "3 zone.Stay(ball)",
                          "3 ball.Stay(zone)",  //
                          "4 zone.Exit(ball)",
                          "4 ball.Exit(zone)",
                      }));
    EXPECT_EQ(seenTag, "Player");
}

TEST_F(PhysicsTest, TriggersNeedABodyOnOneSideAndATriggerOnOne) {
    struct Case {
        const char* name;
        bool zoneIsTrigger;
        bool ballHasBody;
        bool zoneHasBody;
        bool expectContact;
    };
    // A contact needs at least one trigger and at least one body in the pair, on the same side or
    // on opposite sides. The second case has both on the zone; the last two lack one of them each.
    const Case cases[] = {
        {"trigger and body", true, true, false, true},
        {"trigger on a body", true, false, true, true},
        {"no body", true, false, false, false},
        {"no trigger", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider& zone = Zone("zone", {0, 0, 0});
        zone.isTrigger(c.zoneIsTrigger);
        if (c.zoneHasBody) {
            zone.gameObject().AddComponent<Rigidbody>().isKinematic(true);
        }
        // Made without a TriggerLog, so the only lines to expect are the zone's.
        GameObject& ball = Make("ball", {0, 0, 0});
        ball.AddComponent<SphereCollider>();
        if (c.ballHasBody) {
            ball.AddComponent<Rigidbody>().isKinematic(true);
        }
        engine_->RunFrame();
        EXPECT_EQ(!Take().empty(), c.expectContact);
        engine::Object::Destroy(zone.gameObject());
        engine::Object::Destroy(ball);
        // Runs the destruction through a frame, and the Take() after it drops whatever that frame
        // logged, so the next case starts with an empty journal.
        engine_->RunFrame();
        Take();
    }
}

// Outer covers x -1 to 1 and inner 0.5 to 2.5; the ball at 1 covers 0.5 to 1.5 and so meets both.
TEST_F(PhysicsTest, OverlappingZonesGiveAnEnterEachAndLeavingOneExitsOnlyIt) {
    Zone("outer", {0, 0, 0});
    Zone("inner", {1.5f, 0, 0});
    Rigidbody& ball = Ball("ball", {1, 0, 0});
    engine_->RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "0 outer.Enter(ball)",
                          "0 ball.Enter(outer)",  //
                          "0 inner.Enter(ball)",
                          "0 ball.Enter(inner)",
                      }));
    // The ball now begins at 3 - 0.5 = 2.5, exactly where inner ends. The Stay expected below
    // shows that touching without depth counts as contact.
    ball.position({3, 0, 0});
    engine_->RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "1 outer.Exit(ball)",
                          "1 ball.Exit(outer)",  //
                          "1 inner.Stay(ball)",
                          "1 ball.Stay(inner)",
                      }));
}

// Contacts are found among many colliders without testing every pair: a long zone made
// last, whose far end lies past balls that start after it, and a zone turned on its side,
// still meet every ball they touch, and only those.
TEST_F(PhysicsTest, ContactsAmongManyCollidersAreAllFound) {
    // Balls stand at x 0, 3, 6 up to 33. With the radius of 0.5, ball 0 ends at 0.5 and ball 10
    // begins at 29.5, so both clearly miss the strip.
    for (int i = 0; i < 12; ++i)
        Ball("ball" + std::to_string(i), {static_cast<float>(i * 3), 0, 0});
    BoxCollider& strip = Zone("strip", {15, 0, 0});
    strip.size({24, 2, 2});  // x 3 .. 27: balls 1 to 9
    BoxCollider& turned = Zone("turned", {0, 0, 6});
    turned.size({2, 2, 14});  // rotated to lie along x: -7 .. 7 at z 6
    // The turn decides the result: unrotated, the zone would cover x -1 to 1 and z -1 to 13,
    // touching ball 0 and missing offside at x 3. Turned, it covers z 5 to 7 and meets offside
    // alone.
    turned.transform().rotation(engine::Quaternion::Euler(0, 90, 0));
    Ball("offside", {3, 0, 6});
    engine_->RunFrame();
    std::vector<std::string> heard;
    // Keeps only the zones' own Enter lines and cuts off the leading "0 ". The balls' matching
    // lines are ignored here.
    for (const std::string& line : Take())
        if (line.rfind("0 strip.Enter", 0) == 0 || line.rfind("0 turned.Enter", 0) == 0)
            heard.push_back(line.substr(2));
    std::vector<std::string> expected;
    for (int i = 1; i <= 9; ++i)
        expected.push_back("strip.Enter(ball" + std::to_string(i) + ")");
    expected.push_back("turned.Enter(offside)");
    // Both lists are sorted because only the set of contacts matters in this test; the order of
    // callbacks is checked by the random-field test.
    std::sort(heard.begin(), heard.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(heard, expected);
}

// The broad phase against every pair tested exactly: on random fields of balls, zones of
// all sizes and turns (one far larger than the rest, some long and thin) and trigger balls,
// moved frame by frame, the callbacks and their order are those of the brute force, which
// orders contacts by the pair's creation and calls the one made first first. In the broken
// fields some colliders go to NaN, infinite or overflowing places now and then: they take part
// in nothing (one warning each time they go), and the rest is still found exactly.
TEST_F(PhysicsTest, ContactsAndTheirOrderEqualTestingEveryPairOnRandomFields) {
    struct Case {
        unsigned seed;
        float spread;  // half the side of the field
        bool broken;
    };
    // A small spread packs the field densely and a large one leaves it mostly empty, so the broad
    // phase meets both extremes.
    const Case cases[] = {{1, 40, false},   {2, 40, false},   {3, 120, false},
                          {7, 8, false},    {42, 300, false}, {1234, 20, false},
                          {5, 40, true},    {8, 8, true},     {99, 300, true}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed) + (c.broken ? " broken" : ""));
        Restart();
        engine::LogCapture log;
        std::mt19937 random(c.seed);
        // The numbers depend only on the seed and the order of calls. The calls inside braces are
        // evaluated from left to right, so a failing seed gives the same field again in the same
        // build.
        const auto uniform = [&random](float low, float high) {
            return std::uniform_real_distribution<float>(low, high)(random);
        };
        std::vector<Collider*> colliders;
        std::vector<Rigidbody*> balls;
        // Balls take indices 0 to 79 in colliders. Every fourth is a trigger, so balls also meet
        // each other; two solid balls make no contact and, being kinematic, do not push each
        // other.
        for (int i = 0; i < 80; ++i) {
            Rigidbody& ball =
                Ball("b" + std::to_string(i),
                     {uniform(-c.spread, c.spread), uniform(-1, 1), uniform(-c.spread, c.spread)});
            auto& sphere = *ball.gameObject().GetComponent<SphereCollider>();
            sphere.radius(uniform(0.2f, 1.5f));
            sphere.isTrigger(i % 4 == 0);
            balls.push_back(&ball);
            colliders.push_back(&sphere);
        }
        // Zones take indices 80 to 109. They have no bodies, so overlapping zones never form a
        // contact with each other.
        for (int i = 0; i < 30; ++i) {
            BoxCollider& zone = Zone("z" + std::to_string(i), {uniform(-c.spread, c.spread), 0,
                                                               uniform(-c.spread, c.spread)});
            if (i == 0)
                zone.size({4 * c.spread, 2, 4 * c.spread});
            else if (i < 4)
                zone.size({uniform(20, 80), 1, uniform(0.5f, 2)});
            else
                zone.size({uniform(0.5f, 6), uniform(0.5f, 3), uniform(0.5f, 6)});
            zone.transform().rotation(Quaternion::Euler(0, uniform(0, 180), 0));
            colliders.push_back(&zone);
        }
        // Indices 110 to 114. The capsules have no body either, so they can meet only balls; i % 3
        // lays them along x, y and z in turn.
        for (int i = 0; i < 5; ++i) {
            GameObject& object = Make("c" + std::to_string(i), {uniform(-c.spread, c.spread), 0,
                                                                uniform(-c.spread, c.spread)});
            auto& capsule = object.AddComponent<CapsuleCollider>();
            capsule.isTrigger(true);
            capsule.radius(uniform(0.3f, 2));
            capsule.height(uniform(1, 12));
            capsule.direction(i % 3);
            Log(object);
            colliders.push_back(&capsule);
        }
        // The finite place of each ball, kept apart from its actual position so that a ball sent
        // to NaN or infinity has somewhere to return to.
        std::vector<Vector3> places;
        for (Rigidbody* ball : balls)
            places.push_back(ball->position());
        // Each breakable collider is put out of finite reach, or back, by set(broken); they are
        // listed in add order, as the warnings come.
        struct Breakable {
            // Position in colliders, which also indexes the broken flags. For the first five
            // entries it equals the ball's number.
            std::size_t index;
            std::function<void(bool)> set;
        };
        std::vector<Breakable> breakables;
        if (c.broken) {
            const Vector3 badPlaces[] = {{nan, 0, 0}, {0, nan, 0}, {0, 0, nan}, {inf, 0, 0},
                                         {0, 0, -inf}};
            // k and the bad place are captured by value because they change with the loop. places
            // is captured by reference, so a ball comes back to where its walk has got to by then
            // and not to its starting point.
            for (std::size_t k = 0; k < 5; ++k)
                breakables.push_back({k, [&, k, bad = badPlaces[k]](bool broken) {
                                          balls[k]->position(broken ? bad : places[k]);
                                      }});
            // Index 85 is zone z5, since the 80 balls come first; the cast to BoxCollider relies
            // on that order of creation.
            auto& zone = static_cast<BoxCollider&>(*colliders[85]);
            breakables.push_back({85, [&zone, size = zone.size(), inf](bool broken) {
                                      zone.size(broken ? Vector3{inf, 1, 1} : size);
                                  }});
            // Finite but huge: at 3e38 its far side overflows.
            BoxCollider& huge = Zone("huge", {0, 0, 0});
            // At the origin it reaches 5e37 each way, which is finite and covers the whole field.
            // Moved to 3e38, its far side would be 3.5e38, above the largest float of about
            // 3.4e38.
            huge.size({1e38f, 2, 1e38f});
            colliders.push_back(&huge);
            breakables.push_back({colliders.size() - 1, [&huge](bool broken) {
                                      huge.transform().position(broken ? Vector3{3e38f, 0, 3e38f}
                                                                       : Vector3{0, 0, 0});
                                  }});
        }
        std::vector<bool> broken(colliders.size(), false);
        // Creation order is list order here, so a pair's key is its two list indices.
        std::vector<std::pair<std::size_t, std::size_t>> before;
        std::size_t contacts = 0;
        for (int frame = 0; frame < 6; ++frame) {
            std::vector<std::string> expectedWarnings;
            for (std::size_t m = 0; m < breakables.size(); ++m) {
                const std::size_t index = breakables[m].index;
                // Each collider is finite for two frames and broken for two, shifted by one frame
                // from the next in the list. Number 0 is broken in frames 2 and 3, number 1 in 1
                // and 2, and number 2 in 0, 1, 4 and 5, so some go out while others come back.
                const bool now = (static_cast<std::size_t>(frame) + m) % 4 >= 2;
                // A warning is due only on the change from finite to broken, so the old flag must
                // be read before it is overwritten below.
                if (now && !broken[index])
                    expectedWarnings.push_back(colliders[index]->gameObject().name());
                broken[index] = now;
                // Called every frame and not only on a change: the walk at the end of the loop
                // moves every ball to a finite place, so one that stays broken has to be sent away
                // again.
                breakables[m].set(now);
            }
            // The reference answer, worked out before the frame runs. That is valid because every
            // body here is kinematic, so the step sees the same shapes. The nested loops with j >
            // i yield the pairs already sorted, as the binary searches below need.
            std::vector<std::pair<std::size_t, std::size_t>> now;
            for (std::size_t i = 0; i < colliders.size(); ++i) {
                for (std::size_t j = i + 1; j < colliders.size(); ++j) {
                    Collider& a = *colliders[i];
                    Collider& b = *colliders[j];
                    // The complete contact rule: both sides finite, at least one trigger, at least
                    // one body, and an exact overlap of the two shapes.
                    if (!broken[i] && !broken[j] && (a.isTrigger() || b.isTrigger()) &&
                        (a.attachedRigidbody() != nullptr || b.attachedRigidbody() != nullptr) &&
                        engine::Overlap(a.shape(), b.shape()))
                        now.emplace_back(i, j);
                }
            }
            std::vector<std::string> expected;
            // Each event is heard on both sides, first by the collider made earlier. For balls b0
            // and b1 an Enter gives "b0.Enter(b1)" and then "b1.Enter(b0)".
            const auto note = [&](std::pair<std::size_t, std::size_t> pair, const char* event) {
                const std::string first = colliders[pair.first]->gameObject().name();
                const std::string second = colliders[pair.second]->gameObject().name();
                expected.push_back(first + "." + event + "(" + second + ")");
                expected.push_back(second + "." + event + "(" + first + ")");
            };
            // The union of old and new contacts, sorted and without duplicates, so each pair gives
            // exactly one event and Enter, Stay and Exit come mixed in pair order, not grouped by
            // kind.
            std::vector<std::pair<std::size_t, std::size_t>> all = before;
            all.insert(all.end(), now.begin(), now.end());
            std::sort(all.begin(), all.end());
            all.erase(std::unique(all.begin(), all.end()), all.end());
            for (const auto& pair : all) {
                const bool was = std::binary_search(before.begin(), before.end(), pair);
                const bool is = std::binary_search(now.begin(), now.end(), pair);
                note(pair, was && is ? "Stay" : is ? "Enter" : "Exit");
            }
            // Drops earlier messages, so the warnings counted below come from this frame alone.
            log.Clear();
            engine_->RunFrame();
            std::vector<std::string> heard;
            // Cuts the frame number off each line, since the expected lines are built without one.
            for (const std::string& line : Take())
                heard.push_back(line.substr(line.find(' ') + 1));
            // Stops at the first wrong frame: later frames build on its contacts and would only
            // repeat the error. The assertion on the count of warnings also keeps the loop after
            // it within expectedWarnings.
            ASSERT_EQ(heard, expected) << "frame " << frame;
            const std::vector<std::string> warnings = log.messages(engine::LogType::Warning);
            ASSERT_EQ(warnings.size(), expectedWarnings.size()) << "frame " << frame;
            for (std::size_t k = 0; k < warnings.size(); ++k)
                EXPECT_NE(warnings[k].find("'" + expectedWarnings[k] + "'"), std::string::npos)
                    << warnings[k];
            contacts += now.size();
            before = now;
            // The walk takes effect in the next frame. Steps of up to 3 along x and z make
            // contacts begin and end, while places itself stays finite even for balls that are
            // currently broken.
            for (std::size_t k = 0; k < balls.size(); ++k) {
                places[k] += Vector3{uniform(-3, 3), 0, uniform(-3, 3)};
                balls[k]->position(places[k]);
            }
        }
        // Guards against a field where nothing touches, in which two empty lists would agree and
        // prove nothing. The sum runs over all six frames.
        EXPECT_GT(contacts, 30u);  // the field is not empty of contacts
    }
}

TEST_F(PhysicsTest, DisablingDeactivatingOrDestroyingEndsTheContact) {
    struct Case {
        const char* name;
        // Runs between frame 0, which makes the contact, and frame 1, whose lines must equal
        // expected.
        std::function<void(BoxCollider&)> end;
        std::vector<std::string> expected;  // in the frame after
    };
    const Case cases[] = {
        {"collider disabled",
         [](BoxCollider& zone) { zone.enabled(false); },
         {"1 zone.Exit(ball)", "1 ball.Exit(zone)"}},
        // The inactive object's own behaviours hear nothing.
        {"object deactivated",
         [](BoxCollider& zone) { zone.gameObject().SetActive(false); },
         {"1 ball.Exit(zone)"}},
        // Destruction ends contacts silently on both sides.
        {"object destroyed",
         [](BoxCollider& zone) { engine::Object::Destroy(zone.gameObject()); },
         {}},
        {"collider destroyed", [](BoxCollider& zone) { engine::Object::Destroy(zone); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        BoxCollider& zone = Zone("zone", {0, 0, 0});
        Rigidbody& ball = Ball("ball", {0, 0, 0});
        engine_->RunFrame();
        ASSERT_EQ(Take().size(), 2u);
        c.end(zone);
        engine_->RunFrame();
        EXPECT_EQ(Take(), c.expected);
        // Still well inside the space of the zone. A contact left over from before would show up
        // here as a Stay or an Exit.
        ball.position({0.1f, 0, 0});
        engine_->RunFrame();
        EXPECT_EQ(Take(), std::vector<std::string>{});
    }
}

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
    BoxCollider& zone = Zone("zone", {0, 0, 0});
    Ball("ball", {0, 0, 0});
    engine_->RunFrame();
    // The Exit falls in frame 1 and is thrown away by Take(). The new contact in frame 2 then has
    // to be an Enter, not a Stay, though neither object has moved.
    zone.enabled(false);
    engine_->RunFrame();
    Take();
    zone.enabled(true);
    engine_->RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"2 zone.Enter(ball)", "2 ball.Enter(zone)"}));
}

// A collider whose bounds stop being finite ends its contacts as if switched off, with one
// warning naming its object; it warns again only after it was finite in between.
TEST_F(PhysicsTest, ColliderWithoutFiniteBoundsLeavesItsContactsAndWarnsOncePerLoss) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> breakIt;
    };
    // In the last case both values are finite floats, but 1e38 + 3e38 = 4e38 exceeds the float
    // range, so only the computed bounds become infinite.
    const Case cases[] = {
        {"NaN place", [nan](Rigidbody& ball) { ball.position({nan, 0, 0}); }},
        {"infinite place", [inf](Rigidbody& ball) { ball.position({0, 0, -inf}); }},
        {"finite values that overflow",
         [](Rigidbody& ball) {
             ball.position({1e38f, 0, 0});
             ball.GetComponent<SphereCollider>()->radius(3e38f);
         }},
    };
    // Restores both position and radius, so the same function undoes every case.
    const auto mend = [](Rigidbody& ball) {
        ball.position({0, 0, 0});
        ball.GetComponent<SphereCollider>()->radius(0.5f);
    };
    // Each case plays five frames: enter, exit, nothing, enter, exit. The silent third frame, with
    // the ball still broken, must add no warning either, so two losses give two warnings in all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        engine::LogCapture log;
        Zone("zone", {0, 0, 0});
        Rigidbody& ball = Ball("ball", {0, 0, 0});
        engine_->RunFrame();
        EXPECT_EQ(Take(), (std::vector<std::string>{"0 zone.Enter(ball)", "0 ball.Enter(zone)"}));
        c.breakIt(ball);
        engine_->RunFrame();
        EXPECT_EQ(Take(), (std::vector<std::string>{"1 zone.Exit(ball)", "1 ball.Exit(zone)"}));
        engine_->RunFrame();
        EXPECT_EQ(Take(), std::vector<std::string>{});
        mend(ball);
        engine_->RunFrame();
        EXPECT_EQ(Take(), (std::vector<std::string>{"3 zone.Enter(ball)", "3 ball.Enter(zone)"}));
        c.breakIt(ball);
        engine_->RunFrame();
        EXPECT_EQ(Take(), (std::vector<std::string>{"4 zone.Exit(ball)", "4 ball.Exit(zone)"}));
        const std::vector<std::string> warnings = log.messages(engine::LogType::Warning);
        ASSERT_EQ(warnings.size(), 2u);
        for (const std::string& warning : warnings)
            EXPECT_NE(warning.find("'ball'"), std::string::npos) << warning;
    }
}

TEST_F(PhysicsTest, SolidColliderWithoutFiniteBoundsPushesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        bool dynamic;  // the broken block has a dynamic body of its own
    };
    // With a finite place the block of size 4 would bury the ball and push it out. The dynamic
    // variant matters because a push between two dynamic bodies is shared and so takes another
    // path to the ball.
    for (const Case& c : {Case{"static block", false}, Case{"dynamic block", true}}) {
        SCOPED_TRACE(c.name);
        Restart();
        GameObject& ballObject = Make("ball", {0, 0, 0});
        ballObject.AddComponent<SphereCollider>();
        Rigidbody& ball = ballObject.AddComponent<Rigidbody>();
        GameObject& block = Make("block", {nan, 0, 0});
        block.AddComponent<BoxCollider>().size({4, 4, 4});
        if (c.dynamic)
            block.AddComponent<Rigidbody>();
        engine_->RunFrames(2);
        // Exact comparison is intended: even a tiny push would fail, and so would a NaN passed on
        // from the block, as NaN equals nothing.
        EXPECT_EQ(ball.position(), Vector3::zero());
        EXPECT_EQ(ball.velocity(), Vector3::zero());
    }
}

// The push of each pair depends on the ones before it: a collider switched off and on again
// takes its add-order place, whatever the order it came back in.
TEST_F(PhysicsTest, CollidersSwitchedOnAgainKeepTheirAddOrderPlace) {
    for (const bool toggled : {false, true}) {
        SCOPED_TRACE(toggled ? "switched off, then on in reverse order" : "never switched");
        Restart();
        GameObject& ballObject = Make("ball", {0, 0, 0});
        ballObject.AddComponent<SphereCollider>();
        Rigidbody& ball = ballObject.AddComponent<Rigidbody>();
        // Kept kinematic while the boxes are set up, so that nothing moves it before the one step
        // that counts.
        ball.isKinematic(true);
        // Right overlaps the ball by 0.1, left by 0.3: right, then left leaves it at 0.3;
        // the other way round at -0.1.
        GameObject& right = Make("right", {0.9f, 0, 0});
        // Its near face is at 0.4 and the ball ends at 0.5. Pushed first, the ball goes to -0.1,
        // which deepens the overlap with the left box from 0.3 to 0.4 and sends it on to 0.3.
        auto& rightBox = right.AddComponent<BoxCollider>();
        GameObject& left = Make("left", {-0.7f, 0, 0});
        auto& leftBox = left.AddComponent<BoxCollider>();
        if (toggled) {
            rightBox.enabled(false);
            leftBox.enabled(false);
            // A step with both boxes off. Without it the switching off and on would happen between
            // two steps, and the boxes would not have been absent from one.
            engine_->RunFrame();
            // The left box comes back first, against the order of adding. Were the order of return
            // used, the ball would be pushed to 0.3 and then by 0.4 back to -0.1.
            leftBox.enabled(true);
            rightBox.enabled(true);
        }
        ball.isKinematic(false);
        engine_->RunFrame();
        EXPECT_NEAR(ball.position().x, 0.3f, 1e-5f);
    }
}

// Bodies that would do nothing (kinematic, nothing pending) are left out of the step until
// that changes; what they do when they come back is as if they had been stepped all along.
TEST_F(PhysicsTest, KinematicBodiesLeftOutOfTheStepComeBackWhenTheyHaveWork) {
    struct Case {
        const char* name;
        bool startInactive;
        bool pushWhileKinematic;  // a velocity change of 4 while kinematic
        float expectedSpeed;      // velocity 2 before
    };
    // A kept push gives 2 + 4 = 6 and a cleared one leaves 2. The second and third cases differ
    // only in whether a step saw the body between the push and the change to dynamic.
    const Case cases[] = {
        {"made dynamic", false, false, 2},
        // The step clears a kinematic body's forces.
        {"pushed while kinematic, then made dynamic", false, true, 2},
        // An inactive body is not stepped, so it keeps them.
        {"pushed while inactive", true, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        GameObject& object = Make("body", {0, 0, 0});
        Rigidbody& body = object.AddComponent<Rigidbody>();
        body.isKinematic(true);
        body.velocity({2, 0, 0});
        object.SetActive(!c.startInactive);
        // Two frames with nothing pending, so the body is already left out of the step when the
        // push arrives.
        engine_->RunFrames(2);
        if (c.pushWhileKinematic)
            body.AddForce({4, 0, 0}, ForceMode::VelocityChange);
        engine_->RunFrame();
        // After three frames with a velocity of 2 the body has not moved: a kinematic or inactive
        // body keeps its velocity but is not carried by it.
        EXPECT_EQ(body.position(), Vector3::zero());
        object.SetActive(true);
        body.isKinematic(false);
        engine_->RunFrame();
        EXPECT_FLOAT_EQ(body.velocity().x, c.expectedSpeed);
        // One step only, with no catching up on the frames spent kinematic: 2 * 0.25 = 0.5, or 6 *
        // 0.25 = 1.5 with the kept push.
        EXPECT_FLOAT_EQ(body.position().x, c.expectedSpeed * 0.25f);
    }
}

// Switched on (or pushed) and destroyed before the next step: freed with nothing left behind.
TEST_F(PhysicsTest, CollidersAndBodiesDestroyedWhileWaitingToRejoinAreDropped) {
    BoxCollider& zone = Zone("zone", {0, 0, 0});
    Rigidbody& ball = Ball("ball", {3, 0, 0});
    Rigidbody& other = Ball("other", {0, 0, 0});
    // Switched off before any frame has run, so the zone never meets other, which stands inside
    // it, and the journal must stay empty to the end.
    zone.enabled(false);
    engine_->RunFrame();
    zone.enabled(true);
    // Gives the idle kinematic ball pending work just before it is destroyed, as enabling does for
    // the zone.
    ball.AddForce({1, 0, 0}, ForceMode::VelocityChange);
    // Destroys only the collider. The zone's object and its TriggerLog live on and would report
    // any contact still made with it.
    engine::Object::Destroy(zone);
    engine::Object::Destroy(ball.gameObject());
    engine_->RunFrames(2);
    // Moves a living ball within the former zone, so a leftover of the collider would produce an
    // Enter.
    other.position({0.1f, 0, 0});
    engine_->RunFrame();
    EXPECT_EQ(Take(), std::vector<std::string>{});
}

// Makes another of its kind, with a collider and a body, whenever it is destroyed.
class Respawner : public engine::Behaviour {
protected:
    // Runs during the destruction of its own object and adds to the same scene. The new object
    // carries a Respawner too, so destroying what exists can never empty the scene by itself.
    void OnDestroy() override {
        GameObject& next = gameObject().scene().CreateGameObject("again");
        next.AddComponent<SphereCollider>();
        next.AddComponent<Rigidbody>();
        next.AddComponent<Respawner>();
    }
};

// Teardown gives OnDestroy a few rounds and then frees what is left regardless: the world
// must not keep those colliders and bodies.
TEST_F(PhysicsTest, CollidersMadeWhileTheEngineGoesAwayAreForgotten) {
    GameObject& first = Make("first", {0, 0, 0});
    first.AddComponent<SphereCollider>();
    first.AddComponent<Rigidbody>();
    first.AddComponent<Respawner>();
    engine_->RunFrame();
    // Nothing is asserted; the test passes when the teardown finishes without a crash. The frame
    // before it makes sure the first collider and body have taken part in a step.
    engine_.reset();
}

TEST_F(PhysicsTest, TriggerCallbackThatDestroysTheOtherSideStopsItsCallbacks) {
    // A coin picked up on enter: the coin's own behaviours hear nothing more.
    Zone("coin", {0, 0, 0}).gameObject().GetComponent<TriggerLog>()->onEnter = [](Collider& other) {
        (void)other;
    };
    Rigidbody& ball = Ball("player", {0, 0, 0});
    // The coin was made first, so its own Enter has already been delivered when this hook destroys
    // it. The second frame then shows that neither side gets a Stay or an Exit.
    ball.GetComponent<TriggerLog>()->onEnter = [](Collider& other) {
        engine::Object::Destroy(other.gameObject());
    };
    engine_->RunFrames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"0 coin.Enter(player)", "0 player.Enter(coin)"}));
}

TEST_F(PhysicsTest, ATriggerCallbackThatThrowsIsLoggedAndTheOthersStillRun) {
    engine::LogCapture log;
    // The zone is called first, so its exception comes before the ball's callback. Its line is
    // still in the journal because the hook runs after the note, and the message of the exception
    // ends up in the captured log.
    Zone("zone", {0, 0, 0}).gameObject().GetComponent<TriggerLog>()->onEnter = [](Collider&) {
        throw std::runtime_error("zone broke");
    };
    Ball("ball", {0, 0, 0});
    engine_->RunFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"0 zone.Enter(ball)", "0 ball.Enter(zone)"}));
    EXPECT_EQ(log.messages(engine::LogType::Exception), std::vector<std::string>{"zone broke"});
}

TEST_F(PhysicsTest, ChildColliderReportsToItsBodysObjectToo) {
    Zone("zone", {0, 0, 0});
    GameObject& player = Make("player", {5, 0, 0});
    // The body sits on the parent and the collider only on the child, so the contact counts
    // through the attached body.
    player.AddComponent<Rigidbody>().isKinematic(true);
    Log(player);
    GameObject& feet = scene().CreateGameObject("feet", &player.transform());
    feet.AddComponent<SphereCollider>();
    Log(feet);
    // Moving the parent carries feet into the zone along with it.
    player.transform().position({0, 0, 0});
    engine_->RunFrame();
    // The zone hears the collider's object, feet, and not the object that holds the body. On the
    // other side feet is called first and then player, each with the zone as the other.
    EXPECT_EQ(Take(), (std::vector<std::string>{"0 zone.Enter(feet)", "0 feet.Enter(zone)",
                                                "0 player.Enter(zone)"}));
}

// ---- raycasts -------------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastFindsTheNearestCollider) {
    // Along z the sphere covers 2.5 to 3.5, the box 5 to 7 and the capsule 9.5 to 10.5. The box is
    // turned about z, which leaves its front and back faces flat across the rays.
    GameObject& sphere = Make("sphere", {0, 0, 3});
    sphere.AddComponent<SphereCollider>();
    GameObject& box = Make("box", {0, 0, 6});
    box.AddComponent<BoxCollider>().size({2, 2, 2});
    box.transform().rotation(Quaternion::Euler(0, 0, 45));
    GameObject& capsule = Make("capsule", {0, 0, 10});
    capsule.AddComponent<CapsuleCollider>();
    // The only object given a layer here, so a mask without bit 3 removes the capsule and nothing
    // else.
    capsule.layer(3);
    GameObject& trigger = Make("trigger", {0, 5, 3});
    trigger.AddComponent<BoxCollider>().isTrigger(true);

    struct Case {
        const char* name;
        engine::Ray ray;
        float maxDistance;
        engine::LayerMask mask;
        bool hitTriggers;
        const char* expectedName;  // nullptr: no hit
        float expectedDistance;
        Vector3 expectedNormal;
    };
    const engine::LayerMask all{-1};
    const float far = 100.0f;
    // Distances run from the origin to the first surface: the capsule's side from z 20 is 20 -
    // 10.5 = 9.5, its lower cap from y -5 is 4, and the box behind the masked capsule is 20 - 7 =
    // 13. A ray that starts inside the sphere does not report it and goes on to the box, 5 - 3 =
    // 2.
    const Case cases[] = {
        {"nearest of three", {{0, 0, 0}, {0, 0, 1}}, far, all, true, "sphere", 2.5f, {0, 0, -1}},
        {"too short", {{0, 0, 0}, {0, 0, 1}}, 2.0f, all, true, nullptr, 0, {}},
        {"box behind", {{0, 0, 4}, {0, 0, 1}}, far, all, true, "box", 1.0f, {0, 0, -1}},
        {"capsule side", {{0, 0.5f, 20}, {0, 0, -1}}, far, all, true, "capsule", 9.5f, {0, 0, 1}},
        {"capsule cap", {{0, -5, 10}, {0, 1, 0}}, far, all, true, "capsule", 4.0f, {0, -1, 0}},
        {"masked out",
         {{0, 0.5f, 20}, {0, 0, -1}},
         far,
         {~(1 << 3)},
         true,
         "box",
         14.0f - 1.0f,
         {0, 0, 1}},
        {"trigger hit", {{0, 10, 3}, {0, -1, 0}}, far, all, true, "trigger", 4.5f, {0, 1, 0}},
        {"trigger ignored", {{0, 10, 3}, {0, -1, 0}}, far, all, false, "sphere", 9.5f, {0, 1, 0}},
        {"from inside the sphere", {{0, 0, 3}, {0, 0, 1}}, far, all, true, "box", 2.0f, {0, 0, -1}},
        {"miss", {{5, 0, 0}, {0, 0, 1}}, far, all, true, nullptr, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RaycastHit hit;
        // A marker that no hit could produce, so a miss that wrote to the result would be noticed.
        hit.distance = -1.0f;
        // No frame has run since the colliders were added, so a raycast must find them without
        // waiting for a step.
        const bool found =
            engine::Physics::Raycast(c.ray, hit, c.maxDistance, c.mask, c.hitTriggers);
        if (c.expectedName == nullptr) {
            EXPECT_FALSE(found);
            EXPECT_EQ(hit.distance, -1.0f) << "left alone on a miss";
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(hit.collider()->gameObject().name(), c.expectedName);
        EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f);
        ExpectNear(hit.point, c.ray.GetPoint(c.expectedDistance));
        ExpectNear(hit.normal, c.expectedNormal);
    }
}

// ---- determinism ----------------------------------------------------------------------------

struct RunRecord {
    // One entry for each ball in each frame, in the order the balls were made: 120 * 6 = 720.
    std::vector<Vector3> positions;
    std::vector<std::string> journal;
};

// Builds, plays and tears down a whole engine of its own, so nothing is carried in the scene from
// one run to the next and the two records can be compared directly.
RunRecord PlayScene() {
    enginetest::TempDir dir;
    auto options = enginetest::OptionsIn(dir);
    options.frameDelta = 1.0 / 60.0;
    engine::Engine engine(options);
    std::vector<std::string> journal;
    auto log = [&](GameObject& object) {
        auto& l = object.AddComponent<TriggerLog>();
        l.journal = &journal;
        l.label = object.name();
    };
    GameObject& ground = engine.scene().CreateGameObject("ground");
    ground.transform().position({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().size({40, 1, 40});
    for (int i = 0; i < 3; ++i) {
        GameObject& zone = engine.scene().CreateGameObject("zone" + std::to_string(i));
        // Centres at x -2, 0 and 2. With the size of 1.5 the zones cover z 1.25 to 2.75, in the
        // path of the balls that start at z -1.
        zone.transform().position({i * 2.0f - 2.0f, 0.5f, 2});
        auto& box = zone.AddComponent<BoxCollider>();
        box.isTrigger(true);
        box.size({1.5f, 1, 1.5f});
        log(zone);
    }
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < 6; ++i) {
        GameObject& ball = engine.scene().CreateGameObject("ball" + std::to_string(i));
        // Neighbours are 0.7 apart in x and 0.3 in y, about 0.76 in all, less than the 0.8 of two
        // radii. They overlap from the start, so pushes between dynamic bodies are part of what is
        // compared.
        ball.transform().position({i * 0.7f - 2.0f, 1.0f + i * 0.3f, -1.0f});
        ball.AddComponent<SphereCollider>().radius(0.4f);
        auto& body = ball.AddComponent<Rigidbody>();
        body.useGravity(true);
        // Masses 1 to 6, so the balls share their pushes unequally and drift apart under the same
        // force.
        body.mass(1.0f + i);
        log(ball);
        bodies.push_back(&body);
    }
    RunRecord record;
    for (int frame = 0; frame < 120; ++frame) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // Repeated every frame because a force lasts a single step. The sideways part differs
            // by ball and frame; the steady 3 along z would carry the lightest ball about 6 units
            // in the two seconds if nothing pushed it, right through the zones.
            bodies[i]->AddForce({std::sin(frame * 0.1f + i), 0, 3.0f}, ForceMode::Force);
        }
        engine.RunFrame();
        for (Rigidbody* body : bodies) {
            record.positions.push_back(body->position());
        }
    }
    record.journal = journal;
    return record;
}

TEST(PhysicsDeterminismTest, IdenticalRunsGiveIdenticalPositionsAndCallbacks) {
    const RunRecord first = PlayScene();
    const RunRecord second = PlayScene();
    // Two empty journals would be equal as well, so the comparison of callbacks means something
    // only if there are any.
    ASSERT_FALSE(first.journal.empty()) << "the scene should cross the zones";
    EXPECT_EQ(first.positions, second.positions);  // bit for bit
    EXPECT_EQ(first.journal, second.journal);
}

// ---- templates ------------------------------------------------------------------------------

TEST_F(PhysicsTest, ComponentsAreSetFromTemplateFiles) {
    // One object with a body and three kinds of collider, so each block of fields must reach its
    // own component: radius occurs twice, with different values.
    const auto prefab = engine::Prefab::FromText(R"({"type": "Prefab", "objects": [{"name": "unit",
        "components": [
          {"type": "Rigidbody", "fields": {"mass": 3, "isKinematic": true, "useGravity": true,
                                           "drag": 0.5, "velocity": [1, 2, 3]}},
          {"type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]}},
          {"type": "SphereCollider", "fields": {"enabled": false, "radius": 2}},
          {"type": "CapsuleCollider", "fields": {"radius": 0.25, "height": 3, "direction": 2}}
        ]}]})",
                                                 "Prefabs/Unit.json");
    // No frame is run afterwards, so the checks see the values as they were set, before a step
    // could change the velocity.
    GameObject& unit = scene().Instantiate(*prefab);
    const Rigidbody& body = *unit.GetComponent<Rigidbody>();
    EXPECT_EQ(body.mass(), 3.0f);
    EXPECT_TRUE(body.isKinematic());
    EXPECT_TRUE(body.useGravity());
    // Exact comparison works because 0.5, 0.25 and the whole numbers used here have exact float
    // forms.
    EXPECT_EQ(body.drag(), 0.5f);
    EXPECT_EQ(body.velocity(), (Vector3{1, 2, 3}));
    const BoxCollider& box = *unit.GetComponent<BoxCollider>();
    EXPECT_TRUE(box.isTrigger());
    EXPECT_EQ(box.center(), (Vector3{0, 1, 0}));
    EXPECT_EQ(box.size(), (Vector3{2, 3, 4}));
    EXPECT_FALSE(unit.GetComponent<SphereCollider>()->enabled());
    EXPECT_EQ(unit.GetComponent<SphereCollider>()->radius(), 2.0f);
    const CapsuleCollider& capsule = *unit.GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule.radius(), 0.25f);
    EXPECT_EQ(capsule.height(), 3.0f);
    EXPECT_EQ(capsule.direction(), 2);
}

}  // namespace

namespace {

// A collider belongs to the nearest body at or above its object. The checks up to the reparenting
// run no frame in between, so the answer has to follow each change at once.
TEST_F(PhysicsTest, AttachedRigidbodyFollowsBodiesAddedDestroyedAndReparented) {
    GameObject& holder = Make("holder", {0, 0, 0});
    GameObject& other = Make("other", {9, 0, 0});
    GameObject& part = scene().CreateGameObject("part", &holder.transform());
    auto& collider = part.AddComponent<SphereCollider>();
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    Rigidbody& above = holder.AddComponent<Rigidbody>();
    EXPECT_EQ(collider.attachedRigidbody(), &above);
    // A body on the collider's own object takes precedence over the one on the parent.
    Rigidbody& own = part.AddComponent<Rigidbody>();
    EXPECT_EQ(collider.attachedRigidbody(), &own);
    // With its own body gone, the collider falls back to the parent's body and not to none.
    scene().Destroy(own);
    EXPECT_EQ(collider.attachedRigidbody(), &above);
    // The new parent has no body yet, so the link to the old parent's body must be dropped and not
    // kept until a replacement appears.
    part.transform().SetParent(&other.transform());
    EXPECT_EQ(collider.attachedRigidbody(), nullptr);
    Rigidbody& there = other.AddComponent<Rigidbody>();
    // Here a step runs between the change and the check, so the link must also be right after the
    // physics has worked with it.
    engine_->RunFrame();
    EXPECT_EQ(collider.attachedRigidbody(), &there);
    // An inactive holder still holds.
    other.SetActive(false);
    EXPECT_EQ(collider.attachedRigidbody(), &there);
}

}  // namespace
