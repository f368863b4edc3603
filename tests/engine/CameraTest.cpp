/*
 * Checks how a camera turns world points into pixels and back, where its pixel rays start and run,
 * and which camera counts as the main one. The fixture gives each test its own engine with a 1000
 * x 500 screen, so the expected pixels can be worked out by hand. Cameras are made through that
 * engine's scene, while the main camera and the screen size are read through static functions that
 * follow the living engine. The last test therefore destroys its engine to see what they answer
 * without one.
 */
#include "engine/Camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Screen.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// The label tells which case failed, as the checks run in loops and several times per test. The
// tolerance absorbs the rounding of rotations and projections in floats.
void ExpectNear(Vector3 actual, Vector3 expected, const std::string& where,
                float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << where;
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() {
        engine::EngineOptions options = enginetest::OptionsIn(dir_);
        options.screenWidth = 1000;
        options.screenHeight = 500;
        engine_ = std::make_unique<engine::Engine>(options);
    }

    engine::Camera& MakeCamera(const std::string& name, Vector3 position, Quaternion rotation) {
        engine::GameObject& object = engine_->scene().CreateGameObject(name);
        object.transform().SetPositionAndRotation(position, rotation);
        return object.AddComponent<engine::Camera>();
    }

    // Declared before the engine, so it is destroyed after it and the engine's directories outlast
    // the engine.
    enginetest::TempDir dir_;
    // Held by pointer so that the constructor can fill in the options first and a test can end the
    // engine early with reset().
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(CameraTest, ProjectsWorldPointsToPixelsAndBack) {
    struct Case {
        std::string name;
        bool orthographic;
        Vector3 position;
        Quaternion rotation;
        Vector3 world;
        Vector3 screen;  // pixels, z = depth
    };
    // Screen 1000 x 500 (aspect 2); field of view 90 (half height 1 at depth 1) or
    // orthographic size 5 (half extents 10 x 5).
    const std::vector<Case> cases = {
        {"centre", false, {0, 0, -10}, Quaternion::identity(), {0, 0, 0}, {500, 250, 10}},
        {"top right corner",
         false,
         {0, 0, -10},
         Quaternion::identity(),
         {20, 10, 0},
         {1000, 500, 10}},
        {"lower left quarter",
         false,
         {0, 0, -10},
         Quaternion::identity(),
         {-10, -5, 0},
         {250, 125, 10}},
        {"turned to +x", false, {0, 0, 0}, Quaternion::Euler(0, 90, 0), {10, 0, 0}, {500, 250, 10}},
        {"turned to +x, right of the view is -z",
         false,
         {0, 0, 0},
         Quaternion::Euler(0, 90, 0),
         {10, 0, -20},
         {1000, 250, 10}},
        {"orthographic corner",
         true,
         {0, 0, -10},
         Quaternion::identity(),
         {10, 5, 3},
         {1000, 500, 13}},
        {"orthographic ignores depth",
         true,
         {0, 0, -10},
         Quaternion::identity(),
         {-5, 0, 90},
         {250, 250, 100}},
    };
    // The cameras of earlier cases stay in the scene, which does no harm because each case uses
    // its own camera by reference. The field of view is set for orthographic cases too, where the
    // expected pixels do not depend on it.
    for (const Case& c : cases) {
        engine::Camera& camera = MakeCamera(c.name, c.position, c.rotation);
        camera.fieldOfView(90.0f);
        camera.orthographic(c.orthographic);
        // For the lower left quarter the depth is 10, so the view reaches 20 sideways and 10 up.
        // The point (-10, -5) lies at -0.5 of both, which gives x = 0.25 * 1000 = 250 and y = 0.25
        // * 500 = 125.
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, c.name);
        // The way back is unique only because the screen point carries its depth in z.
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world, c.name + " back");
    }
}

TEST_F(CameraTest, RaysStartOnTheNearPlaneAndRunThroughThePixel) {
    engine::Camera& camera = MakeCamera("eye", {0, 0, -10}, Quaternion::identity());
    camera.fieldOfView(90.0f);
    camera.nearClipPlane(1.0f);

    // The camera stands at z = -10 and its near plane is 1 ahead, hence the origin at z = -9.
    const engine::Ray centre = camera.ScreenPointToRay(engine::Vector2{500, 250});
    ExpectNear(centre.origin, {0, 0, -9}, "centre origin");
    ExpectNear(centre.direction, {0, 0, 1}, "centre direction");
    // The z of 123 must have no effect: the ray still starts on the near plane, where the view
    // reaches 2 sideways and 1 up.
    const engine::Ray corner = camera.ScreenPointToRay(Vector3{1000, 500, 123});
    ExpectNear(corner.GetPoint(0), {2, 1, -9}, "corner origin");
    // From (2, 1, -9) to (20, 10, 0) is (18, 9, 9), about 22.05 long. Going that far along the ray
    // lands on the point only if the direction has unit length. The tolerance is wider because an
    // error in the direction grows with the distance.
    ExpectNear(corner.GetPoint(Vector3{18, 9, 9}.magnitude()), {20, 10, 0}, "corner hit", 1e-2f);

    // The size is left at its default, and the expected origin (10, 5) needs that to be 5.
    // Orthographic rays start at different points but run parallel.
    camera.orthographic(true);
    const engine::Ray flat = camera.ScreenPointToRay(engine::Vector2{1000, 500});
    ExpectNear(flat.origin, {10, 5, -9}, "orthographic origin");
    ExpectNear(flat.direction, {0, 0, 1}, "orthographic direction");
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(engine::Camera::main(), nullptr);
    MakeCamera("untagged", {}, Quaternion::identity());
    engine::Camera& disabled = MakeCamera("disabled", {}, Quaternion::identity());
    disabled.gameObject().tag("MainCamera");
    disabled.enabled(false);
    engine::Camera& second = MakeCamera("second", {}, Quaternion::identity());
    second.gameObject().tag("MainCamera");
    EXPECT_EQ(engine::Camera::main(), &second);

    // This camera was made before the second one, so it wins as soon as it is enabled; the order
    // of enabling does not count.
    disabled.enabled(true);
    EXPECT_EQ(engine::Camera::main(), &disabled);
    // An inactive object takes its camera out of the choice although the component itself is still
    // enabled.
    disabled.gameObject().SetActive(false);
    EXPECT_EQ(engine::Camera::main(), &second);

    // Without an engine there is no main camera, and the screen falls back to 1080 x 1920 instead
    // of keeping the fixture's size.
    engine_.reset();
    EXPECT_EQ(engine::Camera::main(), nullptr);
    EXPECT_EQ(engine::Screen::width(), 1080);
    EXPECT_EQ(engine::Screen::height(), 1920);
}

}  // namespace
