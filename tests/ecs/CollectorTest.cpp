/*
 * Runs entity changes past collectors and checks what gets gathered, in which order, and how long
 * the collector holds on to it. The fixture supplies one context with two bare entities, and tests
 * touch b first where gathering order must differ from creation order. Retain counts are the
 * second witness: 1 is the context's own reference, 2 means the collector holds the entity too.
 * Clearing, deactivating and destroying the collector each have to bring that count back down.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TestContext.h"

namespace {

using namespace ecstest;
using namespace ecstest::TestComponentsLookup;

class CollectorTest : public ::testing::Test {
protected:
    // Must stay above a and b, whose initialisers call into it; members are built in declaration
    // order.
    TestContext ctx;
    TestEntity* a = ctx.CreateEntity();
    TestEntity* b = ctx.CreateEntity();
};

TEST_F(CollectorTest, GathersEachEntityOnceInTheOrderOfFirstGatheringAndRetainsIt) {
    auto collector = ctx.CreateCollector(TestMatcher::Health());
    b->AddHealth(1);
    a->AddHealth(2);
    b->ReplaceHealth(3);
    // a is already gathered, so removing and adding again neither lists it twice nor moves it.
    a->RemoveHealth();
    a->AddHealth(4);
    EXPECT_EQ(collector->collectedEntities(), (std::vector<TestEntity*>{b, a}));
    EXPECT_TRUE(a->IsRetainedBy(collector.get()));
    EXPECT_EQ(a->retainCount(), 2);

    collector->ClearCollectedEntities();
    EXPECT_EQ(collector->count(), 0);
    EXPECT_EQ(a->retainCount(), 1);
    a->ReplaceHealth(5);
    EXPECT_EQ(collector->collectedEntities(), (std::vector<TestEntity*>{a}));
}

TEST_F(CollectorTest, GathersOnTheGroupEventsItWasAskedFor) {
    using Change = std::function<void(TestEntity&)>;
    const Change add = [](TestEntity& e) { e.AddHealth(1); };
    const Change replace = [](TestEntity& e) { e.ReplaceHealth(2); };
    const Change remove = [](TestEntity& e) { e.RemoveHealth(); };
    struct Case {
        ecs::GroupEvent event;
        bool onAdd, onReplace, onRemove;
    };
    const std::vector<Case> cases = {
        {ecs::GroupEvent::Added, true, true, false},
        {ecs::GroupEvent::Removed, false, true, true},
        {ecs::GroupEvent::AddedOrRemoved, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        TestContext context;
        TestEntity* e = context.CreateEntity();
        auto collector = context.CreateCollector(TestMatcher::Health(), c.event);
        const std::vector<std::pair<Change, bool>> steps = {
            {add, c.onAdd}, {replace, c.onReplace}, {remove, c.onRemove}};
        // The steps build on one another on a single entity. Clearing after each one makes the
        // count speak for that step alone.
        for (const auto& [change, expected] : steps) {
            change(*e);
            EXPECT_EQ(collector->count(), expected ? 1 : 0);
            collector->ClearCollectedEntities();
        }
    }
}

TEST_F(CollectorTest, GathersFromSeveralTriggers) {
    b->AddName("b");
    auto collector =
        ctx.CreateCollector({ecs::Added(TestMatcher::Health()), ecs::Removed(TestMatcher::Name())});
    // Name is watched for removal only, so this add gathers nothing and b ends up ahead of a.
    a->AddName("a");
    b->RemoveName();
    a->AddHealth(1);
    EXPECT_EQ(collector->collectedEntities(), (std::vector<TestEntity*>{b, a}));
}

TEST_F(CollectorTest, KeepsADestroyedEntityOutOfReuseUntilCleared) {
    auto collector = ctx.CreateCollector(TestMatcher::Health());
    a->AddHealth(1);
    a->Destroy();
    EXPECT_EQ(ctx.retainedEntitiesCount(), 1);
    EXPECT_NE(ctx.CreateEntity(), a);

    collector->ClearCollectedEntities();
    EXPECT_EQ(ctx.retainedEntitiesCount(), 0);
    EXPECT_EQ(ctx.CreateEntity(), a);
}

TEST_F(CollectorTest, DeactivatedCollectorReleasesWhatItHadAndGathersNothing) {
    auto collector = ctx.CreateCollector(TestMatcher::Health());
    a->AddHealth(1);
    collector->Deactivate();
    EXPECT_EQ(collector->count(), 0);
    EXPECT_EQ(a->retainCount(), 1);
    // This add must stay unseen. After reactivation b is gathered by the replace, and the missing
    // a shows that old contents do not come back.
    b->AddHealth(2);
    EXPECT_EQ(collector->count(), 0);

    collector->Activate();
    collector->Activate();  // twice is harmless
    b->ReplaceHealth(3);
    EXPECT_EQ(collector->collectedEntities(), (std::vector<TestEntity*>{b}));
}

TEST_F(CollectorTest, DestroyingACollectorReleasesItsEntities) {
    auto collector = ctx.CreateCollector(TestMatcher::Health());
    a->AddHealth(1);
    collector.reset();
    EXPECT_EQ(a->retainCount(), 1);
    // A handler left connected would be called here on a collector that no longer exists.
    EXPECT_NO_THROW(a->ReplaceHealth(2));
}

}  // namespace
