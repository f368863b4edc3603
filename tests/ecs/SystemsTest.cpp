/*
 * Tests reactive systems and the nesting of systems. A reactive system's collector gathers
 * entities as their health changes; a run filters them, executes on those that pass and then lets
 * them go. The first fixture checks that path together with the retain counts that keep entities
 * usable during a run. The later tests put systems inside one another and read the order of steps
 * from a log that all the recorders share.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestContext.h"

namespace {

using namespace ecstest;
using namespace ecstest::TestComponentsLookup;

// Reacts to health being added or replaced; skips tagged entities.
class HealthReaction : public ecs::ReactiveSystem<TestEntity> {
public:
    explicit HealthReaction(TestContext& ctx)
        : ReactiveSystem(ctx.CreateCollector(TestMatcher::Health())) {}

    // Counts each question put to the filter, including those answered with no, so a test can tell
    // an empty run from a run where everything was filtered out.
    int filterCalls = 0;
    std::vector<std::vector<TestEntity*>> runs;
    std::function<void(const std::vector<TestEntity*>&)> onExecute;

protected:
    bool Filter(TestEntity& e) override {
        ++filterCalls;
        return !e.isTagged();
    }
    void Execute(const std::vector<TestEntity*>& entities) override {
        // Recorded before the hook is called, so a run whose hook throws is still counted.
        runs.push_back(entities);
        if (onExecute)
            onExecute(entities);
    }
};

class ReactiveSystemTest : public ::testing::Test {
protected:
    // Goes through the interface because HealthReaction's own Execute, which takes a list, hides
    // the one without arguments and is protected.
    void Run() { static_cast<ecs::IExecuteSystem&>(system).Execute(); }

    TestContext ctx;
    // Made before the entities, so its collector is already listening when they get their health.
    // It needs the context, which therefore comes first.
    HealthReaction system{ctx};
    TestEntity* a = ctx.CreateEntity();
    TestEntity* b = ctx.CreateEntity();
    TestEntity* c = ctx.CreateEntity();
};

TEST_F(ReactiveSystemTest, ExecutesOnTheGatheredEntitiesThatPassTheFilterAtRunTime) {
    // Health is added in the order c, a, b. All three reach the filter, c is dropped for its tag,
    // and a and b keep their order.
    c->AddHealth(1);
    a->AddHealth(2);
    b->AddHealth(3);
    c->isTagged(true);  // after gathering: the filter looks at the entity as it is now
    Run();
    ASSERT_EQ(system.runs.size(), 1u);
    EXPECT_EQ(system.runs[0], (std::vector<TestEntity*>{a, b}));
    EXPECT_EQ(system.filterCalls, 3);
    EXPECT_EQ(system.collector().count(), 0);

    Run();  // nothing gathered since: nothing is called
    EXPECT_EQ(system.runs.size(), 1u);
    EXPECT_EQ(system.filterCalls, 3);
}

TEST_F(ReactiveSystemTest, HoldsTheEntitiesDuringExecuteAndReleasesThemAfter) {
    a->AddHealth(1);
    system.onExecute = [&](const std::vector<TestEntity*>&) {
        // By the time Execute runs, the hold on the entity has passed from the collector to the
        // system itself.
        EXPECT_TRUE(a->IsRetainedBy(&system));
        EXPECT_FALSE(a->IsRetainedBy(&system.collector()));
        a->Destroy();  // stays usable to the end of the run
        // The destroyed entity cannot be reused yet, because the system still holds it.
        EXPECT_EQ(ctx.reusableEntitiesCount(), 0);
    };
    Run();
    // The run has ended and the last hold is gone, so the entity moves to the reusable ones.
    EXPECT_EQ(ctx.retainedEntitiesCount(), 0);
    EXPECT_EQ(ctx.reusableEntitiesCount(), 1);
}

TEST_F(ReactiveSystemTest, ReleasesTheEntitiesWhenExecuteThrows) {
    a->AddHealth(1);
    b->AddHealth(2);
    // A hold of the test's own. Afterwards b must count 2 and a must count 1, which shows that the
    // system gives back its own holds and nobody else's.
    b->Retain(this);
    system.onExecute = [](const std::vector<TestEntity*>&) {
        throw std::runtime_error("execute failed");
    };
    EXPECT_THROW(Run(), std::runtime_error);
    EXPECT_EQ(a->retainCount(), 1);
    EXPECT_EQ(b->retainCount(), 2);
    // The gathered entities are used up by the failed run and not kept for another try.
    EXPECT_EQ(system.collector().count(), 0);
    b->Release(this);

    system.onExecute = nullptr;
    a->ReplaceHealth(3);
    Run();
    // Only a changed after the failure, so b is not executed on again.
    EXPECT_EQ(system.runs.back(), (std::vector<TestEntity*>{a}));
}

TEST_F(ReactiveSystemTest, EverythingFilteredOutMeansNoExecute) {
    a->AddHealth(1).isTagged(true);
    Run();
    EXPECT_EQ(system.filterCalls, 1);
    EXPECT_TRUE(system.runs.empty());
    // With Execute skipped the holds must still be released; 1 is the count of a living entity
    // that nobody else holds.
    EXPECT_EQ(a->retainCount(), 1);
}

// Writes "<step> <name>" for each step it takes part in.
template <class... Steps>
class Recorder : public Steps... {
public:
    // The log is kept by reference and must outlive the recorder, which is why the tests declare
    // it before the systems.
    Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    // The four step methods carry no override, because a given recorder may lack the interface
    // that declares one. Where the interface is among its bases, the method overrides it;
    // otherwise it is never called as a step.
    void Initialize() { log_.push_back("init " + name_); }
    void Execute() { log_.push_back("exec " + name_); }
    void Cleanup() { log_.push_back("cleanup " + name_); }
    void TearDown() { log_.push_back("teardown " + name_); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(SystemsTest, RunsEachStepDepthFirstInAddOrder) {
    std::vector<std::string> log;
    ecs::Systems root("root");
    root.Emplace<Recorder<ecs::IInitializeSystem, ecs::IExecuteSystem>>("a", log);
    auto inner = std::make_unique<ecs::Systems>("inner");
    inner->Emplace<Recorder<ecs::IExecuteSystem, ecs::ICleanupSystem>>("b", log);
    inner->Emplace<Recorder<ecs::IInitializeSystem, ecs::ITearDownSystem>>("c", log);
    root.Add(std::move(inner));
    root.Emplace<Recorder<ecs::IInitializeSystem, ecs::IExecuteSystem, ecs::ICleanupSystem,
                          ecs::ITearDownSystem>>("d", log);

    // The nested systems run at the place where they were added, between a and d. A child that
    // lacks a step is passed over, so b is missing from the init lines, and teardown goes in add
    // order too, not in reverse.
    root.Initialize();
    root.Execute();
    root.Cleanup();
    root.TearDown();
    EXPECT_EQ(log,
              (std::vector<std::string>{"init a", "init c", "init d", "exec a", "exec b", "exec d",
                                        "cleanup b", "cleanup d", "teardown c", "teardown d"}));
}

TEST(SystemsTest, AStepObserverHearsEachDirectChildAfterItsStep) {
    std::vector<std::string> log;
    ecs::Systems root("root");
    auto& a = root.Emplace<Recorder<ecs::IExecuteSystem, ecs::ICleanupSystem>>("a", log);
    auto inner = std::make_unique<ecs::Systems>("inner");
    inner->Emplace<Recorder<ecs::IExecuteSystem>>("b", log);
    // Taken before the move, which leaves the pointer empty; the object itself stays where it is,
    // so its address can be compared later.
    ecs::Systems& innerRef = *inner;
    root.Add(std::move(inner));
    root.stepObserver([&](const ecs::ISystem& child, ecs::Systems::Step step,
                          std::chrono::nanoseconds spent) {
        EXPECT_GE(spent.count(), 0);
        const std::string name = &child == &a ? "a" : &child == &innerRef ? "inner" : "?";
        // Only Execute and Cleanup are run below, so whatever is not Execute counts as cleanup.
        log.push_back((step == ecs::Systems::Step::Execute ? "timed exec " : "timed cleanup ") +
                      name);
    });
    root.Execute();
    root.Cleanup();
    // The inner systems are reported once as a whole, after b has run, and b gets no line of its
    // own. They are reported for cleanup as well, although nothing inside them has that step.
    EXPECT_EQ(log, (std::vector<std::string>{"exec a", "timed exec a", "exec b", "timed exec inner",
                                             "cleanup a", "timed cleanup a",
                                             "timed cleanup inner"}));
}

TEST(SystemsTest, ActivationAndClearingReachNestedReactiveSystems) {
    TestContext ctx;
    ecs::Systems root;
    auto middle = std::make_unique<ecs::Systems>();
    auto inner = std::make_unique<ecs::Systems>();
    auto& deep = inner->Emplace<HealthReaction>(ctx);
    middle->Add(std::move(inner));
    root.Add(std::move(middle));
    auto& shallow = root.Emplace<HealthReaction>(ctx);
    TestEntity* e = ctx.CreateEntity();

    // Both collectors gather the entity and hold it. Clearing through the root must reach the one
    // two levels down, or the retain count would not come back to 1.
    e->AddHealth(1);
    root.ClearReactiveSystems();
    EXPECT_EQ(deep.collector().count(), 0);
    EXPECT_EQ(e->retainCount(), 1);

    root.DeactivateReactiveSystems();
    // Changed while deactivated, so neither collector gathers it and Execute finds nothing to run
    // on.
    e->ReplaceHealth(2);
    root.Execute();
    EXPECT_TRUE(deep.runs.empty());
    EXPECT_TRUE(shallow.runs.empty());

    root.ActivateReactiveSystems();
    // The collectors listen again, and this single change gives each system exactly one run.
    e->ReplaceHealth(3);
    root.Execute();
    EXPECT_EQ(deep.runs.size(), 1u);
    EXPECT_EQ(shallow.runs.size(), 1u);
}

}  // namespace
