/*
 * Checks the life cycle a context gives its entities: creation with a rising index, retaining by
 * owners, destruction, and return to a pool from which the next CreateEntity is served. A
 * destroyed entity leaves count() at once but becomes reusable only after its last owner has
 * released it, so many tests read the live, retained and reusable counts together. The remaining
 * tests cover component pools, observers that live longer than their context, and the registry of
 * named entity indices.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestContext.h"

namespace {

using namespace ecstest;
using namespace ecstest::TestComponentsLookup;

class ContextTest : public ::testing::Test {
protected:
    TestContext ctx;
    const int owner = 0;  // any address serves as an owner
    // Holding the same value as owner does no harm: the two members have different addresses, and
    // the address is what identifies an owner.
    const int otherOwner = 0;
};

TEST_F(ContextTest, CreatesEnabledEntitiesCountingUpFromTheStartIndex) {
    TestEntity* a = ctx.CreateEntity();
    TestEntity* b = ctx.CreateEntity();
    EXPECT_EQ(a->creationIndex(), 0);
    EXPECT_EQ(b->creationIndex(), 1);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_EQ(a->totalComponents(), TotalComponents);
    EXPECT_EQ(a->componentCount(), 0);
    EXPECT_EQ(&a->context(), &ctx);
    EXPECT_EQ(ctx.count(), 2);
    EXPECT_TRUE(ctx.HasEntity(*a));
    EXPECT_EQ(ctx.GetEntities(), (std::vector<TestEntity*>{a, b}));

    // The second argument is the start index, so the first entity of this context gets 10 instead
    // of 0.
    TestContext other("Other", 10);
    EXPECT_EQ(other.CreateEntity()->creationIndex(), 10);
    EXPECT_FALSE(other.HasEntity(*a));
}

TEST_F(ContextTest, ReusesDestroyedEntitiesLastInFirstOutWhileTheCreationIndexKeepsCounting) {
    TestEntity* a = ctx.CreateEntity();
    TestEntity* b = ctx.CreateEntity();
    a->AddHealth(1);
    a->Destroy();
    // b is destroyed last, so it is on top of the pool and comes back first.
    b->Destroy();
    EXPECT_EQ(ctx.count(), 0);
    EXPECT_EQ(ctx.reusableEntitiesCount(), 2);
    EXPECT_FALSE(ctx.HasEntity(*a));

    TestEntity* first = ctx.CreateEntity();
    TestEntity* second = ctx.CreateEntity();
    TestEntity* fresh = ctx.CreateEntity();
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    EXPECT_NE(fresh, a);
    EXPECT_NE(fresh, b);
    // The first lives of a and b used up 0 and 1. The two reused entities and the fresh one
    // therefore get 2, 3 and 4; an index is never tied to the object's address.
    EXPECT_EQ(first->creationIndex(), 2);
    EXPECT_EQ(second->creationIndex(), 3);
    EXPECT_EQ(fresh->creationIndex(), 4);
    EXPECT_TRUE(second->isEnabled());
    EXPECT_EQ(second->componentCount(), 0);
    // a had Health in its first life; reuse must not bring it back.
    EXPECT_FALSE(second->hasHealth());
    EXPECT_EQ(ctx.reusableEntitiesCount(), 0);
}

TEST_F(ContextTest, ResetDestroysEverythingAndStartsTheCreationIndexOver) {
    ctx.CreateEntity()->AddHealth(1);
    ctx.CreateEntity();
    ctx.Reset();
    EXPECT_EQ(ctx.count(), 0);
    EXPECT_EQ(ctx.CreateEntity()->creationIndex(), 0);
}

TEST_F(ContextTest, CountsReferencesPerOwner) {
    TestEntity* e = ctx.CreateEntity();
    EXPECT_EQ(e->retainCount(), 1);  // the context's own reference
    EXPECT_TRUE(e->IsRetainedBy(&ctx));

    e->Retain(&owner);
    e->Retain(&otherOwner);
    // One reference from the context plus one from each of the two owners.
    EXPECT_EQ(e->retainCount(), 3);
    EXPECT_TRUE(e->IsRetainedBy(&owner));

    e->Release(&owner);
    EXPECT_EQ(e->retainCount(), 2);
    EXPECT_FALSE(e->IsRetainedBy(&owner));
    EXPECT_TRUE(e->IsRetainedBy(&otherOwner));
}

TEST_F(ContextTest, RefusesASecondRetainByTheSameOwnerAndAReleaseByANonOwner) {
    TestEntity* e = ctx.CreateEntity();
    e->Retain(&owner);
    EXPECT_THROW(e->Retain(&owner), ecs::EntityIsAlreadyRetainedByOwnerException);
    EXPECT_THROW(e->Release(&otherOwner), ecs::EntityIsNotRetainedByOwnerException);
    // Both refused calls must leave the count alone: the context and owner, nothing more.
    EXPECT_EQ(e->retainCount(), 2);

    e->Release(&owner);
    EXPECT_THROW(e->Release(&owner), ecs::EntityIsNotRetainedByOwnerException);
    EXPECT_EQ(e->retainCount(), 1);
}

TEST_F(ContextTest, UnsafeCountingAcceptsRepeatedOwners) {
    TestContext unsafe("Unsafe", 0, &ecs::MakeUnsafeAERC);
    TestEntity* e = unsafe.CreateEntity();
    e->Retain(&owner);
    e->Retain(&owner);
    // This counting keeps a number and no owners: 1 for the context plus 2 repeated retains is 3,
    // while IsRetainedBy answers false even for an owner that did retain.
    EXPECT_EQ(e->retainCount(), 3);
    EXPECT_FALSE(e->IsRetainedBy(&owner));
    // Each retain needs its own release, or the destroyed entity would not reach the pool below.
    e->Release(&owner);
    e->Release(&owner);
    e->Destroy();
    EXPECT_EQ(unsafe.reusableEntitiesCount(), 1);
}

TEST_F(ContextTest, DestroyedEntityReturnsToThePoolOnlyWhenItsLastOwnerReleasesIt) {
    TestEntity* e = ctx.CreateEntity();
    e->Retain(&owner);
    e->Retain(&otherOwner);
    e->Destroy();
    EXPECT_FALSE(e->isEnabled());
    EXPECT_EQ(ctx.count(), 0);
    EXPECT_EQ(ctx.retainedEntitiesCount(), 1);
    EXPECT_EQ(ctx.reusableEntitiesCount(), 0);
    // e is still retained, so another object has to be made. That one stays alive, which leaves e
    // as the only candidate for reuse at the end.
    EXPECT_NE(ctx.CreateEntity(), e);

    e->Release(&owner);
    EXPECT_EQ(ctx.reusableEntitiesCount(), 0);
    e->Release(&otherOwner);
    EXPECT_EQ(ctx.retainedEntitiesCount(), 0);
    EXPECT_EQ(ctx.reusableEntitiesCount(), 1);
    EXPECT_EQ(ctx.CreateEntity(), e);
}

TEST_F(ContextTest, DestroyAllEntitiesComplainsAboutEntitiesStillRetained) {
    TestEntity* kept = ctx.CreateEntity();
    ctx.CreateEntity();
    kept->Retain(&owner);
    try {
        ctx.DestroyAllEntities();
        FAIL() << "expected ContextStillHasRetainedEntitiesException";
    } catch (const ecs::ContextStillHasRetainedEntitiesException& e) {
        EXPECT_NE(std::string(e.what()).find("Test"), std::string::npos) << e.what();
    }
    // The exception reports the leftover but does not stop the destruction: both entities are gone
    // from the context, and only the reference held by owner is outstanding.
    EXPECT_EQ(ctx.count(), 0);
    kept->Release(&owner);
    EXPECT_EQ(ctx.retainedEntitiesCount(), 0);
    EXPECT_NO_THROW(ctx.DestroyAllEntities());
}

TEST_F(ContextTest, DestroyHandlerMayDestroyAnotherEntityDuringDestroyAll) {
    TestEntity* a = ctx.CreateEntity();
    TestEntity* b = ctx.CreateEntity();
    // b goes away while DestroyAllEntities is still working through the entities. Destroying it a
    // second time would throw, so the walk has to cope with entities that vanish under it.
    a->OnDestroyEntity().Connect([b](ecs::Entity&) { b->Destroy(); });
    ctx.DestroyAllEntities();
    EXPECT_EQ(ctx.count(), 0);
    EXPECT_EQ(ctx.reusableEntitiesCount(), 2);
}

TEST_F(ContextTest, KeepsOnePoolOfFreedComponentsPerContextAndIndex) {
    TestContext other("Other");
    TestEntity* e = ctx.CreateEntity();
    e->AddHealth(5).AddName("a");
    auto* health = &e->health();
    e->RemoveHealth();
    // Only the removed Health object is pooled. The name is still on the entity, and the other
    // context has a pool of its own that must not see this object.
    EXPECT_EQ(ctx.GetComponentPool(Health), (std::vector<ecs::IComponent*>{health}));
    EXPECT_TRUE(ctx.GetComponentPool(Name).empty());
    EXPECT_TRUE(other.GetComponentPool(Health).empty());
    EXPECT_NE(other.CreateComponent(Health), health);
}

TEST_F(ContextTest, ObserversThatOutliveTheContextDetachWithoutTouchingIt) {
    auto context = std::make_unique<TestContext>();
    auto& group = context->GetGroup(TestMatcher::Health());
    auto collector = context->CreateCollector(TestMatcher::Health());
    auto index = std::make_unique<ecs::PrimaryEntityIndex<TestEntity, int>>(
        "Health", group,
        [](TestEntity&, ecs::IComponent* c) { return static_cast<HealthComponent*>(c)->value; });
    // Gives the collector and the index an entity to hold, so that both still have something to
    // let go of once the context is gone.
    context->CreateEntity()->AddHealth(1);
    ASSERT_EQ(collector->count(), 1);

    // The context goes first, on purpose of the test's subject: the two destructors after it must
    // neither disconnect from the dead group nor release dead entities. No assertion follows;
    // finishing without a crash is the result.
    context.reset();
    index.reset();
    collector.reset();
}

TEST_F(ContextTest, RegistersEntityIndicesByName) {
    auto& group = ctx.GetGroup(TestMatcher::Name());
    auto makeIndex = [&group] {
        return std::make_unique<ecs::PrimaryEntityIndex<TestEntity, std::string>>(
            "ByName", group,
            [](TestEntity&, ecs::IComponent* c) { return static_cast<NameComponent*>(c)->value; });
    };
    auto index = makeIndex();
    // Taken before the move, since the unique_ptr is null afterwards.
    auto* raw = index.get();
    ctx.AddEntityIndex(std::move(index));
    EXPECT_EQ(&ctx.GetEntityIndex("ByName"), raw);
    // A second index under the same name is refused even though it is a different object over the
    // same group.
    EXPECT_THROW(ctx.AddEntityIndex(makeIndex()), ecs::ContextEntityIndexDoesAlreadyExistException);
    EXPECT_THROW(ctx.GetEntityIndex("Missing"), ecs::ContextDoesNotHaveEntityIndexException);
}

}  // namespace
