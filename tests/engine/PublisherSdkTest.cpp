// The publisher's SDK: the headless record of the level reports, in call order, with the
// frame each was made in.
#include <gtest/gtest.h>

#include <string>

#include "EngineTestSupport.h"
#include "engine/Engine.h"
#include "engine/PublisherSdk.h"

namespace {

using engine::PublisherSdk;
using Kind = PublisherSdk::CallKind;

// The call record is static, so it outlives a test and its engine. Clearing it on both sides lets
// the size and index checks count from zero and leaves nothing behind for a later test in the same
// process.
class PublisherSdkTest : public ::testing::Test {
protected:
    void SetUp() override { PublisherSdk::Clear(); }
    void TearDown() override { PublisherSdk::Clear(); }

    // Declared before the engine because members are built in this order and the engine's
    // initialiser reads the directory. Destruction runs the other way, so the engine goes first.
    enginetest::TempDir dir;
    engine::Engine engine{enginetest::RecordingOptionsIn(dir)};
};

TEST_F(PublisherSdkTest, RecordsBothReportsInCallOrderWithTheirArgumentsAndFrame) {
    PublisherSdk::GameStarted("12");
    engine.RunFrames(2);
    PublisherSdk::GameFinished(false, 0.0);
    PublisherSdk::GameFinished(true, 2.5, PublisherSdk::Properties{{"level", std::int64_t{3}}});

    const auto& calls = PublisherSdk::calls();
    // Stops the test here on a wrong count, since the lines below index up to 2.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::GameStarted);
    EXPECT_EQ(calls[0].level, "12");
    EXPECT_EQ(calls[1].kind, Kind::GameFinished);
    EXPECT_FALSE(calls[1].levelComplete);
    EXPECT_EQ(calls[1].score, 0.0);
    EXPECT_FALSE(calls[1].properties.has_value()) << "no map given, none recorded";
    // Compared with the first call's frame, so the check doesn't depend on which number the engine
    // starts at.
    EXPECT_EQ(calls[1].frame, calls[0].frame + 2);
    EXPECT_TRUE(calls[2].levelComplete);
    EXPECT_EQ(calls[2].score, 2.5);
    ASSERT_TRUE(calls[2].properties.has_value());
    EXPECT_EQ(calls[2].properties->at("level"), PublisherSdk::Value(std::int64_t{3}));
}

TEST_F(PublisherSdkTest, ClearStartsTheRecordOver) {
    PublisherSdk::GameStarted("0");
    PublisherSdk::Clear();
    EXPECT_TRUE(PublisherSdk::calls().empty());
    PublisherSdk::GameStarted("1");
    ASSERT_EQ(PublisherSdk::calls().size(), 1u);
    EXPECT_EQ(PublisherSdk::calls()[0].level, "1");
}

}  // namespace
