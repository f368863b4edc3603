// Running out of memory in the middle of a change of the entity model: whatever allocation
// fails, the change is made whole or not at all. After a failure the context, its entities,
// the groups, the collector and the index are as before and the error reaches the caller;
// the same change made again then leaves the world as a run that never failed does.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "CountingAllocatorState.h"
#include "TestContext.h"

namespace {

using counting_allocator::FailingAt;
using namespace ecstest;
using namespace ecstest::TestComponentsLookup;

using NameIndex = ecs::PrimaryEntityIndex<TestEntity, std::string>;

// A small world with every kind of bookkeeping: groups of all three matcher kinds, a
// collector over an addition and a removal, and a primary index keyed by a string.
struct World {
    // Declared first, so it is destroyed last: the collector goes while the context it watches
    // still exists.
    TestContext ctx;
    ecs::Group<TestEntity>* health = nullptr;
    ecs::Group<TestEntity>* healthAndPosition = nullptr;
    ecs::Group<TestEntity>* healthWithoutTag = nullptr;
    ecs::Group<TestEntity>* nameOrTag = nullptr;
    std::unique_ptr<ecs::Collector<TestEntity>> collector;
    // Not owned here: the context takes the index over in the constructor, and this pointer is
    // good as long as `ctx` is.
    NameIndex* index = nullptr;
    std::vector<TestEntity*> entities;  // every entity made, destroyed ones included
    TestEntity* subject = nullptr;
    // Only the addresses count. Each int serves as a distinct owner to pass to Retain and Release;
    // the values are not read.
    int owners[3] = {};

    // `size` entities with a mix of components; the first is destroyed, so that the
    // context has one to reuse.
    explicit World(int size) {
        // Room for the `size` entities, the subject and a few more from a case. Without it the
        // push_back in Create could be the allocation that fails, after the context had already
        // made the entity, and the snapshots would differ through the test's own list.
        entities.reserve(static_cast<std::size_t>(size) + 8);
        // Groups, collector and index are set up before the first entity, so they follow each
        // change as it is made instead of being filled afterwards.
        health = &ctx.GetGroup(TestMatcher::Health());
        healthAndPosition = &ctx.GetGroup(ecs::AllOf({Health, Position}));
        healthWithoutTag = &ctx.GetGroup(ecs::AllOf({Health}).NoneOf({Tag}));
        nameOrTag = &ctx.GetGroup(ecs::AnyOf({Name, Tag}));
        collector = ctx.CreateCollector(
            {ecs::Added(ecs::AllOf({Health, Position})), ecs::Removed(TestMatcher::Tag())});
        auto made = std::make_unique<NameIndex>(
            "Name", ctx.GetGroup(TestMatcher::Name()),
            [](TestEntity&, ecs::IComponent* c) { return static_cast<NameComponent*>(c)->value; });
        // Taken before the move below, which leaves `made` empty.
        index = made.get();
        ctx.AddEntityIndex(std::move(made));
        // The divisors give overlapping mixes: entity 0 gets all four components, 12 gets health,
        // position and name, 30 gets health, position and tag, and 1 gets none.
        for (int i = 0; i < size; ++i) {
            TestEntity* e = Create();
            if (i % 2 == 0)
                e->AddHealth(i);
            if (i % 3 == 0)
                e->AddPosition(static_cast<float>(i), 0);
            if (i % 4 == 0)
                e->AddName("n" + std::to_string(i));
            if (i % 5 == 0)
                e->isTagged(true);
        }
        // Entity 0 has all four components, so destroying it reaches the groups, the collector and
        // the index. Size 0 has nothing to destroy.
        if (size > 0)
            entities.front()->Destroy();
        // Starts without components; each case gives it what it needs in `before`.
        subject = Create();
        // Three more owners besides the context: the next ones go past the entity's own room.
        if (size % 2 == 1) {
            for (int& owner : owners)
                subject->Retain(&owner);
        }
    }
    // The body runs before the members go, so `subject` still points into a living context. The
    // check is needed because worlds of even size never took these owners.
    ~World() {
        for (int& owner : owners) {
            if (subject->IsRetainedBy(&owner))
                subject->Release(&owner);
        }
    }
    // A copy would hold pointers into the other world's context, and its `owners` would have
    // addresses that were never passed to Retain.
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The context makes the entity before the list takes it, so the list holds just those
    // creations that succeeded.
    TestEntity* Create() {
        entities.push_back(ctx.CreateEntity());
        return entities.back();
    }
};

// Plain values, compared member by member. A missing component leaves 0 or an empty string, and
// `indices` tells that apart from a component that really holds such a value. The retain count
// reveals a reference leaked or dropped by a failed change.
struct EntityState {
    bool enabled;
    int retainCount;
    std::vector<int> indices;
    int health;
    std::string name;
    float x;
    bool operator==(const EntityState&) const = default;
};

// What the world is, by creation index (stable across the changes checked here).
struct Snapshot {
    // A list and not a set, so order is compared too: a change undone with the same entities in
    // another order counts as a difference. The same holds for the groups and the collected
    // entities.
    std::vector<int> contextEntities;
    int reusable;
    int retained;
    std::map<int, EntityState> entities;
    std::vector<std::vector<int>> groups;
    std::vector<int> collected;
    // Name to creation index, or -1 where an entity carries a name the index does not know.
    std::map<std::string, int> indexed;
    // Shows keys left behind in the index. `indexed` cannot, since it is filled from the names the
    // entities carry now.
    int indexCount;
    bool operator==(const Snapshot&) const = default;
};

void PrintList(const char* what, const std::vector<int>& list, std::ostream* out) {
    *out << what << " [";
    for (int i : list)
        *out << " " << i;
    *out << " ]";
}

// Found by googletest through argument-dependent lookup when a comparison of snapshots fails. It
// prints component indices but not the values of health and position, so two snapshots that differ
// only there print alike.
void PrintTo(const Snapshot& s, std::ostream* out) {
    PrintList("context", s.contextEntities, out);
    *out << " reusable " << s.reusable << " retained " << s.retained << ";";
    for (const auto& [creation, e] : s.entities) {
        *out << " E" << creation << (e.enabled ? "" : " off") << " x" << e.retainCount;
        PrintList("", e.indices, out);
    }
    for (const auto& group : s.groups)
        PrintList("; group", group, out);
    PrintList("; collected", s.collected, out);
    *out << "; index " << s.indexCount << ":";
    for (const auto& [key, creation] : s.indexed)
        *out << " '" << key << "'=" << creation;
}

std::vector<int> CreationIndices(const std::vector<TestEntity*>& list) {
    std::vector<int> out;
    for (TestEntity* e : list)
        out.push_back(e->creationIndex());
    return out;
}

// Called outside the reach of FailingAt, so the allocations made here neither fail nor shift the
// count.
Snapshot Take(World& w) {
    Snapshot s;
    s.contextEntities = CreationIndices(w.ctx.GetEntities());
    s.reusable = w.ctx.reusableEntitiesCount();
    s.retained = w.ctx.retainedEntitiesCount();
    for (TestEntity* e : w.entities) {
        // The retain count decides, not whether the entity is enabled: a destroyed entity that
        // some owner still holds stays in the snapshot, marked as off.
        if (e->retainCount() == 0)
            continue;  // reused or to be reused; its creation index is no longer its own
        EntityState state{e->isEnabled(), e->retainCount(), e->GetComponentIndices(), 0, "", 0};
        if (e->hasHealth())
            state.health = e->health().value;
        if (e->hasName())
            state.name = e->name().value;
        if (e->hasPosition())
            state.x = e->position().x;
        s.entities[e->creationIndex()] = state;
    }
    // A fixed order, so that position n means the same group in both snapshots. The index's own
    // group of named entities is not listed; the index lookups below stand in for it.
    for (auto* g : {w.health, w.healthAndPosition, w.healthWithoutTag, w.nameOrTag})
        s.groups.push_back(CreationIndices(g->GetEntities()));
    s.collected = CreationIndices(w.collector->collectedEntities());
    // Goes through the states just taken, so each name carried by a recorded entity is looked up
    // once and must lead back to its entity.
    for (const auto& [creation, state] : s.entities) {
        if (state.name.empty())
            continue;
        TestEntity* held = w.index->GetEntity(state.name);
        s.indexed[state.name] = held == nullptr ? -1 : held->creationIndex();
    }
    s.indexCount = w.index->count();
    return s;
}

// `change` runs on the reference world, on a new world for each allocation tried, and once more on
// a world where it failed. It must therefore do the same thing each time and keep no state outside
// the World.
struct ChangeCase {
    const char* what;
    std::function<void(World&)> before;  // not counted
    std::function<void(World&)> change;  // fails at every allocation in turn
};

// Built once, on the first call. The test calls this in its loop header, before any FailingAt
// exists, so building the list is not part of a counted change.
const std::vector<ChangeCase>& Cases() {
    static const std::vector<ChangeCase> cases = {
        {"create, reusing an entity", [](World&) {}, [](World& w) { w.Create(); }},
        {"create a new entity",
         [](World& w) {
             // Uses up whatever can be reused, so that the counted Create has to make a new
             // entity.
             while (w.ctx.reusableEntitiesCount() > 0)
                 w.Create();
         },
         [](World& w) { w.Create(); }},
        {"add: joins three groups and is collected", [](World& w) { w.subject->AddPosition(1, 2); },
         [](World& w) { w.subject->AddHealth(7); }},
        {"add: joins a group and the index", [](World& w) { w.subject->AddHealth(3); },
         [](World& w) { w.subject->AddName("subject's own name, too long for a short string"); }},
        {"add a flag: joins one group and leaves another",
         [](World& w) { w.subject->AddHealth(3).AddName("s"); },
         [](World& w) { w.subject->isTagged(true); }},
        {"replace: the index takes the new key",
         [](World& w) { w.subject->AddHealth(3).AddName("old"); },
         [](World& w) { w.subject->ReplaceName("a new name, long enough to be allocated"); }},
        {"replace: a collected change",
         [](World& w) {
             // Health and position together put the subject into the collected group, so it is
             // already in the collector here.
             w.subject->AddHealth(3).AddPosition(1, 1);
             // Emptied so that the counted change has to collect the subject again; otherwise it
             // would already be in the list and the step under test would be skipped.
             w.collector->ClearCollectedEntities();
         },
         [](World& w) { w.subject->ReplaceHealth(4); }},
        {"replace: a collected change, the collector's list full",
         [](World& w) {
             w.subject->AddHealth(3).AddPosition(1, 1);
             w.collector->ClearCollectedEntities();
             // Must stay a reference to the collector's own list: the loop below waits for its
             // size to reach its capacity as entities are collected.
             const auto& collected = w.collector->collectedEntities();
             // Each new entity has health and position and is collected. Once the list is full,
             // collecting the subject in the counted change must make it grow, which is one more
             // allocation that can fail.
             while (collected.size() < collected.capacity())
                 w.Create()->AddHealth(1).AddPosition(0, 0);
         },
         [](World& w) { w.subject->ReplaceHealth(4); }},
        {"remove: leaves two groups", [](World& w) { w.subject->AddHealth(3).AddPosition(1, 1); },
         [](World& w) { w.subject->RemoveHealth(); }},
        {"remove a flag: joins a none-of group and is collected",
         [](World& w) {
             // The tag keeps the subject out of the group of health without tag. Taking it off
             // lets the subject join that group, and the collector watches for the removal.
             w.subject->AddHealth(3).isTagged(true);
             w.collector->ClearCollectedEntities();
         },
         [](World& w) { w.subject->isTagged(false); }},
        {"remove: leaves the index", [](World& w) { w.subject->AddName("leaving"); },
         [](World& w) { w.subject->RemoveName(); }},
        {"destroy an entity in every list",
         [](World& w) {
             // The tag comes last and takes the subject out of the group of health without tag.
             // The other three groups and the index still hold it when it is destroyed.
             w.subject->AddHealth(3).AddPosition(1, 1).AddName("doomed").isTagged(true);
             w.collector->ClearCollectedEntities();
         },
         [](World& w) { w.subject->Destroy(); }},
    };
    return cases;
}

TEST(ContextOutOfMemory, AFailedChangeLeavesTheWorldAsItWasAndTheChangeCanBeMadeAgain) {
    // Sizes around the lists' growth steps, so that some changes must grow them.
    for (int size = 0; size <= 36; ++size) {
        for (const ChangeCase& c : Cases()) {
            SCOPED_TRACE(std::string(c.what) + ", size " + std::to_string(size));
            // A world in which nothing fails: its state after the change is what every other run
            // must end in.
            World reference(size);
            c.before(reference);
            c.change(reference);
            const Snapshot expected = Take(reference);

            bool gotThrough = false;
            // The failure moves one allocation further with each n, until the change completes
            // without meeting it. The limit of 200 only stops a change that never gets through,
            // which is then reported after the loop.
            for (long n = 0; n < 200 && !gotThrough; ++n) {
                SCOPED_TRACE("allocation " + std::to_string(n));
                // A new world for each n, because the one before it has already been changed.
                World w(size);
                c.before(w);
                const Snapshot before = Take(w);
                bool threw = false;
                bool failed = false;
                try {
                    // Lives only in the try block, so it is gone before the handler runs, and the
                    // snapshot and the repeated change below allocate normally.
                    FailingAt failing(n);
                    c.change(w);
                    // Reached only if the change returned. A failed allocation that was swallowed
                    // on the way gives `failed` without `threw`, which the first assertion below
                    // rejects.
                    failed = failing.failed();
                } catch (const std::bad_alloc&) {
                    threw = true;
                    // The assignment in the try block was skipped by the exception, so it is made
                    // up for here.
                    failed = true;
                }
                gotThrough = !failed;
                if (failed) {
                    ASSERT_TRUE(threw) << "a failed allocation must reach the caller";
                    ASSERT_EQ(Take(w), before);
                    // Repeated on the same world, not a new one: damage that the snapshot does not
                    // show can still surface here.
                    c.change(w);
                }
                // Checked on both paths, after a repeated change and after one that met no
                // failure.
                ASSERT_EQ(Take(w), expected);
            }
            EXPECT_TRUE(gotThrough);
        }
    }
}

}  // namespace
