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
    EXPECT_EQ(keysAsked, (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(index->GetEntity("old"), nullptr);
    EXPECT_EQ(index->GetEntity("new"), a);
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
    EXPECT_EQ(ctx.reusableEntitiesCount(), 1);
}

TEST_F(EntityIndexTest, RefusesASecondEntityUnderAHeldKeyAndKeepsTheFirst) {
    const std::vector<std::pair<const char*, std::function<void(TestEntity&)>>> aftermaths = {
        {"refused entity loses the component", [](TestEntity& e) { e.RemoveName(); }},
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
        EXPECT_FALSE(second->IsRetainedBy(index.get()));

        aftermath(*second);
        EXPECT_EQ(index->GetEntity("taken"), first);
        EXPECT_EQ(first->retainCount(), 2);
    }
}

TEST_F(EntityIndexTest, BuildingOverAHeldKeyThrowsAndLeavesNothingBehind) {
    a->AddName("same");
    b->AddName("same");
    EXPECT_THROW(MakeIndex(), ecs::EntityIndexException);
    EXPECT_EQ(a->retainCount(), 1);
    EXPECT_EQ(b->retainCount(), 1);
    // The refused index must no longer hear the group.
    keysAsked.clear();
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
    EXPECT_EQ(index->GetEntity("a"), a);
    EXPECT_EQ(index->GetEntity("b"), b);
}

TEST_F(EntityIndexTest, DestroyingTheIndexReleasesItsEntities) {
    auto index = MakeIndex();
    a->AddName("a");
    index.reset();
    EXPECT_EQ(a->retainCount(), 1);
    a->Destroy();
    EXPECT_EQ(ctx.reusableEntitiesCount(), 1);
}

}  // namespace
