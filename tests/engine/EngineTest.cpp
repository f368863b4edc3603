/*
 * Checks the engine's frame delta, its clock and its random numbers, mostly through the static
 * Time, Application and Random functions. Those functions act on the current engine, so the tests
 * keep only one engine alive at a time and use scopes to end it. What is left after such a scope
 * shows which values go back to their defaults.
 */
#include "engine/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Application.h"
#include "engine/EngineError.h"
#include "engine/Random.h"
#include "engine/Time.h"

namespace {

TEST(EngineTest, RefusesAFrameDeltaThatIsNotPositive) {
    enginetest::TempDir dir;
    for (const double delta : {0.0, -1.0 / 60.0}) {
        engine::EngineOptions options = enginetest::OptionsIn(dir);
        options.frameDelta = delta;
        EXPECT_THROW(engine::Engine{options}, engine::EngineError);
    }
    engine::Engine engine(enginetest::OptionsIn(dir));
    // A refused value must leave the old one in place, here the default of one sixtieth of a
    // second.
    EXPECT_THROW(engine.frameDelta(0.0), engine::EngineError);
    EXPECT_EQ(engine.frameDelta(), 1.0 / 60.0);
}

// The deltas and scales are sums of powers of two, so floats hold them exactly and the times can
// be compared for equality.
TEST(EngineTest, ClockStepsByTheFixedDeltaAndResetsWithTheEngine) {
    enginetest::TempDir dir;
    {
        engine::EngineOptions options = enginetest::OptionsIn(dir);
        options.frameDelta = 0.25;
        engine::Engine engine(options);
        EXPECT_EQ(&engine::Engine::current(), &engine);
        EXPECT_EQ(engine::Time::deltaTime(), 0.25f);
        engine.RunFrames(3);
        EXPECT_EQ(engine::Time::frameCount(), 3);
        EXPECT_EQ(engine::Time::time(), 0.75f);

        // With the scale at 0.5 a frame adds 0.25 * 0.5 = 0.125 to the scaled time, from 0.75 to
        // 0.875, while the unscaled time gains the full 0.25 and reaches 1.
        engine::Time::timeScale(0.5f);
        engine.RunFrame();
        EXPECT_EQ(engine::Time::time(), 0.875f);
        EXPECT_EQ(engine::Time::unscaledTime(), 1.0f);
        EXPECT_EQ(engine::Time::deltaTime(), 0.125f);
        EXPECT_EQ(engine::Time::unscaledDeltaTime(), 0.25f);

        engine.SetClock(10.0);
        EXPECT_EQ(engine::Time::time(), 10.0f);
        // Set here so that the return to -1 after the scope proves a reset.
        engine::Application::targetFrameRate(60);
        // Quitting only raises a request that the engine reports; the code after it still runs.
        engine::Application::Quit();
        EXPECT_TRUE(engine.quitRequested());
    }
    // With no engine left, asking for the current one throws, but Time and Application still
    // answer with defaults.
    EXPECT_FALSE(engine::Engine::hasCurrent());
    EXPECT_THROW(engine::Engine::current(), engine::EngineError);
    EXPECT_EQ(engine::Time::time(), 0.0f);
    EXPECT_EQ(engine::Time::frameCount(), 0);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::Application::targetFrameRate(), -1);
}

TEST(EngineTest, RandomIsDeterministicPerSeedAndItsSourceCanBeReplaced) {
    enginetest::TempDir dir;
    // Each call builds and drops its own engine, so the numbers start afresh from the seed. Whole
    // and fractional draws alternate to cover both forms of Range.
    auto draw = [&dir](int seed) {
        engine::EngineOptions options = enginetest::OptionsIn(dir);
        options.seed = seed;
        engine::Engine engine(options);
        std::vector<float> values;
        for (int i = 0; i < 8; ++i) {
            values.push_back(static_cast<float>(engine::Random::Range(0, 1000)));
            values.push_back(engine::Random::Range(-1.0f, 1.0f));
        }
        return values;
    };
    EXPECT_EQ(draw(7), draw(7));
    EXPECT_NE(draw(7), draw(8));
    for (const float v : draw(3)) {
        EXPECT_GE(v, -1.0f);
        EXPECT_LT(v, 1000.0f);
    }

    engine::Engine engine(enginetest::OptionsIn(dir));
    struct Case {
        std::uint32_t word;
        int intResult;      // Range(10, 20)
        float floatResult;  // Range(-1, 1)
    };
    const Case cases[] = {
        {0u, 10, -1.0f},
        {0xFFFFFFFFu, 19, 1.0f},
        {0x80000000u, 15, 0.0f},
    };
    for (const Case& c : cases) {
        // A constant source makes the mapping visible. The word 0x80000000 is half of the 32-bit
        // range, so the results are 10 + 5 = 15 and -1 + 1 = 0. The highest word gives 19, as the
        // upper end is left out for integers, but reaches 1 for floats.
        engine::Random::SetSource([word = c.word] { return word; });
        EXPECT_EQ(engine::Random::Range(10, 20), c.intResult);
        EXPECT_NEAR(engine::Random::Range(-1.0f, 1.0f), c.floatResult, 1e-6f);
    }
    // An empty or reversed range gives its first argument instead of failing.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_EQ(engine::Random::Range(5, 2), 5);
}

}  // namespace
