#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Replaces every form of the global allocation functions for this program; they count only
// while a test has switched counting on, so the rest of the suite sees plain malloc and free.
#include "../engine/EngineTestSupport.h"
#include "CountingAllocator.h"
#include "TestContext.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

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

// Reading a group's list again costs nothing; after a change the list is rebuilt in the
// buffers it already has, also when a loop still holds the older one.
TEST(AllocationTest, GroupListReadsAllocateNothingOnceTheBuffersAreWarm) {
    TestContext ctx;
    auto& group = ctx.GetGroup(TestMatcher::Health());
    std::vector<TestEntity*> entities;
    for (int i = 0; i < 50; ++i) {
        entities.push_back(ctx.CreateEntity());
        entities.back()->AddHealth(i);
    }
    long sum = 0;
    EXPECT_EQ(AllocationsAfterWarmUp([&] {
                  for (TestEntity* e : group.GetEntities())
                      sum += e->health().value;
              }),
              0);
    EXPECT_EQ(sum, 103L * (49 * 50 / 2));

    TestEntity* mover = entities[10];
    std::size_t seenInside = 0;
    EXPECT_EQ(AllocationsAfterWarmUp([&] {
                  for (TestEntity* e : group.GetEntities()) {
                      if (e != mover)
                          continue;
                      mover->RemoveHealth();
                      seenInside += group.GetEntities().size();
                      mover->AddHealth(10);
                  }
              }),
              0);
    EXPECT_EQ(seenInside, 103u * 49);
    EXPECT_EQ(group.GetEntities().back(), mover);
}

// The scene's own bookkeeping of an activity change or a destroy reuses its lists; this file
// is the one of the program that counts, so the scene's cases live here too.
class DestroysPartner : public engine::Behaviour {
public:
    engine::GameObject* partner = nullptr;

protected:
    void OnDestroy() override {
        if (partner != nullptr)
            engine::Object::Destroy(*partner);
    }
};

TEST(AllocationTest, SceneActivityChangesAndDestroysAllocateNothingOnceWarm) {
    enginetest::TempDir dir;
    engine::Engine engine(enginetest::OptionsIn(dir));
    engine::Scene& scene = engine.scene();
    engine::GameObject& root = scene.CreateGameObject("root");
    engine::GameObject& child = scene.CreateGameObject("child");
    engine::GameObject& grandchild = scene.CreateGameObject("grandchild");
    child.transform().SetParent(&root.transform());
    grandchild.transform().SetParent(&child.transform());
    for (engine::GameObject* object : {&root, &child, &grandchild})
        object->AddComponent<DestroysPartner>();
    bool active = true;
    EXPECT_EQ(AllocationsAfterWarmUp([&] {
                  active = !active;
                  root.SetActive(active);
              }),
              0);
    EXPECT_TRUE(grandchild.activeInHierarchy() == active);

    // Each destroyed object takes its partner with it from inside its OnDestroy.
    long allocated = 0;
    for (int round = 0; round < 20; ++round) {
        engine::GameObject& first = scene.CreateGameObject("first");
        engine::GameObject& second = scene.CreateGameObject("second");
        first.AddComponent<DestroysPartner>().partner = &second;
        second.AddComponent<DestroysPartner>();
        allocations = 0;
        counting = true;
        engine::Object::Destroy(first);
        counting = false;
        EXPECT_TRUE(second.isDestroyed());
        if (round >= 3)
            allocated += allocations;
        engine.RunFrame();
    }
    EXPECT_EQ(allocated, 0);
}

class WaitsAFrame : public engine::Behaviour {
public:
    int ended = 0;
    engine::Routine Wait() {
        co_await engine::NextFrame{};
        ++ended;
    }
};

// A started routine costs its coroutine frame and nothing more: the scene's record of a
// finished routine is used again.
TEST(AllocationTest, StartingARoutineAllocatesOnlyItsFrameOnceWarm) {
    enginetest::TempDir dir;
    engine::Engine engine(enginetest::OptionsIn(dir));
    auto& waiter = engine.scene().CreateGameObject("waiter").AddComponent<WaitsAFrame>();
    engine.RunFrame();
    std::vector<long> perStart;
    for (int round = 0; round < 10; ++round) {
        allocations = 0;
        counting = true;
        waiter.StartCoroutine(waiter.Wait());
        counting = false;
        perStart.push_back(allocations);
        engine.RunFrames(2);
    }
    EXPECT_EQ(waiter.ended, 10);
    EXPECT_EQ(std::vector<long>(perStart.begin() + 3, perStart.end()), std::vector<long>(7, 1));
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
