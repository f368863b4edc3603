/*
 * Tests how groups gain, order, report and lose their entities. The fixture makes one health group
 * before any entity exists, so that group is filled by component changes alone. Tests change
 * components through the entity accessors, then compare entity pointers or the strings kept by the
 * recording observer. Those strings begin with the creation index, which starts at 0 in each new
 * context, so a test's first entity prints as 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestContext.h"

namespace {

using namespace ecstest;
using namespace ecstest::TestComponentsLookup;

// Writes each event as "Kind:entity:value" (value of the health component handed over).
class RecordingObserver : public ecs::IGroupObserver {
public:
    std::vector<std::string> events;
    // Optional hook, called after the event is written down, so a test can look at other groups or
    // change observers while the event is still being raised.
    std::function<void(const char* kind, ecs::Entity&)> onEvent;

    void OnEntityAdded(ecs::IGroup&, ecs::Entity& e, int, ecs::IComponent* c) override {
        Record("Added", e, c);
    }
    void OnEntityRemoved(ecs::IGroup&, ecs::Entity& e, int, ecs::IComponent* c) override {
        Record("Removed", e, c);
    }
    void OnEntityUpdated(ecs::IGroup&, ecs::Entity& e, int, ecs::IComponent* previous,
                         ecs::IComponent* current) override {
        // Gives both values, so a change from 5 to 7 on the first entity reads "Updated:0:5->7".
        events.push_back("Updated:" + std::to_string(e.creationIndex()) + ":" + Value(previous) +
                         "->" + Value(current));
        if (onEvent)
            onEvent("Updated", e);
    }

private:
    static std::string Value(ecs::IComponent* c) {
        // The cast yields null both for a null pointer and for a component of another type, so
        // either one prints as "-".
        auto* health = dynamic_cast<HealthComponent*>(c);
        return health != nullptr ? std::to_string(health->value) : "-";
    }
    void Record(const char* kind, ecs::Entity& e, ecs::IComponent* c) {
        events.push_back(std::string(kind) + ":" + std::to_string(e.creationIndex()) + ":" +
                         Value(c));
        if (onEvent)
            onEvent(kind, e);
    }
};

class GroupTest : public ::testing::Test {
protected:
    // Must stay above the group reference, because members are initialized in declaration order
    // and the group is taken from this context.
    TestContext ctx;
    ecs::Group<TestEntity>& health = ctx.GetGroup(TestMatcher::Health());
    RecordingObserver observer;
};

TEST_F(GroupTest, KeepsEntitiesInTheOrderTheyEntered) {
    std::vector<TestEntity*> made;
    for (int i = 0; i < 4; ++i)
        made.push_back(ctx.CreateEntity());
    // Entry order is 2, 0, 3, 1. Entity 0 then leaves and enters again at the end, giving 2, 3, 1,
    // 0, and destroying 3 leaves 2, 1, 0.
    for (int i : {2, 0, 3, 1})
        made[static_cast<std::size_t>(i)]->AddHealth(i);
    made[0]->RemoveHealth();
    made[0]->AddHealth(0);
    made[3]->Destroy();

    const std::vector<TestEntity*> expected = {made[2], made[1], made[0]};
    EXPECT_EQ(health.GetEntities(), expected);
    std::vector<TestEntity*> iterated;
    for (TestEntity* e : health)
        iterated.push_back(e);
    EXPECT_EQ(iterated, expected);
    // The buffer starts with an entity that is no longer a member, which shows that the call
    // replaces old contents instead of appending to them.
    std::vector<TestEntity*> buffer = {made[3]};
    health.GetEntities(buffer);
    EXPECT_EQ(buffer, expected);
    EXPECT_EQ(health.count(), 3);
    EXPECT_FALSE(health.ContainsEntity(*made[3]));
}

// Members leave from the front, the back and the middle, enough of them for the group
// to close its gaps more than once; those left keep the order they entered in, whether
// read by iteration, by copy or one at a time.
TEST_F(GroupTest, ManyLeavingKeepTheOrderOfThoseLeft) {
    std::vector<TestEntity*> made;
    for (int i = 0; i < 40; ++i) {
        made.push_back(ctx.CreateEntity());
        made.back()->AddHealth(i);
    }
    std::vector<TestEntity*> expected = made;
    // Every third from the front, then the last few, then all but one in the middle.
    for (std::size_t i = 0; i < made.size(); i += 3) {
        // Indices 0, 3, up to 39 leave: 14 of the 40, so 26 stay.
        made[i]->RemoveHealth();
        std::erase(expected, made[i]);
    }
    for (std::size_t i = 36; i < 40; ++i) {
        // 36 and 39 are multiples of three and have already left, so only 37 and 38 are removed
        // here, leaving 24.
        if (made[i]->hasHealth()) {
            made[i]->RemoveHealth();
            std::erase(expected, made[i]);
        }
    }
    ASSERT_EQ(health.GetEntities(), expected);
    made[0]->AddHealth(100);  // enters again: at the end
    expected.push_back(made[0]);
    // Starts with 25 members. For sizes from 3 up, size / 2 is neither the first nor the last
    // index, so the loop closes in on made[1] at the front and made[0] at the back.
    while (expected.size() > 2) {
        TestEntity* middle = expected[expected.size() / 2];
        middle->RemoveHealth();
        std::erase(expected, middle);
        std::vector<TestEntity*> iterated;
        for (TestEntity* e : health)
            iterated.push_back(e);
        // An assertion that stops the test, so the pass that first breaks the order is the one
        // reported.
        ASSERT_EQ(iterated, expected);
        ASSERT_EQ(health.count(), static_cast<int>(expected.size()));
    }
    EXPECT_EQ(health.GetEntities(), (std::vector<TestEntity*>{made[1], made[0]}));
    made[1]->RemoveHealth();
    EXPECT_EQ(health.GetSingleEntity(), made[0]);
    EXPECT_FALSE(health.ContainsEntity(*made[1]));
    EXPECT_TRUE(health.ContainsEntity(*made[0]));
}

TEST_F(GroupTest, ReportsAddRemoveAndReplaceWithTheComponentsInvolved) {
    health.AddObserver(&observer);
    TestEntity* e = ctx.CreateEntity();
    e->AddHealth(5);
    // One replace makes three events in a fixed order: the old component removed, the new one
    // added, then an update carrying both.
    e->ReplaceHealth(7);
    // The name is outside the group's matcher, so this adds nothing to the expected list.
    e->AddName("unrelated");
    e->RemoveHealth();
    EXPECT_EQ(observer.events, (std::vector<std::string>{"Added:0:5", "Removed:0:5", "Added:0:7",
                                                         "Updated:0:5->7", "Removed:0:7"}));

    health.RemoveObserver(&observer);
    // The group gains a member again, but the observer has been taken off, so the count stays at
    // five.
    e->AddHealth(1);
    EXPECT_EQ(observer.events.size(), 5u);
}

TEST_F(GroupTest, ReplaceThatAddsOrRemovesIsReportedAsAPlainAddOrRemove) {
    // Tag is in the none-of set, so adding a tag makes an entity leave this group and removing it
    // lets the entity enter.
    auto& untagged = ctx.GetGroup(ecs::AllOf({Health}).NoneOf({Tag}));
    untagged.AddObserver(&observer);
    TestEntity* e = ctx.CreateEntity();
    e->AddHealth(1);
    e->ReplaceComponent(Tag, e->CreateComponent(Tag));  // absent: an add, so it leaves
    e->ReplaceComponent(Tag, e->CreateComponent(Tag));  // not a member: nothing to say
    e->ReplaceComponent(Tag, nullptr);                  // a remove, so it enters again
    // The last two events hand over the tag that caused the change, not the entity's health, hence
    // the "-" in place of a value.
    EXPECT_EQ(observer.events, (std::vector<std::string>{"Added:0:1", "Removed:0:-", "Added:0:-"}));
}

TEST_F(GroupTest, UpdatesEveryGroupBeforeRaisingAnyEvent) {
    auto& both = ctx.GetGroup(ecs::AllOf({Health, Position}));
    std::vector<bool> seenInBoth;
    // Asks the second group from inside the first group's event. Were groups updated one by one,
    // with events raised in between, this would see the old membership.
    observer.onEvent = [&](const char*, ecs::Entity& e) {
        seenInBoth.push_back(both.ContainsEntity(e));
    };
    health.AddObserver(&observer);  // `health` was made first, so it hears first

    TestEntity* e = ctx.CreateEntity();
    e->AddPosition(0, 0);
    e->AddHealth(1);
    e->RemoveHealth();
    // True because the entity had already entered the second group when the add was reported,
    // false because it had already left when the removal was.
    EXPECT_EQ(seenInBoth, (std::vector<bool>{true, false}));
}

TEST_F(GroupTest, GetSingleEntityGivesNoneTheOneOrThrowsForTwo) {
    EXPECT_EQ(health.GetSingleEntity(), nullptr);
    TestEntity* one = ctx.CreateEntity();
    one->AddHealth(1);
    EXPECT_EQ(health.GetSingleEntity(), one);
    ctx.CreateEntity()->AddHealth(2);
    // Caught by hand instead of with EXPECT_THROW so that the message can be checked for the
    // group's description.
    try {
        health.GetSingleEntity();
        FAIL() << "expected GroupSingleEntityException";
    } catch (const ecs::GroupSingleEntityException& ex) {
        EXPECT_NE(std::string(ex.what()).find("Group(AllOf(Health))"), std::string::npos)
            << ex.what();
    }
}

TEST_F(GroupTest, GroupMadeLaterHoldsTheMatchingEntitiesThatExist) {
    TestEntity* a = ctx.CreateEntity();
    TestEntity* b = ctx.CreateEntity();
    TestEntity* c = ctx.CreateEntity();
    TestEntity* gone = ctx.CreateEntity();
    a->AddPosition(0, 0);
    // Of the four entities only the first will match: this one is tagged, the third has no
    // position and the last is destroyed before the group is made.
    b->AddPosition(1, 1).isTagged(true);
    c->AddName("c");
    gone->AddPosition(2, 2);
    gone->Destroy();

    auto& late = ctx.GetGroup(ecs::AllOf({Position}).NoneOf({Tag}));
    EXPECT_EQ(late.GetEntities(), (std::vector<TestEntity*>{a}));
    // Losing the tag makes the entity match, and it enters behind the one found when the group was
    // made.
    b->isTagged(false);
    EXPECT_EQ(late.GetEntities(), (std::vector<TestEntity*>{a, b}));
}

TEST_F(GroupTest, DestroyedEntityLeavesEveryGroup) {
    auto& noHealth = ctx.GetGroup(ecs::AllOf({Position}).NoneOf({Health}));
    auto& anyNamed = ctx.GetGroup(ecs::AnyOf({Name, Tag}));
    TestEntity* e = ctx.CreateEntity();
    e->AddPosition(0, 0).AddName("n").isTagged(true);
    ASSERT_TRUE(noHealth.ContainsEntity(*e) && anyNamed.ContainsEntity(*e));
    e->Destroy();
    EXPECT_EQ(noHealth.count(), 0);
    EXPECT_EQ(anyNamed.count(), 0);
    EXPECT_FALSE(noHealth.ContainsEntity(*e));

    TestEntity* reused = ctx.CreateEntity();
    // The context hands out the same object again, so a membership left over from its earlier life
    // would show up under this pointer.
    ASSERT_EQ(reused, e);
    reused->AddHealth(1);
    EXPECT_FALSE(noHealth.ContainsEntity(*reused));
    EXPECT_EQ(health.GetEntities(), (std::vector<TestEntity*>{reused}));
}

TEST_F(GroupTest, RefusesMatchersWithIndicesOutOfRange) {
    // TotalComponents is 5, the first index past the valid 0 to 4.
    EXPECT_THROW(ctx.GetGroup(ecs::AllOf({TotalComponents})),
                 ecs::ComponentIndexOutOfRangeException);
    // The bad index sits in the none-of set, so the check has to cover more than the all-of set.
    EXPECT_THROW(ctx.GetGroup(ecs::AllOf({Health}).NoneOf({-1})),
                 ecs::ComponentIndexOutOfRangeException);
}

TEST_F(GroupTest, ObserverMayRemoveAnotherWhileAnEventIsRaised) {
    RecordingObserver second;
    // Runs on each event, so on the second add it removes an observer that is already gone.
    observer.onEvent = [&](const char*, ecs::Entity&) { health.RemoveObserver(&second); };
    health.AddObserver(&observer);
    health.AddObserver(&second);
    ctx.CreateEntity()->AddHealth(1);
    ctx.CreateEntity()->AddHealth(2);
    EXPECT_EQ(observer.events.size(), 2u);
    // Even the first event does not reach the second observer, because it was removed before its
    // turn came.
    EXPECT_TRUE(second.events.empty());
}

}  // namespace
