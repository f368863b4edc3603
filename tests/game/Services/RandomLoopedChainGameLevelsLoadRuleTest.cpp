// The level chain: the configured list first, then the reusable levels dealt at random.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Services/GameLevelsLoadRule/RandomLoopedChainGameLevelsLoadRule.h"
#include "engine/Engine.h"
#include "engine/Prefab.h"
#include "engine/Random.h"

namespace {

using Core::GameLevels::GameLevel;
using Services::GameLevelsLoadRule::RandomLoopedChainGameLevelsLoadRule;

class LevelChainTest : public ::testing::Test {
protected:
    // List position and letter go together here: prefabs[0] is A, prefabs[1] is B and prefabs[2]
    // is C. NameOf relies on that order to turn a prefab back into its letter.
    void SetUp() override {
        for (const char* name : {"A", "B", "C"}) {
            const std::string text = std::string(R"({"type":"Prefab","objects":[{"id":1,"name":")") +
                                     name + R"("}]})";
            prefabs.push_back(engine::Prefab::FromText(text, name));
        }
    }
    // The random source is set through a static call and outlives the test that scripted it. The
    // scripted one captures locals of the test body by reference, so it has to be dropped before
    // another test draws from it.
    void TearDown() override { engine::Random::SetSource(nullptr); }

    // Reusable flags per level, in list order.
    std::vector<GameLevel> Levels(const std::vector<bool>& reusable) {
        // Takes at most three flags, because each flag's position is used as an index into prefabs
        // without a check.
        std::vector<GameLevel> levels;
        for (std::size_t i = 0; i < reusable.size(); ++i) {
            GameLevel level;
            level.levelSchema = prefabs[i];
            level.reusable = reusable[i];
            levels.push_back(level);
        }
        return levels;
    }

    std::string NameOf(const engine::Prefab& prefab) {
        for (std::size_t i = 0; i < prefabs.size(); ++i) {
            // Prefabs are compared by address, so a letter means this very template and not one
            // with equal content. Position 2 gives 'A' + 2, which is C; a prefab from elsewhere
            // gives "?".
            if (prefabs[i].get() == &prefab) return std::string(1, static_cast<char>('A' + i));
        }
        return "?";
    }

    engine::Engine engine;
    std::vector<std::shared_ptr<engine::Prefab>> prefabs;
};

// The rule keeps the list it is given; a temporary list would be freed under it.
static_assert(
    std::is_constructible_v<RandomLoopedChainGameLevelsLoadRule, const std::vector<GameLevel>&>);
// A temporary vector would normally bind to a const reference, so the constructor has to refuse it
// explicitly. The const temporary is checked separately, since it would not match an overload that
// takes a plain rvalue reference.
static_assert(
    !std::is_constructible_v<RandomLoopedChainGameLevelsLoadRule, std::vector<GameLevel>>);
static_assert(
    !std::is_constructible_v<RandomLoopedChainGameLevelsLoadRule, const std::vector<GameLevel>&&>);

TEST_F(LevelChainTest, TheRuleReadsTheListItWasGivenNotACopy) {
    std::vector<GameLevel> levels = Levels({false, true});
    RandomLoopedChainGameLevelsLoadRule rule(levels);
    levels[0].levelSchema =
        prefabs[2];  // the config's own records, as the editor would change them
    EXPECT_EQ(NameOf(rule.GetNextLevel(0)), "C");
}

TEST_F(LevelChainTest, TheListComesFirstThenEachReusableLevelOncePerCycle) {
    const auto levels = Levels({false, true, true});
    RandomLoopedChainGameLevelsLoadRule rule(levels);
    EXPECT_EQ(NameOf(rule.GetNextLevel(0)), "A");
    EXPECT_EQ(NameOf(rule.GetNextLevel(1)), "B");
    EXPECT_EQ(NameOf(rule.GetNextLevel(2)), "C");
    for (int cycle = 0; cycle < 5; ++cycle) {
        // With three listed levels, dealing starts at index 3, so the cycles use the index pairs 3
        // and 4, 5 and 6, up to 11 and 12. Comparing sets leaves the order within a pair free,
        // while a level dealt twice in one cycle would shrink the set to one name and fail.
        const std::string first = NameOf(rule.GetNextLevel(3 + 2 * cycle));
        const std::string second = NameOf(rule.GetNextLevel(4 + 2 * cycle));
        EXPECT_EQ((std::set<std::string>{first, second}), (std::set<std::string>{"B", "C"}));
    }
}

TEST_F(LevelChainTest, TheSameIndexAgainIsTheSameLevelAndAnotherIndexBetweenDealsAgain) {
    // Scripted words: the first deal takes position 0 of two, the later ones the last position.
    std::vector<std::uint32_t> words{0u, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::size_t next = 0;
    // next counts the words drawn, which is how the test sees that a repeated index draws nothing.
    // The two later words are equal, so the result does not depend on whether picking from a
    // single remaining level uses up a word. Once the script has run out, the first word is
    // returned and next stays at 3.
    engine::Random::SetSource([&] { return words[next < words.size() ? next++ : 0]; });
    const auto levels = Levels({false, true, true});
    RandomLoopedChainGameLevelsLoadRule rule(levels);
    EXPECT_EQ(NameOf(rule.GetNextLevel(3)), "B");
    EXPECT_EQ(NameOf(rule.GetNextLevel(3)), "B") << "a restart replays the level just lost";
    EXPECT_EQ(next, 1u) << "the repeat dealt nothing";
    EXPECT_EQ(NameOf(rule.GetNextLevel(4)), "C") << "the one left in the cycle";
    // Index 3 again after 4 is a new deal, from a fresh cycle.
    EXPECT_EQ(NameOf(rule.GetNextLevel(3)), "C");
    // Index 1 is answered from the list, and the remembered deal of C for index 3 survives it, so
    // asking for 3 once more deals nothing new.
    EXPECT_EQ(NameOf(rule.GetNextLevel(1)), "B") << "inside the list the memory is untouched";
    EXPECT_EQ(NameOf(rule.GetNextLevel(3)), "C");
}

TEST_F(LevelChainTest, OneReusableLevelIsDealtEveryTimeAndNoneReplaysTheLast) {
    const auto one = Levels({false, false, true});
    RandomLoopedChainGameLevelsLoadRule single(one);
    // Each new index starts a fresh cycle of one level, so C may follow itself from index 3 to 7.
    for (int index = 3; index < 8; ++index) EXPECT_EQ(NameOf(single.GetNextLevel(index)), "C");

    const auto none = Levels({false, false, false});
    RandomLoopedChainGameLevelsLoadRule noReuse(none);
    EXPECT_EQ(NameOf(noReuse.GetNextLevel(7)), "C") << "nothing to deal: the last level again";
}

TEST_F(LevelChainTest, BadIndicesAndMissingTemplatesFailWithTheirMessages) {
    const auto levels = Levels({true});
    RandomLoopedChainGameLevelsLoadRule rule(levels);
    try {
        rule.GetNextLevel(-1);
        // FAIL records the failure and returns from the test instead of throwing, so the handler
        // below does not swallow it.
        FAIL() << "a negative index must fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(),
                     "RandomLoopedChainGameLevelsLoadRule.GetNextLevel() currentIndex out of bounds!");
    }
    // One default record: the index is valid, but its levelSchema is unset, so this reaches the
    // template check and not the bounds check.
    std::vector<GameLevel> empty(1);
    RandomLoopedChainGameLevelsLoadRule missing(empty);
    try {
        missing.GetNextLevel(0);
        FAIL() << "a record without its template must fail";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "GameLevel does not contain reference to LevelSchema!");
    }
    const std::vector<GameLevel> nothing;
    RandomLoopedChainGameLevelsLoadRule noLevels(nothing);
    // An empty list has no reusable level to deal and no last level to fall back on, so even index
    // 0 has to throw.
    EXPECT_THROW(noLevels.GetNextLevel(0), std::out_of_range);
}

}  // namespace
