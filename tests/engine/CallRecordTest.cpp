// The call records of the animators and the services are kept only while the engine records
// calls; the calls themselves work the same either way.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/AdNetwork.h"
#include "engine/Animator.h"
#include "engine/PublisherSdk.h"
#include "engine/Store.h"

namespace {

// One engine goes through both modes in turn, so a call stored during the first three rounds would
// also spoil the exact counts checked after the switch.
TEST(CallRecordTest, RecordsAreOffUnlessTheEngineRecordsCalls) {
    enginetest::TempDir dir;
    engine::Engine engine(enginetest::OptionsIn(dir));
    // These records are reached through static functions and not through the engine, so the test
    // empties them before it starts and again when it ends.
    engine::PublisherSdk::Clear();
    auto& animator = engine.scene().CreateGameObject("Hero").AddComponent<engine::Animator>();
    auto store = engine::Store::Of(engine);
    auto network = engine::AdNetwork::Of(engine);
    bool bought = false;
    bool loaded = false;
    // One round makes two animator calls, one publisher call, two store calls and one network
    // call. No frame runs before bought and loaded are checked, so the callbacks have to fire
    // within the calls.
    const auto callEach = [&] {
        animator.SetBool("Run", true);
        animator.Play("Attack");
        engine::PublisherSdk::GameStarted("Level01");
        store->Initialize({"no_ads"}, nullptr, nullptr);
        store->Purchase(
            "no_ads", [&](const engine::StoreReceipt&) { bought = true; }, nullptr);
        network->LoadInterstitial([&] { loaded = true; }, nullptr);
    };

    EXPECT_FALSE(engine.recordCalls());
    for (int i = 0; i < 3; ++i)
        callEach();
    EXPECT_TRUE(animator.calls().empty());
    EXPECT_TRUE(engine::PublisherSdk::calls().empty());
    EXPECT_TRUE(store->calls().empty());
    EXPECT_TRUE(network->calls().empty());
    // Not recorded, still done.
    EXPECT_TRUE(animator.GetBool("Run"));
    EXPECT_EQ(animator.currentState(), "Attack");
    EXPECT_TRUE(bought);
    EXPECT_TRUE(loaded);

    // The switch works on a running engine and does not bring back earlier calls: the counts below
    // are those of one round, not four.
    engine.recordCalls(true);
    callEach();
    EXPECT_EQ(animator.calls().size(), 2u);
    EXPECT_EQ(engine::PublisherSdk::calls().size(), 1u);
    EXPECT_EQ(store->calls().size(), 2u);
    EXPECT_EQ(network->calls().size(), 1u);
    engine::PublisherSdk::Clear();
}

}  // namespace
