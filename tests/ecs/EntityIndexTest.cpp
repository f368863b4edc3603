/*
 * Checks an index that maps one key to one entity and follows a group: entities entering are added
 * under their key, replaced ones move, leaving ones are dropped, and the index retains whatever it
 * lists. The fixture's index also records the keys it asks for, which shows when the index is
 * listening and in what order it works. Much of the file is about refusal: a key already held
 * makes the change throw, and entity, index, pools and retain counts must then be as they were
 * before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestContext.h"

namespace {

using namespace ecstest;
using namespace ecstest::TestComponentsLookup;
using NameIndex = ecs::PrimaryEntityIndex<TestEntity, std::string>;

class EntityIndexTest : public ::testing::Test {
protected:
    std::unique_ptr<NameIndex> MakeIndex() {
        return std::make_unique<NameIndex>(
            "Name", ctx.GetGroup(TestMatcher::Name()), [this](TestEntity&, ecs::IComponent* c) {
                // Logs each request as well as answering it. The lambda reaches the log through
                // the fixture, so an index made here must not outlive the test.
                const std::string key = static_cast<NameComponent*>(c)->value;
                keysAsked.push_back(key);
                return key;
            });
    }

    TestContext ctx;
    std::vector<std::string> keysAsked;
    TestEntity* a = ctx.CreateEntity();
    TestEntity* b = ctx.CreateEntity();
};

TEST_F(EntityIndexTest, IndexesTheEntitiesAlreadyInItsGroupAndRetainsThem) {
    a->AddName("a");
    // Without a name b is outside the group, so the new index must not list it.
    b->AddHealth(1);
    auto index = MakeIndex();
    EXPECT_EQ(index->GetEntity("a"), a);
    EXPECT_EQ(index->GetEntity("b"), nullptr);
    EXPECT_TRUE(a->IsRetainedBy(index.get()));

    b->AddName("b");
    EXPECT_EQ(index->GetEntity("b"), b);
    EXPECT_EQ(index->count(), 2);
}

TEST_F(EntityIndexTest, ReplaceMovesTheEntityFromTheOldKeyToTheNew) {
    auto index = MakeIndex();
    a->AddName("old");
    keysAsked.clear();
    a->ReplaceName("new");
    // The old key comes from the previous component, which must therefore still hold its value
    // when the index is told of the replace.
    EXPECT_EQ(keysAsked, (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(index->GetEntity("old"), nullptr);
    EXPECT_EQ(index->GetEntity("new"), a);
    // The context and the index, one reference each: moving between keys neither leaks a retain
    // nor drops one.
    EXPECT_EQ(a->retainCount(), 2);
}

TEST_F(EntityIndexTest, LosingTheComponentOrBeingDestroyedLeavesTheIndex) {
    auto index = MakeIndex();
    a->AddName("a");
    b->AddName("b");
    a->RemoveName();
    b->Destroy();
    EXPECT_EQ(index->count(), 0);
    EXPECT_EQ(a->retainCount(), 1);
    // b can be reusable only if the index released it on the way out.
    EXPECT_EQ(ctx.reusableEntitiesCount(), 1);
}

TEST_F(EntityIndexTest, RefusesASecondEntityUnderAHeldKeyAndKeepsTheFirst) {
    // Three ways to go on after a refusal, each run in a context of its own so that none depends
    // on what another left behind.
    const std::vector<std::pair<const char*, std::function<void(TestEntity&)>>> aftermaths = {
        {"refused entity was left without the component and takes a free key",
         [](TestEntity& e) {
             EXPECT_FALSE(e.hasName());
             e.AddName("other");
         }},
        {"refused entity is destroyed", [](TestEntity& e) { e.Destroy(); }},
        {"refused entity moves to a free key", [](TestEntity& e) { e.ReplaceName("free"); }},
    };
    for (const auto& [what, aftermath] : aftermaths) {
        SCOPED_TRACE(what);
        TestContext context;
        auto index = std::make_unique<NameIndex>(
            "Name", context.GetGroup(TestMatcher::Name()),
            [](TestEntity&, ecs::IComponent* c) { return static_cast<NameComponent*>(c)->value; });
        TestEntity* first = context.CreateEntity();
        TestEntity* second = context.CreateEntity();
        first->AddName("taken");
        try {
            second->AddName("taken");
            ADD_FAILURE() << "expected EntityIndexException";
        } catch (const ecs::EntityIndexException& ex) {
            EXPECT_NE(ex.message().find("taken"), std::string::npos) << ex.what();
        }
        EXPECT_EQ(index->GetEntity("taken"), first);
        // A retain kept for the refused entity would hold it out of reuse after it is destroyed.
        EXPECT_FALSE(second->IsRetainedBy(index.get()));

        aftermath(*second);
        // The second entity leaves or moves without ever having owned this key. An index that
        // erased by key alone would throw out the first entity here.
        EXPECT_EQ(index->GetEntity("taken"), first);
        EXPECT_EQ(first->retainCount(), 2);
    }
}

// A change the index refuses is not made: the entity keeps what it had, the index what it
// had, and the object the change took from the pool goes back onto it.
TEST_F(EntityIndexTest, RefusedChangeLeavesEntityIndexAndPoolAsTheyWere) {
    struct Case {
        const char* what;
        std::function<void(TestEntity&)> prepare;  // the second entity's state before
        std::function<void(TestEntity&)> change;   // refused
        std::function<void(TestEntity&)> expectKept;
    };
    // The third row starts with a tagged entity, which the NoneOf part keeps out of the group.
    // Taking the tag away lets it in, so a mere removal can collide with a held key.
    const std::vector<Case> cases = {
        {"add", [](TestEntity&) {}, [](TestEntity& e) { e.AddName("taken"); },
         [](TestEntity& e) { EXPECT_FALSE(e.hasName()); }},
        {"replace", [](TestEntity& e) { e.AddName("mine"); },
         [](TestEntity& e) { e.ReplaceName("taken"); },
         [](TestEntity& e) { EXPECT_EQ(e.name().value, "mine"); }},
        {"remove that enters the group", [](TestEntity& e) { e.isTagged(true).AddName("taken"); },
         [](TestEntity& e) { e.isTagged(false); },
         [](TestEntity& e) { EXPECT_TRUE(e.isTagged()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestContext context;
        // Untagged named entities, keyed by the name they hold (the handed component may
        // be the tag).
        auto index = std::make_unique<NameIndex>(
            "Name", context.GetGroup(ecs::AllOf({Name}).NoneOf({Tag})),
            [](TestEntity& e, ecs::IComponent*) { return e.name().value; });
        TestEntity* first = context.CreateEntity();
        TestEntity* second = context.CreateEntity();
        first->AddName("taken");
        c.prepare(*second);
        // One free object on each pool, so a change takes it from there.
        TestEntity* spare = context.CreateEntity();
        spare->AddName("spare").isTagged(true);
        // Destroying the spare sends its name and tag objects to their pools.
        spare->Destroy();
        // Copies, not references: the pool is live, and a reference would only be compared with
        // itself after the change.
        const auto namePool = context.GetComponentPool(Name);
        const auto tagPool = context.GetComponentPool(Tag);
        const int secondComponents = second->componentCount();
        const int secondRetains = second->retainCount();

        EXPECT_THROW(c.change(*second), ecs::EntityIndexException);
        c.expectKept(*second);
        EXPECT_EQ(second->componentCount(), secondComponents);
        // The count depends on the row, 2 when the second entity was already indexed and 1 when it
        // was not, hence the value saved beforehand.
        EXPECT_EQ(second->retainCount(), secondRetains);
        EXPECT_EQ(index->GetEntity("taken"), first);
        EXPECT_EQ(context.GetComponentPool(Name), namePool);
        EXPECT_EQ(context.GetComponentPool(Tag), tagPool);
        // Only the replace row passes this test: there the second entity was indexed under "mine"
        // and must still be found. In the others it has no name or is still tagged.
        if (second->hasName() && !second->isTagged()) {
            EXPECT_EQ(index->GetEntity(second->name().value), second);
        }
    }
}

TEST_F(EntityIndexTest, BuildingOverAHeldKeyThrowsAndLeavesNothingBehind) {
    a->AddName("same");
    b->AddName("same");
    EXPECT_THROW(MakeIndex(), ecs::EntityIndexException);
    // One of the two was accepted before the other collided, so the failed constructor has to give
    // back a reference it already took.
    EXPECT_EQ(a->retainCount(), 1);
    EXPECT_EQ(b->retainCount(), 1);
    // The refused index must no longer hear the group.
    keysAsked.clear();
    // Were the half-built index still connected, this add would ask it for a key and fill the log.
    ctx.CreateEntity()->AddName("later");
    EXPECT_TRUE(keysAsked.empty());
}

TEST_F(EntityIndexTest, DeactivatedIndexForgetsAndReleasesUntilActivatedAgain) {
    auto index = MakeIndex();
    a->AddName("a");
    index->Deactivate();
    EXPECT_EQ(index->GetEntity("a"), nullptr);
    EXPECT_EQ(a->retainCount(), 1);
    b->AddName("b");
    EXPECT_EQ(index->GetEntity("b"), nullptr);

    index->Activate();
    // Activation reads the group afresh: it finds a, which was forgotten, and b, which was named
    // while the index was off.
    EXPECT_EQ(index->GetEntity("a"), a);
    EXPECT_EQ(index->GetEntity("b"), b);
}

TEST_F(EntityIndexTest, DestroyingTheIndexReleasesItsEntities) {
    auto index = MakeIndex();
    a->AddName("a");
    index.reset();
    EXPECT_EQ(a->retainCount(), 1);
    // With the index gone the context is the only owner, so the entity becomes reusable straight
    // away.
    a->Destroy();
    EXPECT_EQ(ctx.reusableEntitiesCount(), 1);
}

}  // namespace
