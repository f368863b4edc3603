// The analytics flow on its own: the transitions it turns into level events, the values
// each event carries, what reaches the publisher's SDK, and the focus and pause records.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Adapters/AnalyticsConfig.h"
#include "Core/Analytics/AnalyticSystems.h"
#include "Core/Analytics/FacebookSystems.h"
#include "Core/Analytics/IAnalyticsService.h"
#include "Core/GameCore.h"
#include "engine/Debug.h"
#include "engine/PublisherSdk.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using Adapters::AnalyticsConfig;
using Parameters = AnalyticsConfig::EventGameLevelParameters;
using Value = Parameters::Value;
using coretest::World;
using engine::PublisherSdk;

// Keeps what the flow hands to the service, in order.
class RecordingService final : public Core::Analytics::IAnalyticsService {
public:
    // Starts and finishes share one list, with the flag telling them apart, so their relative
    // order is kept. Copying the parameters copies a pointer to the map and not the map itself.
    struct Event {
        bool start;
        Parameters parameters;
    };
    // Reports failure at once and leaves the completion uncalled, which gives the tests the
    // failed-start path with a fixed reason to look for in the log.
    void Initialize(Complete, Failed failed) override { failed("no network"); }
    void ApplicationOnFocus(bool) override {}
    void ApplicationOnPause(bool) override {}
    void GameLevelStart(const Parameters& p) override { events.push_back({true, p}); }
    void GameLevelFinish(const Parameters& p) override { events.push_back({false, p}); }

    std::vector<Event> events;
};

// The twelve values in their order.
Parameters::Map Expected(std::int32_t number, std::int32_t count, std::int32_t loop,
                         const std::string& result, std::int32_t time, std::int32_t progress) {
    // Goes through the same constructor as the real events, so keys and order are compared along
    // with the values. The arguments not passed in are fixed: the name "dummy", both "normal"
    // texts, random false, "classic" and continue 0. The dereference copies the map out before the
    // temporary that owns it is gone.
    return *Parameters(number, "dummy", count, "normal", loop, false, "normal", "classic", result,
                       time, progress, 0)
                .Parameters;
}

class AnalyticSystemsTest : public ::testing::Test {
protected:
    // Builds the group but does not initialize it, because some tests check the state before that
    // step or swap the service first. The SDK's call list is shared by the whole process, so it is
    // cleared here and again in TearDown.
    void SetUp() override {
        PublisherSdk::Clear();
        systems = std::make_unique<Core::Analytics::AnalyticSystems>(
            contexts().analytic(), contexts().game(), contexts().state());
        cleanup = std::make_unique<AnalyticCleanupSystems>(contexts());
        stateCleanup = std::make_unique<StateCleanupSystems>(contexts());
        // app() dereferences the app state entity, so it has to exist before a test raises a
        // transition.
        contexts().state().isStaticAppState(true);
    }
    void TearDown() override { PublisherSdk::Clear(); }

    Contexts& contexts() { return world.contexts(); }
    AnalyticContext& analytic() { return contexts().analytic(); }
    StateEntity& app() { return *contexts().state().appStateEntity(); }

    // The user-data entity as the user-data group leaves it after its initialize step.
    GameEntity& User(std::int32_t level, std::int32_t count, std::int32_t loop, float progress,
                     std::int32_t playTime) {
        // The flag comes first because it provides the entity that the next line dereferences.
        // Progress is passed as a fraction, so 0.257 stands for 25 reported percent, while the
        // other values are whole numbers.
        contexts().game().isUserData(true);
        GameEntity& user = *contexts().game().userDataEntity();
        user.AddUserDataCurrentGameLevel(level);
        user.AddUserDataGameLevelCount(count);
        user.AddUserDataGameLevelLoop(loop);
        user.AddUserDataGameLevelProgress(progress);
        user.AddUserDataGameLevelPlayTime(playTime);
        return user;
    }

    // Replaces the publisher service that the group's constructor set up, so events land in the
    // returned recorder and not in the SDK. The context keeps the shared pointer, which is what
    // keeps the returned reference valid; replacing the service again would end that.
    RecordingService& Record() {
        auto service = std::make_shared<RecordingService>();
        analytic().ReplaceTrellikService(service);
        return *service;
    }

    // One pass of the flow with the cleanup steps that follow it in the root group.
    void Pass() {
        // Execute has to come first: it builds the level entities and hands them to the service,
        // and the analytic cleanup then destroys them. The State cleanup takes down the transition
        // flags, so the next pass does not start with old ones.
        systems->Execute();
        cleanup->Cleanup();
        stateCleanup->Cleanup();
    }

    // Declared before the systems so that it is destroyed after them, since they are built on its
    // contexts.
    World world{World::Assets::Own};
    std::unique_ptr<Core::Analytics::AnalyticSystems> systems;
    std::unique_ptr<AnalyticCleanupSystems> cleanup;
    std::unique_ptr<StateCleanupSystems> stateCleanup;
};

TEST_F(AnalyticSystemsTest, ThePublisherServiceExistsFromConstructionAndStartsOnce) {
    // The constructor provides the publisher service, so it can be replaced or used before
    // Initialize. The other three services stay absent from this group.
    EXPECT_TRUE(analytic().hasTrellikService()) << "before any initialize step";
    EXPECT_FALSE(analytic().hasFacebookService());
    EXPECT_FALSE(analytic().hasFirebaseService());
    EXPECT_FALSE(analytic().hasAppMetricaService());

    engine::LogCapture log;
    systems->Initialize();
    EXPECT_EQ(log.messages(), std::vector<std::string>{"InitializeTrellikSystem successful"});
    EXPECT_TRUE(PublisherSdk::calls().empty()) << "starting calls no SDK operation";
}

TEST_F(AnalyticSystemsTest, AServiceThatFailsToStartIsLoggedAndStillGetsTheEvents) {
    // The recorder has to be in place before Initialize, because that step starts whichever
    // service the context holds and logs the outcome.
    RecordingService& service = Record();
    User(0, 0, 1, 0.0f, 0);
    engine::LogCapture log;
    systems->Initialize();
    EXPECT_EQ(log.messages(),
              std::vector<std::string>{"InitializeTrellikSystem failed. Reason no network"});

    // A failed start only produces the log line; the service stays in the context and the flow
    // goes on handing it events.
    app().transitionGame(true);
    Pass();
    EXPECT_EQ(service.events.size(), 1u);
}

TEST_F(AnalyticSystemsTest, TheFirstLevelStartReachesTheSdkAsLevelZero) {
    User(0, 0, 1, 0.0f, 0);
    systems->Initialize();
    app().transitionGame(true);
    // The State cleanup has removed the flag before the builder runs: still one event.
    stateCleanup->Cleanup();
    // The flag is already down, so the event below must come from the change collected when it was
    // raised. A builder that checked the flag again at execution time would lose the event.
    EXPECT_FALSE(app().transitionGame());
    Pass();

    ASSERT_EQ(PublisherSdk::calls().size(), 1u);
    EXPECT_EQ(PublisherSdk::calls()[0].kind, PublisherSdk::CallKind::GameStarted);
    EXPECT_EQ(PublisherSdk::calls()[0].level, "0");
    EXPECT_EQ(analytic().count(), 1) << "only the service entity is left";
}

TEST_F(AnalyticSystemsTest, EachTransitionBuildsItsEventFromTheUserData) {
    struct Case {
        const char* name;
        // The flag's getter and setter share a name; this pointer type picks the overload that
        // takes a bool.
        void (StateEntity::*transition)(bool);
        bool start;
        Parameters::Map expected;
    };
    // Level 4, count 9, loop 3, progress 0.257, play-time stamp 77.
    const std::vector<Case> cases = {
        {"start", &StateEntity::transitionGame, true, Expected(4, 9, 3, "start", 0, 0)},
        {"victory", &StateEntity::transitionVictory, false, Expected(4, 9, 3, "win", 77, 25)},
        {"defeat reports the default loop", &StateEntity::transitionDefeat, false,
         Expected(4, 9, 1, "loose", 77, 25)},
    };
    RecordingService& service = Record();
    // The values are chosen to show what each event leaves out. A start reports time 0 and
    // progress 0 although 77 and 0.257 are stored. A victory reports 77 and 25, since 25.7 is cut
    // to 25. A defeat does the same but sends loop 1 in place of the stored 3.
    User(4, 9, 3, 0.257f, 77);
    systems->Initialize();
    for (const Case& c : cases) {
        // Emptied for each case so that index 0 below is this case's own event.
        service.events.clear();
        (app().*c.transition)(true);
        Pass();
        ASSERT_EQ(service.events.size(), 1u) << c.name;
        EXPECT_EQ(service.events[0].start, c.start) << c.name;
        // Must stop the test when the map is missing, because the next line dereferences it.
        ASSERT_NE(service.events[0].parameters.Parameters, nullptr) << c.name;
        EXPECT_EQ(*service.events[0].parameters.Parameters, c.expected) << c.name;
        EXPECT_EQ(analytic().count(), 1) << c.name << ": the level entity is gone in its pass";
    }
}

// Runs both outcomes through the real publisher adapter, which turns the result text "win" into a
// complete level and "loose" into an incomplete one. Each has its own pass, because one pass
// merges transitions of a kind and both of these are finishes.
TEST_F(AnalyticSystemsTest, VictoryAndDefeatReachTheSdkAsCompleteAndNotComplete) {
    User(4, 9, 1, 0.0f, 12);
    systems->Initialize();
    app().transitionVictory(true);
    Pass();
    app().transitionDefeat(true);
    Pass();

    ASSERT_EQ(PublisherSdk::calls().size(), 2u);
    for (const auto& call : PublisherSdk::calls()) {
        EXPECT_EQ(call.kind, PublisherSdk::CallKind::GameFinished);
        EXPECT_EQ(call.score, 0.0);
        EXPECT_FALSE(call.properties.has_value());
    }
    EXPECT_TRUE(PublisherSdk::calls()[0].levelComplete);
    EXPECT_FALSE(PublisherSdk::calls()[1].levelComplete);
}

// The inputs separate truncation from its neighbours: 0.999 gives 99 where rounding would give
// 100, and -0.015 gives -1 where rounding down would give -2. The last one, 3.0e9 times a hundred,
// is far beyond 32 bits and must stop at 2147483647; a plain cast of such a float to an integer is
// undefined in C++.
TEST_F(AnalyticSystemsTest, ProgressIsTimesAHundredTruncatedTowardZero) {
    RecordingService& service = Record();
    GameEntity& user = User(0, 0, 1, 0.0f, 0);
    systems->Initialize();
    for (const auto& [progress, reported] :
         {std::pair{0.999f, 99}, {1.0f, 100}, {-0.015f, -1}, {3.0e9f, 2147483647}}) {
        service.events.clear();
        // Set before the transition is raised, because the builder takes the progress from the
        // user entity when the pass runs.
        user.ReplaceUserDataGameLevelProgress(progress);
        app().transitionVictory(true);
        Pass();
        ASSERT_EQ(service.events.size(), 1u);
        // Entry 10 is progress in the fixed order of the twelve parameters.
        EXPECT_EQ((*service.events[0].parameters.Parameters)[10].second, Value(reported))
            << progress;
    }
}

TEST_F(AnalyticSystemsTest, MissingUserDataValuesTakeTheDefaults) {
    RecordingService& service = Record();
    contexts().game().isUserData(true);  // in the group, but without any value
    systems->Initialize();
    app().transitionGame(true);
    Pass();
    app().transitionVictory(true);
    Pass();
    app().transitionDefeat(true);
    Pass();

    ASSERT_EQ(service.events.size(), 3u);
    // With no values stored, the level and loop fall back to 1, while count, time and progress
    // fall back to 0. Only the result text differs between the three events.
    EXPECT_EQ(*service.events[0].parameters.Parameters, Expected(1, 0, 1, "start", 0, 0));
    EXPECT_EQ(*service.events[1].parameters.Parameters, Expected(1, 0, 1, "win", 0, 0));
    EXPECT_EQ(*service.events[2].parameters.Parameters, Expected(1, 0, 1, "loose", 0, 0));
}

TEST_F(AnalyticSystemsTest, WithoutUserDataATransitionIsSpentWithoutAReport) {
    systems->Initialize();
    app().transitionGame(true);
    app().transitionVictory(true);
    app().transitionDefeat(true);
    Pass();
    // Just the service entity remains, so a transition without user data leaves no half-built
    // level entity behind.
    EXPECT_EQ(analytic().count(), 1);

    // User data arriving later must not revive the old transitions: the earlier pass consumed them
    // although it could report nothing.
    User(0, 0, 1, 0.0f, 0);
    Pass();
    EXPECT_TRUE(PublisherSdk::calls().empty()) << "the spent transitions are not tried again";
}

TEST_F(AnalyticSystemsTest, OnePassMakesOneEventPerKindStartBeforeFinish) {
    User(2, 5, 1, 0.0f, 0);
    systems->Initialize();
    // Two state entities raising Game in one pass, and a Victory with them.
    contexts().state().CreateEntity()->transitionGame(true);
    // With this there are two Game changes in one pass, yet a single start event is expected,
    // since both would describe the same user data. The Victory is a different kind and gets its
    // own event, sent after the start.
    app().transitionGame(true);
    app().transitionVictory(true);
    Pass();

    ASSERT_EQ(PublisherSdk::calls().size(), 2u);
    EXPECT_EQ(PublisherSdk::calls()[0].kind, PublisherSdk::CallKind::GameStarted);
    EXPECT_EQ(PublisherSdk::calls()[0].level, "2");
    EXPECT_EQ(PublisherSdk::calls()[1].kind, PublisherSdk::CallKind::GameFinished);
}

TEST_F(AnalyticSystemsTest, AFinishEntityLeftOverIsDestroyedByTheCleanupOfItsPass) {
    systems->Initialize();
    // With the reactive systems off, and Cleanup called directly in place of Pass, nothing else
    // can handle the entity. Its removal is then the work of the cleanup step alone, and the SDK
    // stays untouched.
    systems->DeactivateReactiveSystems();
    // The pointer is good only until Cleanup destroys the entity, so the checks afterwards look at
    // the count.
    AnalyticEntity* leftover = analytic().CreateEntity();
    leftover->isGameLevelFinish(true);
    cleanup->Cleanup();
    EXPECT_EQ(analytic().count(), 1);
    EXPECT_TRUE(PublisherSdk::calls().empty());
}

TEST_F(AnalyticSystemsTest, FocusAndPauseChangesAreRecordedUntilTheNextPassEnds) {
    // The group subscribes to the focus and pause events in Initialize, so this change finds no
    // handler and just the service entity is counted.
    Core::GameCore::AppFocus().Raise(false);
    EXPECT_EQ(analytic().count(), 1) << "changes before the initialize step are not recorded";

    systems->Initialize();
    Core::GameCore::AppFocus().Raise(true);
    Core::GameCore::AppPause().Raise(true);
    // One service entity, one focus record and one pause record make three. The loop below then
    // confirms that there is one of each kind, which the total alone would not show.
    ASSERT_EQ(analytic().count(), 3);
    int focus = 0;
    int pause = 0;
    for (AnalyticEntity* e : analytic().GetEntities()) {
        if (e->hasApplicationFocusTovraEvent()) {
            ++focus;
            EXPECT_TRUE(e->applicationFocusTovraEvent().value);
        }
        if (e->hasApplicationPauseTovraEvent()) {
            ++pause;
            EXPECT_TRUE(e->applicationPauseTovraEvent().value);
        }
    }
    EXPECT_EQ(focus, 1);
    EXPECT_EQ(pause, 1);

    // The records live until the cleanup at the end of this pass, so systems running in the pass
    // can still read them.
    Pass();
    EXPECT_EQ(analytic().count(), 1);
    EXPECT_TRUE(PublisherSdk::calls().empty()) << "focus and pause reach no adapter";
}

TEST_F(AnalyticSystemsTest, TheFocusHandlersGoWithTheGroup) {
    systems->Initialize();
    // Destroying the group has to unsubscribe its handlers. One left behind would run on a
    // destroyed object at the next raise, or add a record and lift the count above the service
    // entity.
    systems.reset();
    // The events outlive the group; a raise must not reach its context any more.
    Core::GameCore::AppFocus().Raise(true);
    Core::GameCore::AppPause().Raise(false);
    EXPECT_EQ(analytic().count(), 1);
}

TEST(InitializeFacebookSystemTest, SetsUpTheServiceOnlyWithAContextAndLogsNothing) {
    World world{World::Assets::Own};
    AnalyticContext& analytic = world.contexts().analytic();
    engine::LogCapture log;
    // A null context is accepted: both construction and Initialize do nothing with it, so no
    // service appears.
    Core::Analytics::Facebook::InitializeFacebookSystem without(nullptr);
    without.Initialize();
    EXPECT_FALSE(analytic.hasFacebookService());

    // The service is added by the constructor, so it is there before Initialize. That matches how
    // the publisher service behaves, but here even Initialize writes no log line.
    Core::Analytics::Facebook::InitializeFacebookSystem with(&analytic);
    EXPECT_TRUE(analytic.hasFacebookService());
    with.Initialize();
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
