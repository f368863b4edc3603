// The camera's view volume and the angle-axis form of rotations.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Camera.h"

namespace {

using engine::Bounds;
using engine::GeometryUtility;
using engine::Quaternion;
using engine::Vector3;

class FrustumTest : public ::testing::Test {
protected:
    // The screen is twice as wide as high, which fixes the aspect that the expected planes and
    // boxes are worked out from.
    FrustumTest() {
        engine::EngineOptions options = enginetest::OptionsIn(dir_);
        options.screenWidth = 1000;
        options.screenHeight = 500;
        engine_ = std::make_unique<engine::Engine>(options);
    }

    // Declared before the engine so that it is removed only after the engine has gone.
    enginetest::TempDir dir_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(FrustumTest, PlanesFaceIntoTheViewInTheirOrder) {
    // Field of view 90, aspect 2: the sides of the view are the planes |x| = 2z and |y| = z.
    engine::GameObject& object = engine_->scene().CreateGameObject("Eye");
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.fieldOfView(90.0f);
    camera.nearClipPlane(1.0f);
    camera.farClipPlane(50.0f);
    object.transform().SetPositionAndRotation({0, 0, -10}, Quaternion::identity());

    // The planes are taken after the camera is placed and its clip distances are set. The table
    // below is matched to them by index, so it must keep the order left, right, bottom, top, near,
    // far.
    const auto planes = GeometryUtility::CalculateFrustumPlanes(camera);
    // Each plane's own side of the view, one unit past it, is outside only that plane.
    const std::vector<std::pair<std::string, Vector3>> beyond = {
        {"left", {-21, 0, 0}}, {"right", {21, 0, 0}},   {"bottom", {0, -11, 0}},
        {"top", {0, 11, 0}},   {"near", {0, 0, -9.5f}}, {"far", {0, 0, 41}},
    };
    // Point i must be behind plane i and in front of the other five, which proves both the order
    // and that the normals face inwards. At depth 10 the view reaches 20 sideways, so x = -21 is
    // outside the left plane only. The near point has depth 0.5 against a plane at 1, and the far
    // point has depth 51 against 50.
    for (std::size_t i = 0; i < planes.size(); ++i) {
        for (std::size_t j = 0; j < planes.size(); ++j) {
            EXPECT_EQ(planes[j].GetSide(beyond[i].second), i != j)
                << beyond[i].first << " point against plane " << j;
        }
    }
}

// The side cases turn on how the view widens. At depth 5 it reaches 10 to each side, so a small
// box at z = 20 is outside. At depth 10 it reaches 20, so a box long enough along the view to get
// there is partly inside.
TEST_F(FrustumTest, BoxesAreTestedAgainstTheViewOfATurnedCamera) {
    struct Case {
        std::string name;
        bool orthographic;
        Bounds box;
        bool visible;
    };
    // The camera at the origin is turned to look along world -x, its right being +z; the
    // orthographic size 5 gives half extents 10 x 5.
    const std::vector<Case> cases = {
        {"in front", false, {{-5, 0, 0}, {0.1f, 0.1f, 0.1f}}, true},
        {"behind", false, {{5, 0, 0}, {0.1f, 0.1f, 0.1f}}, false},
        {"past the far plane", false, {{-120, 0, 0}, {1, 1, 1}}, false},
        {"straddling the far plane", false, {{-100, 0, 0}, {1, 1, 1}}, true},
        {"off to the side", false, {{-5, 0, 20}, {1, 1, 1}}, false},
        {"large enough to reach in", false, {{-5, 0, 20}, {12, 1, 1}}, true},
        {"ortho inside", true, {{-5, 4, 9}, {0.5f, 0.5f, 0.5f}}, true},
        {"ortho above", true, {{-5, 6, 0}, {0.5f, 0.5f, 0.5f}}, false},
        {"ortho behind", true, {{5, 0, 0}, {0.5f, 0.5f, 0.5f}}, false},
    };
    engine::GameObject& object = engine_->scene().CreateGameObject("Eye");
    engine::Camera& camera = object.AddComponent<engine::Camera>();
    camera.fieldOfView(90.0f);
    // Puts the far plane at x = -100 for this camera, through the straddling box and well short of
    // the one at -120.
    camera.farClipPlane(100.0f);
    object.transform().rotation(Quaternion::Euler(0, -90, 0));
    for (const Case& c : cases) {
        camera.orthographic(c.orthographic);
        // One camera serves all cases, so the planes must be taken again after its projection is
        // switched.
        const auto planes = GeometryUtility::CalculateFrustumPlanes(camera);
        EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, c.box), c.visible) << c.name;
    }
}

// Needs no engine, as it works on plain rotation values only.
TEST(AngleAxisTest, ARotationComesBackAsTheAngleAndAxisItWasMadeFrom) {
    struct Case {
        float angle;
        Vector3 axis;
    };
    const std::vector<Case> cases = {
        {90, {0, 1, 0}}, {30, {1, 0, 0}}, {180, {0, 0, 1}}, {250, {0.6f, 0, 0.8f}}, {1, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        float angle = -1;
        Vector3 axis;
        // The axis is passed three times too long to show that its length does not matter and that
        // a unit axis comes back. For 250 degrees the cosine of the half angle is negative; losing
        // that sign would give 110 degrees about the opposite axis.
        Quaternion::AngleAxis(c.angle, c.axis * 3.0f).ToAngleAxis(angle, axis);
        EXPECT_NEAR(angle, c.angle, 1e-2f) << c.angle;
        EXPECT_NEAR(axis.x, c.axis.x, 1e-4f) << c.angle;
        EXPECT_NEAR(axis.y, c.axis.y, 1e-4f) << c.angle;
        EXPECT_NEAR(axis.z, c.axis.z, 1e-4f) << c.angle;
    }

    float angle = -1;
    Vector3 axis;
    // A rotation by nothing has no axis of its own, so a fixed one is expected, and the angle must
    // be exactly 0.
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.0f);
    EXPECT_EQ(axis, Vector3::right());
}

}  // namespace
