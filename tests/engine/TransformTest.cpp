/*
 * Checks how positions, rotations and scales pass through a chain of transforms, and how that
 * chain is edited. The fixture builds a real engine and a two-object hierarchy whose parent is
 * moved, turned and unevenly scaled, so a step left out or taken in the wrong order changes the
 * numbers. The tests read world values, write them back, move children between parents and aim
 * objects at points. Comparisons allow a small tolerance except where a value must stay exactly as
 * it was.
 */
#include "engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "EngineTestSupport.h"
#include "engine/EngineError.h"

namespace {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// An absolute tolerance per component. The coordinates compared here stay below 32, where
// neighbouring floats lie at most about 2e-6 apart, so rounding over a few multiplications fits
// well inside it.
constexpr float kEps = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

// A quaternion and its negation describe the same turn, so the components can't be compared
// directly. For unit quaternions the dot product is 1 or -1 exactly when the turns agree, hence
// the absolute value.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    EXPECT_NEAR(std::fabs(Quaternion::Dot(actual, expected)), 1.0f, kEps);
}

class TransformTest : public ::testing::Test {
protected:
    // parent: at (10, 0, 0), turned 90 degrees about y (local forward = world right), scaled
    // (2, 3, 4); child at local (1, 1, 1) under it.
    TransformTest()
        : parent_(engine_.scene().CreateGameObject("parent").transform()),
          child_(engine_.scene().CreateGameObject("child", &parent_).transform()) {
        parent_.localPosition({10, 0, 0});
        parent_.localRotation(Quaternion::Euler(0, 90, 0));
        parent_.localScale({2, 3, 4});
        child_.localPosition({1, 1, 1});
    }

    // The order of these members matters: the engine's options are made from the directory, and
    // both references come out of the engine's scene. Destruction runs backwards, so the engine is
    // gone before its directory.
    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::OptionsIn(dir_)};
    Transform& parent_;
    Transform& child_;
};

TEST_F(TransformTest, WorldIsParentWorldTimesLocal) {
    // Scaled to (2, 3, 4), turned so local x -> world -z and local z -> world x.
    ExpectNear(child_.position(), {14, 3, -2});
    // (1, 1, 1) scales to (2, 3, 4), turns to (4, 3, -2) and moves by (10, 0, 0) to (14, 3, -2).
    ExpectNear(parent_.TransformPoint({1, 1, 1}), {14, 3, -2});
    ExpectNear(parent_.InverseTransformPoint({14, 3, -2}), {1, 1, 1});
    ExpectNear(child_.forward(), Vector3::right());
    ExpectNear(child_.right(), Vector3::back());
    ExpectNear(child_.up(), Vector3::up());
    ExpectNear(parent_.TransformDirection(Vector3::forward()), Vector3::right());
    // A vector takes scale and turn but no offset: (0, 0, 1) becomes (0, 0, 4), then (4, 0, 0).
    // The direction above takes the turn alone and keeps its length.
    ExpectNear(parent_.TransformVector(Vector3::forward()), {4, 0, 0});
    ExpectNear(parent_.InverseTransformVector({4, 0, 0}), Vector3::forward());
    ExpectNear(child_.lossyScale(), {2, 3, 4});

    // A grandchild composes all the way up.
    Transform& grandchild = engine_.scene().CreateGameObject("grandchild", &child_).transform();
    grandchild.localRotation(Quaternion::Euler(0, -90, 0));
    grandchild.localPosition({0, 0, 1});
    ExpectSameRotation(grandchild.rotation(), Quaternion::identity());
    // (0, 0, 1) under the child is (1, 1, 2) under the parent, which scales to (2, 3, 8), turns to
    // (8, 3, -2) and ends at (18, 3, -2).
    ExpectNear(grandchild.position(), {18, 3, -2});
}

TEST_F(TransformTest, SettingWorldValuesSolvesForLocal) {
    struct Case {
        Vector3 worldPosition;
        Quaternion worldRotation;
    };
    const Case cases[] = {
        {{0, 0, 0}, Quaternion::identity()},
        {{14, 3, -2}, Quaternion::Euler(0, 90, 0)},
        {{-5, 7.5f, 2}, Quaternion::Euler(30, -45, 10)},
    };
    for (const Case& c : cases) {
        // Both values are read back only after both are set, so a rotation setter that moved the
        // object would fail the position check.
        child_.position(c.worldPosition);
        child_.rotation(c.worldRotation);
        ExpectNear(child_.position(), c.worldPosition);
        ExpectSameRotation(child_.rotation(), c.worldRotation);
    }
    child_.position({14, 3, -2});
    ExpectNear(child_.localPosition(), {1, 1, 1});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalValues) {
    Transform& other = engine_.scene().CreateGameObject("other").transform();
    other.localPosition({0, 5, 0});
    other.localRotation(Quaternion::Euler(0, 180, 0));

    const Vector3 worldBefore = child_.position();
    // With true the world pose stays and the local values are solved again. The new parent has no
    // scale of its own, so the child's local scale has to take over (2, 3, 4).
    child_.SetParent(&other, true);
    ExpectNear(child_.position(), worldBefore);
    ExpectNear(child_.forward(), Vector3::right());
    ExpectNear(child_.lossyScale(), {2, 3, 4});

    const Vector3 localUnderOther = child_.localPosition();
    // With false the local numbers stay and the world pose follows the new parent. The child was
    // at (-14, -2, 2) under the other object, which lands at (18, -6, 28) under this one.
    child_.SetParent(&parent_, false);
    ExpectNear(child_.localPosition(), localUnderOther);
    ExpectNear(child_.position(), parent_.TransformPoint(localUnderOther));

    child_.SetParent(nullptr);
    ExpectNear(child_.position(), child_.localPosition());
    EXPECT_EQ(child_.parent(), nullptr);
}

TEST_F(TransformTest, HierarchyKeepsChildOrderAndRefusesCycles) {
    engine::Scene& scene = engine_.scene();
    Transform& second = scene.CreateGameObject("second", &parent_).transform();
    Transform& third = scene.CreateGameObject("third", &parent_).transform();
    scene.CreateGameObject("leaf", &second);
    ASSERT_EQ(parent_.childCount(), 3);
    EXPECT_EQ(parent_.GetChild(0), &child_);
    EXPECT_EQ(parent_.GetChild(2), &third);
    EXPECT_EQ(third.GetSiblingIndex(), 2);
    EXPECT_THROW(parent_.GetChild(3), engine::EngineError);

    EXPECT_EQ(parent_.Find("second"), &second);
    EXPECT_EQ(parent_.Find("second/leaf")->name(), "leaf");
    EXPECT_EQ(parent_.Find("leaf"), nullptr);  // not a direct child
    EXPECT_EQ(parent_.Find("second/nothing"), nullptr);

    // Moving a child appends it at the end of its new parent.
    child_.SetParent(&second);
    // The leaf already holds index 0, so the moved child gets index 1, and the siblings it left
    // close the gap.
    EXPECT_EQ(second.GetChild(1), &child_);
    EXPECT_EQ(parent_.GetChild(0), &second);

    // The child now sits under the second object, which sits under the parent, so this call would
    // close a loop through three objects. A refused call must also leave the parent a root, as
    // checked below.
    EXPECT_THROW(parent_.SetParent(&child_), engine::EngineError);
    EXPECT_THROW(parent_.SetParent(&parent_), engine::EngineError);
    EXPECT_EQ(parent_.parent(), nullptr);
}

TEST_F(TransformTest, LookAtTurnsForwardToTheTarget) {
    Transform& eye = engine_.scene().CreateGameObject("eye").transform();
    eye.position({1, 2, 3});
    eye.LookAt({1, 2, 13});
    ExpectNear(eye.forward(), Vector3::forward());
    eye.LookAt({4, 6, 3});
    // From (1, 2, 3) to (4, 6, 3) is (3, 4, 0), of length 5, so forward becomes (0.6, 0.8, 0). The
    // next check, right staying level, rules out a roll about that axis.
    ExpectNear(eye.forward(), Vector3{3, 4, 0}.normalized());
    EXPECT_NEAR(Vector3::Dot(eye.right(), Vector3::up()), 0.0f, kEps);

    // A child of the rotated, scaled parent still ends up looking at the point.
    child_.LookAt({0, 0, 0});
    ExpectNear(child_.forward(), (Vector3{0, 0, 0} - child_.position()).normalized());

    const Quaternion before = eye.rotation();
    // Looking at its own position gives no direction to turn to, so the rotation must stay bit for
    // bit, which is why this compares exactly.
    eye.LookAt(eye.position());
    EXPECT_EQ(eye.rotation(), before);
}

}  // namespace
