// The user data through a level's life in the running game: start, victory, defeat and
// restart, what each saves and when, and the arithmetic of the saved counters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Core/UserData/UserDataSystems.h"
#include "engine/Debug.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using coretest::Heard;
using coretest::Transitions;
using coretest::World;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Compared as a whole string with the stored text, so the order of the keys and the absence of
// spaces matter. The total score is 0 in every expected save.
std::string Saved(int level, int count, int money = 0) {
    return R"({"Core.UserData.UserDataCurrentGameLevelComponent":)" + std::to_string(level) +
           R"(,"Core.UserData.UserDataGameLevelCountComponent":)" + std::to_string(count) +
           R"(,"Core.UserData.UserDataMoneyComponent":)" + std::to_string(money) +
           R"(,"Core.UserData.UserDataTotalScoreComponent":0})";
}

struct LevelRecorder : IUserDataCurrentGameLevelListener {
    std::vector<int> heard;
    void OnUserDataCurrentGameLevel(GameEntity&, std::int32_t value) override {
        heard.push_back(value);
    }
};

// The game after start-up: the main menu is up and the first save is written.
struct Game {
    // The stored text must be in place before the scene loads, since start-up reads it. An empty
    // argument stores nothing and gives a fresh start.
    explicit Game(const std::string& stored = "") {
        if (!stored.empty())
            World::Store(stored);
        world.LoadMain();
        // Can only be made after loading, when the contexts exist. What it hears in the start-up
        // passes is thrown away below.
        transitions = std::make_unique<Transitions>(world.contexts().state());
        world.Passes(2);
        transitions->Take();
    }

    StateEntity& app() { return *world.contexts().state().appStateEntity(); }
    GameEntity& user() { return *world.contexts().game().userDataEntity(); }
    GameEntity& currentGame() { return *world.contexts().game().currentGameEntity(); }

    // Raises the transition between frames, at the given clock, and runs its pass.
    void Raise(void (StateEntity::*transition)(bool), double clock) {
        // Set before the pass, because the systems take the play-time stamps from this clock while
        // it runs.
        world.engine().SetClock(clock);
        (app().*transition)(true);
        world.Pass();
    }

    // The start button at `clock`; user data counts it one pass later.
    void StartLevel(double clock) {
        // Raise runs the pass in which the state flow starts the game. User data comes earlier in
        // the order and sees the start only in the second pass.
        Raise(&StateEntity::transitionGame, clock);
        world.Pass();
    }

    World world;
    // Declared after world, so it is destroyed before the contexts it was built on.
    std::unique_ptr<Transitions> transitions;
};

TEST(UserDataTest, ALevelStartCountsStampsAndSavesInThePassAfterIt) {
    Game game;
    // Gives the progress a value other than zero, so that the reset at the level start can be
    // seen.
    game.user().ReplaceUserDataGameLevelProgress(0.75f);

    game.Raise(&StateEntity::transitionGame, 10.5);
    EXPECT_TRUE(game.currentGame().isGameStarted());
    EXPECT_EQ(game.user().userDataGameLevelCount().value, 0)
        << "user data stands before the state flow";

    game.world.Pass();
    EXPECT_EQ(game.user().userDataGameLevelCount().value, 1);
    // While the level runs, the play time holds the start second and not a duration: 10.5 is cut
    // to 10. The end of the level turns it into the difference.
    EXPECT_EQ(game.user().userDataGameLevelPlayTime().value, 10) << "the start stamp";
    EXPECT_EQ(game.user().userDataGameLevelProgress().value, 0.0f);
    EXPECT_EQ(World::Stored(), Saved(0, 0)) << "requested now, written in the next pass";

    // The save lags the change by one pass, so a test must run one more before it reads the stored
    // text.
    game.world.Pass();
    EXPECT_EQ(World::Stored(), Saved(0, 1));
}

TEST(UserDataTest, AVictoryAdvancesTheLevelOnceAndSaves) {
    Game game;
    game.StartLevel(10.5);
    LevelRecorder level;
    game.user().AddUserDataCurrentGameLevelListener(&level);

    // A second State entity with the flag changes nothing: one step per pass.
    game.world.contexts().state().CreateEntity()->transitionVictory(true);
    // Two entities now carry the victory flag, yet the level goes from 0 to 1 and not to 2.
    game.Raise(&StateEntity::transitionVictory, 25.9);
    EXPECT_FALSE(game.currentGame().isGameStarted());
    EXPECT_EQ(game.user().userDataCurrentGameLevel().value, 1);
    EXPECT_EQ(game.user().userDataGameLevelPlayTime().value, 15) << "25.9 - 10, truncated";
    EXPECT_EQ(level.heard, std::vector<int>{1});
    EXPECT_EQ(World::Stored(), Saved(0, 1)) << "only the level start's save so far";

    game.world.Pass();
    // Now the new level is stored, while the start count stays at 1 because a victory does not
    // touch it.
    EXPECT_EQ(World::Stored(), Saved(1, 1));
}

// The level listener tells the two apart: a defeat leaves the level alone, while a restart writes
// the same 0 again and so notifies.
TEST(UserDataTest, DefeatAndRestartUpdateThePlayTimeWithoutSaving) {
    struct Case {
        const char* name;
        void (StateEntity::*transition)(bool);
        Heard heard;
        std::vector<int> levelHeard;  // the restart re-sets the level with its own value
    };
    const Case cases[] = {
        {"defeat", &StateEntity::transitionDefeat, {"Defeat"}, {}},
        {"restart", &StateEntity::transitionRestart, {"MainMenu", "Restart"}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Game game;
        game.StartLevel(10.5);
        game.world.Pass();
        ASSERT_EQ(World::Stored(), Saved(0, 1));
        // Drops the transitions of the level start, so that the list below holds only those of the
        // case.
        game.transitions->Take();
        LevelRecorder level;
        game.user().AddUserDataCurrentGameLevelListener(&level);
        engine::LogCapture log;  // a save would log its debug line

        game.Raise(c.transition, 13.2);
        EXPECT_EQ(game.transitions->Take(), c.heard);
        // The start stamp is 10, so 13.2 - 10 = 3.2 is cut to 3.
        EXPECT_EQ(game.user().userDataGameLevelPlayTime().value, 3);
        EXPECT_EQ(game.user().userDataCurrentGameLevel().value, 0);
        EXPECT_EQ(level.heard, c.levelHeard);

        // A save asked for in the last pass would be written in the next one, so these passes give
        // it time to appear in the log.
        game.world.Passes(2);
        EXPECT_TRUE(log.messages().empty()) << "nothing saved";
    }
}

// Two starts with a defeat and a restart between them: the count reaches 2 and the level stays at
// 0.
TEST(UserDataTest, EveryStartCountsAndOnlyVictoriesMoveTheLevel) {
    Game game;
    game.StartLevel(1.0);
    game.Raise(&StateEntity::transitionDefeat, 2.0);
    game.Raise(&StateEntity::transitionRestart, 3.0);
    game.StartLevel(4.0);
    game.world.Pass();
    EXPECT_EQ(game.user().userDataGameLevelCount().value, 2);
    EXPECT_EQ(game.user().userDataCurrentGameLevel().value, 0);
    EXPECT_EQ(World::Stored(), Saved(0, 2));
}

TEST(UserDataTest, StoredCountersStayInRangeAndMoneyIsLeftAlone) {
    // Loads both counters at their limits: the level at the largest 32-bit value and the count two
    // below it.
    Game game(Saved(kMax, 2147483645, 120));
    EXPECT_EQ(game.user().userDataGameLevelCount().value, 2147483645);
    game.StartLevel(5.0);
    EXPECT_EQ(game.user().userDataGameLevelCount().value, 0) << "2^31 - 3 starts the count over";
    game.Raise(&StateEntity::transitionVictory, 6.0);
    // The level stops at its limit while the count goes back to 0, so the two counters follow
    // different rules.
    EXPECT_EQ(game.user().userDataCurrentGameLevel().value, kMax) << "stays at the top";
    game.world.Pass();
    EXPECT_EQ(World::Stored(), Saved(kMax, 0, 120));
    EXPECT_EQ(game.user().userDataMoney().value, 120);
}

TEST(UserDataCountersTest, TheCountersAreDefinedForEveryInput) {
    using namespace Core::UserData::Counters;
    struct IntCase {
        std::int32_t (*f)(std::int32_t);
        const char* name;
        std::int32_t in, out;
    };
    // The count resets at exactly 2147483645. Values above it are counted on, so the largest one
    // wraps to the smallest. The level never wraps: it stays at the top.
    const IntCase ints[] = {
        {NextGameLevelCount, "count 0", 0, 1},
        {NextGameLevelCount, "count below the reset", 2147483644, 2147483645},
        {NextGameLevelCount, "count at the reset", 2147483645, 0},
        {NextGameLevelCount, "count above the reset", 2147483646, kMax},
        {NextGameLevelCount, "count wraps", kMax, kMin},
        {NextGameLevelCount, "count negative", -1, 0},
        {NextGameLevel, "level 0", 0, 1},
        {NextGameLevel, "level below the top", kMax - 1, kMax},
        {NextGameLevel, "level at the top", kMax, kMax},
        {NextGameLevel, "level negative", kMin, kMin + 1},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.f(c.in), c.out);
    }

    struct SecondsCase {
        float in;
        std::int32_t out;
    };
    // Fractions are cut towards zero on both sides, so -9.99 gives -9. Values outside the 32-bit
    // range go to the nearer limit and NaN gives 0, because a plain cast of either would be
    // undefined.
    const SecondsCase seconds[] = {
        {0.0f, 0},
        {9.99f, 9},
        {-9.99f, -9},
        {2147483520.0f, 2147483520},  // the largest float below 2^31
        {2147483648.0f, kMax},
        {-2147483648.0f, kMin},
        {-1e12f, kMin},
        {std::numeric_limits<float>::infinity(), kMax},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const SecondsCase& c : seconds) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(WholeSeconds(c.in), c.out);
    }

    struct AddCase {
        std::int32_t a, b, out;
    };
    // Only a sum outside the range is held at the limit: kMax - 10 + 50 would pass it by 40. The
    // sum of kMax and kMin is -1 and fits, so it comes out exact.
    const AddCase adds[] = {
        {100, 50, 150}, {kMax - 10, 50, kMax}, {kMin + 10, -50, kMin}, {kMax, kMin, -1}};
    for (const AddCase& c : adds) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.out);
    }
}

}  // namespace
