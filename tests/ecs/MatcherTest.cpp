/*
 * Tests matchers as values: which entities they match, when two are equal, how they combine and
 * how they print. Index lists and matchers made by TestMatcher are used side by side, since only
 * the latter carry component names. Equality also matters to the context, which uses it to decide
 * whether two requests share one group.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestContext.h"

namespace {

using namespace ecstest;
using namespace ecstest::TestComponentsLookup;
using ecs::AllOf;
using ecs::AnyOf;

TEST(MatcherTest, MatchesAllOfAnyOfNoneOfAndTheirChains) {
    TestContext ctx;
    TestEntity* e = ctx.CreateEntity();
    e->AddHealth(1).AddPosition(0, 0);

    struct Case {
        const char* what;
        ecs::Matcher matcher;
        bool matches;
    };
    // The entity has health and position but no name or tag, and each row is judged against that.
    // In a chain every part must hold, so "all and failing any" is false although its all-of part
    // is met.
    const std::vector<Case> cases = {
        {"all of present", AllOf({Health, Position}), true},
        {"all of with one absent", AllOf({Health, Name}), false},
        {"any of with one present", AnyOf({Name, Position}), true},
        {"any of all absent", AnyOf({Name, Tag}), false},
        {"none of present", AllOf({Health}).NoneOf({Position}), false},
        {"none of absent", AllOf({Health}).NoneOf({Name, Tag}), true},
        {"all, any and none", AllOf({Health}).AnyOf({Name, Position}).NoneOf({Tag}), true},
        {"all and failing any", AllOf({Health}).AnyOf({Name, Tag}), false},
    };
    for (const auto& c : cases) {
        // The label is printed on failure, since the row could not be told from two booleans.
        EXPECT_EQ(c.matcher.Matches(*e), c.matches) << c.what;
    }
}

TEST(MatcherTest, EqualityFollowsTheIndexSetsAndIgnoresNames) {
    const ecs::Matcher named = AllOf({TestMatcher::Health(), TestMatcher::Position()});
    // Given as 3, 0, 3 and kept as 0, 3: sorted and without the duplicate, which is what makes it
    // equal to the matcher above.
    const ecs::Matcher plain = AllOf({Position, Health, Position});
    EXPECT_EQ(named, plain);
    EXPECT_EQ(named.hash(), plain.hash());
    EXPECT_EQ(plain.allOfIndices(), (std::vector<int>{Health, Position}));

    EXPECT_NE(AllOf({Health}), AnyOf({Health}));
    // Both sides hold the same two indices, so only the set each index belongs to tells them
    // apart.
    EXPECT_NE(AllOf({Health}).AnyOf({Position}), AllOf({Health}).NoneOf({Position}));
    EXPECT_NE(AllOf({Health, Position}), AllOf({Health}).AnyOf({Position}));
    // The indices of the separate sets are joined into one ascending list: 0, 2, 4.
    EXPECT_EQ(AllOf({Health}).AnyOf({Name, Tag}).indices(), (std::vector<int>{Health, Name, Tag}));

    TestContext ctx;
    // Equal matchers get the same group object, even though only one of them carries names.
    EXPECT_EQ(&ctx.GetGroup(named), &ctx.GetGroup(plain));
    EXPECT_NE(&ctx.GetGroup(AllOf({Health})), &ctx.GetGroup(AnyOf({Health})));
}

TEST(MatcherTest, CombiningMatchersRefusesOneWithSeveralIndices) {
    const ecs::Matcher pair = AllOf({Health, Position});
    // A matcher passed as an operand must stand for exactly one index; this one holds two.
    EXPECT_THROW(AllOf({pair}), ecs::MatcherException);
    EXPECT_THROW(AnyOf({TestMatcher::Name(), pair}), ecs::MatcherException);
    EXPECT_THROW(AllOf({Tag}).AnyOf({pair}), ecs::MatcherException);
    EXPECT_EQ(AnyOf({TestMatcher::Name(), TestMatcher::Tag()}), AnyOf({Name, Tag}));
}

TEST(MatcherTest, ToStringNamesComponentsWhenNamesAreAttached) {
    const ecs::Matcher named = AllOf({TestMatcher::Position(), TestMatcher::Health()})
                                   .AnyOf({TestMatcher::Name()})
                                   .NoneOf({TestMatcher::Tag()});
    // Components print in index order, not in the order given: Health is 0 and Position is 3.
    EXPECT_EQ(named.ToString(), "AllOf(Health, Position).AnyOf(Name).NoneOf(Tag)");
    EXPECT_EQ(AllOf({Position, Health}).NoneOf({Tag}).ToString(), "AllOf(0, 3).NoneOf(4)");
}

}  // namespace
