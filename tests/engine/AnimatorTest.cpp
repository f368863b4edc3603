// Animation controllers: parameters, states and the record of calls.
#include "engine/Animator.h"

#include <gtest/gtest.h>

#include <vector>

#include "EngineTestSupport.h"
#include "engine/Prefab.h"

namespace {

using engine::Animator;
using engine::AnimatorCall;
using Kind = engine::AnimatorCall::Kind;

// The directory comes before the engine, whose options point into it.
class AnimatorTest : public ::testing::Test {
protected:
    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::RecordingOptionsIn(dir_)};
};

TEST_F(AnimatorTest, ParametersAndStatesAreKeptAndEveryCallIsRecorded) {
    Animator& animator = engine_.scene().CreateGameObject("Hero").AddComponent<Animator>();
    EXPECT_FALSE(animator.GetBool("Run"));  // never set
    EXPECT_EQ(animator.currentState(), "");

    animator.SetBool("Run", true);
    // Moves the frame count from 0 to 1, so the calls below carry another frame number than the
    // first SetBool.
    engine_.RunFrame();
    animator.Play("Attack");
    animator.enabled(false);  // still takes calls
    animator.SetBool("Run", false);
    animator.SetBool("Hit", true);

    EXPECT_FALSE(animator.GetBool("Run"));
    EXPECT_TRUE(animator.GetBool("Hit"));
    EXPECT_EQ(animator.currentState(), "Attack");
    // The last field is the frame of the call. Calls made while the component was disabled are
    // recorded like the others, in the order they were made.
    const std::vector<AnimatorCall> expected = {
        {Kind::SetBool, "Run", true, 0},
        {Kind::Play, "Attack", false, 1},
        {Kind::SetBool, "Run", false, 1},
        {Kind::SetBool, "Hit", true, 1},
    };
    EXPECT_EQ(animator.calls(), expected);

    // Clears the record only; the parameters keep their values.
    animator.ClearCalls();
    EXPECT_TRUE(animator.calls().empty());
    EXPECT_TRUE(animator.GetBool("Hit"));
}

TEST_F(AnimatorTest, ATemplateSetsTheDefaultStateAndSpeed) {
    const auto prefab = engine::Prefab::FromText(R"({"type": "Prefab", "objects": [{
        "name": "Hero", "components": [
          {"type": "Animator", "fields": {"defaultState": "Idle", "speed": 1.5}}]}]})",
                                                 "Prefabs/Hero.json");
    engine::GameObject& hero = engine_.scene().Instantiate(*prefab);
    const Animator* animator = hero.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // The default state is taken over without going through Play, so the record of calls stays
    // empty.
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(animator->speed(), 1.5f);
    EXPECT_TRUE(animator->calls().empty());
}

}  // namespace
