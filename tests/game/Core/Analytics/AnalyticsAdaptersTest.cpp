// The level parameter map, the four analytics adapters, the Firebase event lines and what
// the publisher's SDK receives.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Adapters/AnalyticsConfig.h"
#include "Adapters/AppMetricaAnalytics/AppMetrica.h"
#include "Adapters/AppMetricaAnalytics/AppMetricaConfig.h"
#include "Adapters/FacebookAnalytics/Facebook.h"
#include "Adapters/FirebaseAnalytics/Firebase.h"
#include "Adapters/FirebaseAnalytics/FirebaseAnalyticEvents.h"
#include "Adapters/TrellikAnalytics/Trellik.h"
#include "engine/Debug.h"
#include "engine/EngineTestSupport.h"
#include "engine/PublisherSdk.h"

namespace {

using Adapters::AnalyticsConfig;
using Parameters = AnalyticsConfig::EventGameLevelParameters;
using Value = Parameters::Value;
using engine::PublisherSdk;

// The map is a sequence of pairs, so order counts in comparisons. Other tests rely on these
// positions when they index it: 0 is the level number, 5 the random flag, 8 the result, 9 the
// time, 10 the progress and 11 the continue value.
const std::vector<std::string> kKeys = {"level_number", "level_name",   "level_count", "level_diff",
                                        "level_loop",   "level_random", "level_type",  "game_mode",
                                        "result",       "time",         "progress",    "continue"};

std::vector<std::string> KeysOf(const Parameters::Map& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map)
        keys.push_back(entry.first);
    return keys;
}

// Makes a map with a single entry, which the twelve-argument constructor cannot do. It lets the
// tests see how an adapter copes with a missing key or an unusual value type. The map has to be
// created first, because a default-made value holds a null pointer.
Parameters Only(std::string key, Value value) {
    Parameters p;
    p.Parameters = std::make_shared<Parameters::Map>();
    p.Parameters->emplace_back(std::move(key), std::move(value));
    return p;
}

// Fixes everything but the level. The result is "start" even where a test passes this to a finish
// call.
Parameters Start(std::int32_t level) {
    return Parameters(level, "dummy", 0, "normal", 1, false, "normal", "classic", "start", 0, 0, 0);
}

TEST(EventGameLevelParametersTest, DummyFillsTheValueWithTheDefaultsInTheirOrder) {
    Parameters parameters;
    EXPECT_EQ(parameters.Parameters, nullptr) << "a default-made value has no map";

    const auto map = parameters.Dummy();
    ASSERT_NE(map, nullptr);
    // Compares the pointers and not the contents: the call both stores the new map in the value
    // and returns it.
    EXPECT_EQ(parameters.Parameters, map) << "the value holds the map it returned";
    EXPECT_EQ(KeysOf(*map), kKeys);
    // Time and progress are doubles in the dummy map, while the constructor stores them as 32-bit
    // integers. The types are therefore written out here, and code that reads these two entries
    // has to accept both forms.
    const Parameters::Map expected = {{"level_number", Value(std::int32_t{1})},
                                      {"level_name", Value(std::string("dummy"))},
                                      {"level_count", Value(std::int32_t{0})},
                                      {"level_diff", Value(std::string("normal"))},
                                      {"level_loop", Value(std::int32_t{1})},
                                      {"level_random", Value(false)},
                                      {"level_type", Value(std::string("normal"))},
                                      {"game_mode", Value(std::string("classic"))},
                                      {"result", Value(std::string("win"))},
                                      {"time", Value(0.0)},
                                      {"progress", Value(100.0)},
                                      {"continue", Value(std::int32_t{0})}};
    EXPECT_EQ(*map, expected);

    // The local still holds the first map, so its address cannot be reused and differing pointers
    // do prove a new map.
    EXPECT_NE(parameters.Dummy(), map) << "every call makes a new map";
    EXPECT_EQ(*AnalyticsConfig().GetDummyParameters(), expected);
}

TEST(EventGameLevelParametersTest, ConstructorStoresTheTwelveArgumentsInOrderWithTheirTypes) {
    // The six whole numbers are all different (7, 3, 2, 41, 55 and 1), so an argument stored in
    // the wrong place changes one of the checked values.
    const Parameters p(7, "name", 3, "hard", 2, true, "boss", "arcade", "loose", 41, 55, 1);
    ASSERT_NE(p.Parameters, nullptr);
    EXPECT_EQ(KeysOf(*p.Parameters), kKeys);
    const Parameters::Map& m = *p.Parameters;
    EXPECT_EQ(m[0].second, Value(std::int32_t{7}));
    EXPECT_EQ(m[1].second, Value(std::string("name")));
    EXPECT_EQ(m[5].second, Value(true)) << "level_random is a boolean";
    EXPECT_EQ(m[8].second, Value(std::string("loose")));
    EXPECT_EQ(m[9].second, Value(std::int32_t{41})) << "time is a whole number here";
    EXPECT_EQ(m[10].second, Value(std::int32_t{55}));
    EXPECT_EQ(m[11].second, Value(std::int32_t{1}));

    // Copying is shallow, so a change made through one copy is seen through the others. Code that
    // needs its own version has to copy the map itself.
    const Parameters copy = p;
    EXPECT_EQ(copy.Parameters, p.Parameters) << "copies share one map";
}

// These are the values a config keeps for fields its asset leaves out.
TEST(AppMetricaConfigTest, ANewConfigHasTheDefaultSettingsAndNoKey) {
    const Adapters::AppMetricaAnalytics::AppMetricaConfig config;
    EXPECT_EQ(config.ApiKey(), "");
    EXPECT_TRUE(config.ExceptionsReporting());
    EXPECT_EQ(config.SessionTimeoutSec(), 10u);
    EXPECT_TRUE(config.LocationTracking());
    EXPECT_TRUE(config.Logs());
    EXPECT_FALSE(config.HandleFirstActivationAsUpdate());
    EXPECT_TRUE(config.StatisticsSending());
}

class TrellikTest : public ::testing::Test {
protected:
    // The recorded calls are static and outlive a test, so they are cleared on both sides of it.
    void SetUp() override { PublisherSdk::Clear(); }
    void TearDown() override { PublisherSdk::Clear(); }

    // Kept only while an engine records calls.
    enginetest::TempDir dir_;
    // Declared after the directory its options refer to, so it is destroyed first. The adapter
    // itself takes nothing from it; it is here so that the SDK records the calls the tests read.
    engine::Engine engine_{enginetest::RecordingOptionsIn(dir_)};
    Adapters::TrellikAnalytics::Trellik trellik;
};

// The adapter turns the level into an integer and then back into text. That is why the text "0042"
// is sent as "42" and not passed through unchanged. A map without the key, or no map at all, still
// leads to a call, with level 0.
TEST_F(TrellikTest, LevelStartSendsTheLevelNumberAsDecimalText) {
    struct Case {
        const char* name;
        Parameters parameters;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {"whole number", Start(12), "12"},
        {"first level", Start(0), "0"},
        {"negative", Start(-3), "-3"},
        {"text is parsed", Only("level_number", std::string("0042")), "42"},
        {"no level_number", Only("result", std::string("start")), "0"},
        {"no map at all", Parameters(), "0"},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that exactly one call is expected and index 0 belongs to this
        // case.
        PublisherSdk::Clear();
        trellik.GameLevelStart(c.parameters);
        ASSERT_EQ(PublisherSdk::calls().size(), 1u) << c.name;
        EXPECT_EQ(PublisherSdk::calls()[0].kind, PublisherSdk::CallKind::GameStarted) << c.name;
        EXPECT_EQ(PublisherSdk::calls()[0].level, c.sent) << c.name;
    }
}

// "five" has no digits to parse, and 99999999999 is all digits but larger than the 32-bit maximum
// of 2147483647. Bad input does not drop the event: the level start is still sent, as "0".
TEST_F(TrellikTest, ALevelNumberThatIsNoIntegerIsSentAsZeroWithAWarning) {
    for (const Value& bad :
         {Value(std::string("five")), Value(std::string("99999999999")), Value(std::string(""))}) {
        PublisherSdk::Clear();
        // Made anew for each value, so the count below is the warnings of this one call. A missing
        // key is a different case, covered above without a warning.
        engine::LogCapture log;
        trellik.GameLevelStart(Only("level_number", bad));
        ASSERT_EQ(PublisherSdk::calls().size(), 1u);
        EXPECT_EQ(PublisherSdk::calls()[0].level, "0");
        EXPECT_EQ(log.messages(engine::LogType::Warning).size(), 1u);
    }
}

// The comparison is exact, so other capitals or a trailing blank make the level incomplete. A map
// without a result counts as complete, so the key's absence and an unknown text lead to opposite
// outcomes.
TEST_F(TrellikTest, LevelFinishIsCompleteOnlyOnAnExactWin) {
    struct Case {
        const char* name;
        Parameters parameters;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"win", Only("result", std::string("win")), true},
        {"loose", Only("result", std::string("loose")), false},
        {"Win", Only("result", std::string("Win")), false},
        {"WIN", Only("result", std::string("WIN")), false},
        {"win with a blank", Only("result", std::string("win ")), false},
        {"no result", Only("level_number", std::int32_t{4}), true},
        {"full finish map",
         Parameters(4, "dummy", 9, "normal", 1, false, "normal", "classic", "win", 30, 0, 0), true},
    };
    for (const Case& c : cases) {
        PublisherSdk::Clear();
        trellik.GameLevelFinish(c.parameters);
        ASSERT_EQ(PublisherSdk::calls().size(), 1u) << c.name;
        const PublisherSdk::Call& call = PublisherSdk::calls()[0];
        EXPECT_EQ(call.kind, PublisherSdk::CallKind::GameFinished) << c.name;
        EXPECT_EQ(call.levelComplete, c.complete) << c.name;
        // The score is fixed at 0 and the property map is left unset, even for the full map with
        // its twelve values. The outcome is the only part of the map checked as reaching the SDK
        // here.
        EXPECT_EQ(call.score, 0.0) << c.name;
        EXPECT_FALSE(call.properties.has_value()) << c.name << ": no property map";
    }
}

TEST_F(TrellikTest, InitializeCompletesAtOnceAndNeverFailsOrCallsTheSdk) {
    int completed = 0;
    int failed = 0;
    // The completion runs inside the call itself, so the counters can be read right after it with
    // no waiting.
    trellik.Initialize([&] { ++completed; }, [&](const std::string&) { ++failed; });
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    // The completion callback may be null, and the adapter does not treat that as a failure.
    trellik.Initialize(nullptr, [&](const std::string&) { ++failed; });
    EXPECT_EQ(failed, 0) << "without a completion nothing is called";

    trellik.ApplicationOnFocus(true);
    trellik.ApplicationOnPause(true);
    EXPECT_TRUE(PublisherSdk::calls().empty());
}

// Facebook and AppMetrica call neither callback, so a caller must not wait for an answer from
// them. Firebase completes at once, as the publisher adapter does.
TEST(AnalyticsAdaptersTest, OnlyFirebaseOfTheOthersCompletesItsInitialize) {
    struct Case {
        const char* name;
        std::shared_ptr<Core::Analytics::IAnalyticsService> service;
        int completed;
    };
    const std::vector<Case> cases = {
        {"Firebase", std::make_shared<Adapters::FirebaseAnalytics::Firebase>(), 1},
        {"Facebook", std::make_shared<Adapters::FacebookAnalytics::Facebook>(), 0},
        {"AppMetrica", std::make_shared<Adapters::AppMetricaAnalytics::AppMetrica>(), 0},
    };
    PublisherSdk::Clear();
    for (const Case& c : cases) {
        int completed = 0;
        int failed = 0;
        c.service->Initialize([&] { ++completed; }, [&](const std::string&) { ++failed; });
        // Null callbacks must be harmless for the three adapters. This second call cannot change
        // the counters, because it is not given the lambdas.
        c.service->Initialize(nullptr, nullptr);
        EXPECT_EQ(completed, c.completed) << c.name;
        EXPECT_EQ(failed, 0) << c.name;
    }
    // Firebase and Facebook report nothing anywhere.
    engine::LogCapture log;
    // Depends on the order of the table: indexes 0 and 1 are Firebase and Facebook. AppMetrica, at
    // index 2, is left out because it writes a log entry for each level event, so moving a row
    // would break the check.
    for (std::size_t i = 0; i < 2; ++i) {
        cases[i].service->GameLevelStart(Start(1));
        cases[i].service->GameLevelFinish(Start(1));
    }
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(PublisherSdk::calls().empty());
}

// Each level event becomes one log entry holding the lines "key=value" in map order, with line
// breaks between the lines but none at the end. Start and finish use the same format, so only the
// result value tells them apart.
TEST(AppMetricaTest, LogsOneKeyValueLinePerParameterInOrder) {
    Adapters::AppMetricaAnalytics::AppMetrica appMetrica;
    engine::LogCapture log;
    appMetrica.GameLevelStart(Start(2));
    appMetrica.GameLevelFinish(Only("result", std::string("win")));
    Parameters defaults;
    // The returned map is not needed; the call also fills the value, and that is what is passed on
    // below.
    defaults.Dummy();
    appMetrica.GameLevelFinish(defaults);
    appMetrica.GameLevelStart(Parameters());

    // Four events give four entries, including the last one, which has no map. The assertion
    // protects the indexing below.
    ASSERT_EQ(log.entries().size(), 4u);
    EXPECT_EQ(log.entries()[0].type, engine::LogType::Log);
    // Booleans are written with a capital, as in "False", which differs from what C++ streams
    // print. Anything that parses these lines has to expect that form.
    EXPECT_EQ(log.entries()[0].message,
              "level_number=2\nlevel_name=dummy\nlevel_count=0\nlevel_diff=normal\n"
              "level_loop=1\nlevel_random=False\nlevel_type=normal\ngame_mode=classic\n"
              "result=start\ntime=0\nprogress=0\ncontinue=0");
    EXPECT_EQ(log.entries()[1].message, "result=win") << "a single entry has no line break";
    // The dummy map holds 0.0 and 100.0 as doubles, and they must print as "0" and "100" with no
    // decimal part, just as the integers from the constructor do.
    EXPECT_NE(log.entries()[2].message.find("\ntime=0\nprogress=100\n"), std::string::npos)
        << "floating-point defaults in their plain form: " << log.entries()[2].message;
    // A missing map is not skipped: it still writes an entry, so the number of entries matches the
    // number of events.
    EXPECT_EQ(log.entries()[3].message, "") << "no map logs an empty text";
    EXPECT_TRUE(PublisherSdk::calls().empty());
}

// Calls the five event methods once each and compares the whole list of lines. Both the wording
// and the order of the calls are therefore fixed.
TEST(FirebaseAnalyticEventsTest, EachEventWritesItsLineInOrangeMarkup) {
    Adapters::FirebaseAnalytics::FirebaseAnalyticEvents events;
    engine::LogCapture log;
    events.GameStart(3);
    events.GameEnd(-1);
    events.PurchaseStart("com.remove_ads");
    events.PurchaseComplete("coins");
    events.PurchaseFail("coins", "User cancelled");

    // The shared start and end of each line are kept apart from the event text. The markup wraps
    // the full line, so a failed purchase with its two parameters still closes the colour only
    // once.
    const std::string open = "<color=orange>FirebaseAnalyticEvents.";
    const std::string close = "</color>";
    EXPECT_EQ(
        log.messages(engine::LogType::Log),
        (std::vector<std::string>{
            open + "Event [Game_Start] Parameter Game_Level=[3]" + close,
            open + "Event [Game_End] Parameter Game_Level=[-1]" + close,
            open + "Event [Purchase_Start] Parameter Purchase_ProductId=[com.remove_ads]" + close,
            open + "Event [Purchase_Complete] Parameter Purchase_ProductId=[coins]" + close,
            open +
                "Event [Purchase_Fail] Parameter Purchase_ProductId=[coins] Parameter "
                "PurchaseFail_Reason=[User cancelled]" +
                close,
        }));
}

}  // namespace
