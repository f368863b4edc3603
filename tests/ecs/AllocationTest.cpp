#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Replaces every form of the global allocation functions for this program; they count only
// while a test has switched counting on, so the rest of the suite sees plain malloc and free.
#include "CountingAllocator.h"
#include "TestContext.h"

namespace {

using counting_allocator::allocations;
using counting_allocator::counting;
using namespace ecstest;
using namespace ecstest::TestComponentsLookup;

// Allocations made by `rounds` calls of round after `warmUp` uncounted calls.
long AllocationsAfterWarmUp(const std::function<void()>& round, int warmUp = 3, int rounds = 100) {
    for (int i = 0; i < warmUp; ++i)
        round();
    allocations = 0;
    counting = true;
    for (int i = 0; i < rounds; ++i)
        round();
    counting = false;
    return allocations;
}

class SumHealth : public ecs::ReactiveSystem<TestEntity> {
public:
    explicit SumHealth(TestContext& ctx)
        : ReactiveSystem(ctx.CreateCollector(TestMatcher::Health())) {}
    long sum = 0;

protected:
    bool Filter(TestEntity& e) override { return e.hasHealth(); }
    void Execute(const std::vector<TestEntity*>& entities) override {
        for (TestEntity* e : entities)
            sum += e->health().value;
    }
};

// Shaped like a generated event system: the listener list is copied first
// because a listener may change it.
class HealthEventSystem : public ecs::ReactiveSystem<TestEntity> {
public:
    explicit HealthEventSystem(TestContext& ctx)
        : ReactiveSystem(ctx.CreateCollector(TestMatcher::Health())) {}

protected:
    bool Filter(TestEntity& e) override { return e.hasHealth() && e.hasHealthListener(); }
    void Execute(const std::vector<TestEntity*>& entities) override {
        for (TestEntity* e : entities) {
            const int value = e->health().value;
            listenerBuffer_.clear();
            const auto& list = e->healthListener().value;
            if (list)
                listenerBuffer_.insert(listenerBuffer_.end(), list->begin(), list->end());
            for (IHealthListener* listener : listenerBuffer_)
                listener->OnHealth(*e, value);
        }
    }

private:
    std::vector<IHealthListener*> listenerBuffer_;
};

struct CountingListener : IHealthListener {
    int calls = 0;
    int last = 0;
    void OnHealth(TestEntity&, int value) override {
        ++calls;
        last = value;
    }
};

void RunSystem(ecs::IExecuteSystem& system) {
    system.Execute();
}

TEST(AllocationTest, CountingSeesTheFrameworksAllocations) {
    TestContext ctx;
    EXPECT_GT(AllocationsAfterWarmUp([&] { ctx.CreateEntity()->AddHealth(1); }, 0, 1), 0);
}

TEST(AllocationTest, ReplaceOnAWatchedEntityAllocatesNothing) {
    TestContext ctx;
    auto& group = ctx.GetGroup(TestMatcher::Health());
    auto collector = ctx.CreateCollector(TestMatcher::Health());
    TestEntity* e = ctx.CreateEntity();
    e->AddHealth(0);
    int value = 0;
    EXPECT_EQ(AllocationsAfterWarmUp([&] {
                  e->ReplaceHealth(++value);
                  collector->ClearCollectedEntities();
              }),
              0);
    EXPECT_EQ(group.count(), 1);
    EXPECT_EQ(e->health().value, value);
}

TEST(AllocationTest, ReactiveRunOverGatheredEntitiesAllocatesNothing) {
    TestContext ctx;
    SumHealth system(ctx);
    std::vector<TestEntity*> entities;
    for (int i = 0; i < 100; ++i) {
        entities.push_back(ctx.CreateEntity());
        entities.back()->AddHealth(1);
    }
    EXPECT_EQ(AllocationsAfterWarmUp([&] {
                  for (TestEntity* e : entities)
                      e->ReplaceHealth(1);
                  RunSystem(system);
              }),
              0);
    EXPECT_EQ(system.sum, 100L * 103);
}

TEST(AllocationTest, EventDispatchToTwoListenersAllocatesNothing) {
    TestContext ctx;
    HealthEventSystem system(ctx);
    CountingListener first, second;
    TestEntity* e = ctx.CreateEntity();
    e->AddHealthListener({&first, &second});
    e->AddHealth(0);
    int value = 0;
    EXPECT_EQ(AllocationsAfterWarmUp([&] {
                  e->ReplaceHealth(++value);
                  RunSystem(system);
              }),
              0);
    EXPECT_EQ(first.calls, 103);
    EXPECT_EQ(second.last, value);
}

// A context keeps a list of every component it made; growing that list by one slot per
// component copied it whole each time, so making n components cost n squared.
TEST(AllocationTest, MakingManyComponentsGrowsTheContextsListsGeometrically) {
    TestContext ctx;
    constexpr int kCount = 4096;
    std::vector<TestEntity*> entities;
    for (int i = 0; i < kCount; ++i)
        entities.push_back(ctx.CreateEntity());
    std::size_t next = 0;
    const long made = AllocationsAfterWarmUp([&] { entities[next++]->AddHealth(1); }, 0, kCount);
    // Blocks of at most 256 components plus a doubling list: some dozens, not thousands.
    EXPECT_LT(made, kCount / 16);
    EXPECT_EQ(ctx.GetGroup(TestMatcher::Health()).count(), kCount);
}

}  // namespace
