// The headless ad network: unscripted answers, scripted outcomes and delays, the state of the
// ads, the record of calls, and its life with the engine.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/AdNetwork.h"
#include "engine/Debug.h"
#include "engine/EngineError.h"

namespace {

using engine::AdCall;
using engine::AdNetwork;
using engine::AdOutcome;
using engine::BannerPosition;

// Holds one engine and its ad network. Callbacks made by Note write into `heard_`, so the tests
// read from that list which answers came and in what order.
class AdNetworkTest : public ::testing::Test {
protected:
    // Declared before the engine, whose options point into it, so the directory outlives the
    // engine.
    enginetest::TempDir dir_;
    // Before the engine: its teardown may still deliver answers that write here.
    std::vector<std::string> heard_;
    engine::Engine engine_{enginetest::RecordingOptionsIn(dir_)};
    // Initialized after `engine_`, since current() hands out the network of the running engine.
    std::shared_ptr<AdNetwork> network_ = AdNetwork::current();

    // The callback keeps its own copy of the text but writes through `this`, so it must not be
    // called after the fixture is gone.
    AdNetwork::Callback Note(std::string what) {
        return [this, what] { heard_.push_back(what); };
    }
};

TEST_F(AdNetworkTest, UnscriptedCallsSucceedInsideTheCallAndAreRecorded) {
    // No frame is run in this test: whatever `heard_` holds at the end was answered inside the
    // calls themselves.
    network_->Initialize({"b", "i", "r"}, "DEVICE", Note("ready"));
    network_->LoadBanner(BannerPosition::Top, Note("banner"), Note("banner failed"));
    network_->LoadInterstitial(Note("interstitial"), Note("interstitial failed"));
    network_->LoadRewarded(Note("rewarded"), Note("rewarded failed"));
    bool earned = false;
    network_->ShowRewarded([&](bool value) { earned = value; });

    EXPECT_EQ(heard_, (std::vector<std::string>{"ready", "banner", "interstitial", "rewarded"}));
    EXPECT_TRUE(earned);
    EXPECT_TRUE(network_->isInitialized());
    EXPECT_EQ(network_->units(), (engine::AdUnits{"b", "i", "r"}));
    EXPECT_EQ(network_->testDevice(), "DEVICE");
    EXPECT_EQ(network_->pendingCount(), 0);
    // Initialize, three loads and one show. An ASSERT, because the next lines index into the
    // record; entry 1 is the banner load.
    ASSERT_EQ(network_->calls().size(), 5u);
    EXPECT_EQ(network_->calls()[1].kind, AdCall::LoadBanner);
    EXPECT_EQ(network_->calls()[1].position, BannerPosition::Top);
    EXPECT_EQ(network_->CountOf(AdCall::ShowRewarded), 1);
}

TEST_F(AdNetworkTest, ScriptedOutcomesAnswerTheNextCallsOfTheirKindInOrder) {
    // Outcomes wait in a queue for each kind of call. The first interstitial load takes Fail, the
    // second takes Never, and the third finds none left and succeeds. The rewarded load still gets
    // its own Fail.
    network_->Script(AdCall::LoadInterstitial, AdOutcome::Fail());
    network_->Script(AdCall::LoadInterstitial, AdOutcome::Never());
    network_->Script(AdCall::LoadRewarded, AdOutcome::Fail());

    network_->LoadInterstitial(Note("loaded 1"), Note("failed 1"));
    network_->LoadInterstitial(Note("loaded 2"), Note("failed 2"));
    network_->LoadInterstitial(Note("loaded 3"), Note("failed 3"));
    network_->LoadRewarded(Note("rewarded loaded"), Note("rewarded failed"));

    // The second hangs: neither callback, nothing pending.
    EXPECT_EQ(heard_, (std::vector<std::string>{"failed 1", "loaded 3", "rewarded failed"}));
    EXPECT_EQ(network_->pendingCount(), 0);
    // Loaded by the third call; the failed and the hanging one before it do not stand in its way.
    EXPECT_TRUE(network_->interstitialLoaded());
    EXPECT_FALSE(network_->rewardedLoaded());
}

TEST_F(AdNetworkTest, DelayedAnswersArriveAtTheStartOfTheNthFrameBeforeAnyUpdate) {
    engine::GameObject& object = engine_.scene().CreateGameObject("Watcher");
    // The recorder writes to the same list as the callbacks, which is what makes the order of
    // answer and Update visible.
    enginetest::AddRecorder(object, heard_, "watcher");
    network_->Script(AdCall::LoadBanner, AdOutcome::Succeed(2));
    network_->LoadBanner(BannerPosition::Bottom, Note("banner"), Note("banner failed"));
    // Delayed by two frames, so after the call returns the answer is still waiting and the banner
    // is not loaded yet.
    EXPECT_EQ(network_->pendingCount(), 1);
    EXPECT_FALSE(network_->banner().loaded);

    engine_.RunFrame();
    EXPECT_EQ(network_->pendingCount(), 1);
    // Drops what the watcher recorded in the first frame, so entry 0 is the first thing that
    // happens in the second.
    heard_.clear();
    engine_.RunFrame();

    ASSERT_GE(heard_.size(), 2u);
    EXPECT_EQ(heard_[0], "banner");
    EXPECT_EQ(heard_[1], "watcher.Update");
    EXPECT_TRUE(network_->banner().loaded);
    EXPECT_EQ(network_->banner().position, BannerPosition::Bottom);
}

TEST_F(AdNetworkTest, ShowsUseUpTheAdAndReportTheScriptedReward) {
    struct Case {
        const char* name;
        AdOutcome outcome;
        bool earned;
    };
    const Case cases[] = {
        {"earned", AdOutcome::Succeed(), true},
        {"closed early", AdOutcome::Rewarded(false), false},
        {"failed", AdOutcome::Fail(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unscripted, so it succeeds inside the call, and each case starts with an ad to show.
        network_->LoadRewarded(nullptr, nullptr);
        network_->Script(AdCall::ShowRewarded, c.outcome);
        // A list and not a single bool, so that an answer given twice would be noticed as well as
        // a wrong one.
        std::vector<bool> results;
        network_->ShowRewarded([&](bool earned) { results.push_back(earned); });
        EXPECT_EQ(results, std::vector<bool>{c.earned});
        // The ad is used up however the show ended, the failed one included.
        EXPECT_FALSE(network_->rewardedLoaded());
    }

    network_->LoadInterstitial(nullptr, nullptr);
    network_->Script(AdCall::ShowInterstitial, AdOutcome::Fail());
    network_->ShowInterstitial(Note("closed"));
    // A failed show still reports that it is closed: the caller has only this one callback to go
    // on from.
    EXPECT_EQ(heard_, std::vector<std::string>{"closed"});
    EXPECT_FALSE(network_->interstitialLoaded());
}

TEST_F(AdNetworkTest, BannerIsVisibleOnlyWhileLoadedAndShown) {
    network_->ShowBanner(true);
    // Showing a banner that is not loaded leaves it invisible.
    EXPECT_FALSE(network_->banner().visible);

    network_->LoadBanner(BannerPosition::Top, nullptr, nullptr);
    network_->ShowBanner(true);
    EXPECT_EQ(network_->banner(), (engine::BannerState{true, true, BannerPosition::Top}));

    // Moves the loaded banner without another load.
    network_->SetBannerPosition(BannerPosition::Bottom);
    EXPECT_EQ(network_->banner().position, BannerPosition::Bottom);

    network_->DestroyBanner();
    EXPECT_FALSE(network_->banner().loaded);
    EXPECT_FALSE(network_->banner().visible);

    network_->Script(AdCall::LoadBanner, AdOutcome::Fail());
    network_->LoadBanner(BannerPosition::Top, nullptr, nullptr);  // missing callbacks are skipped
    EXPECT_FALSE(network_->banner().loaded);
}

TEST_F(AdNetworkTest, ALoadAnsweredAfterItsAdWasDestroyedFailsAndKeepsNothing) {
    struct Case {
        const char* name;
        AdCall load;
        AdOutcome outcome;
    };
    // Each answer is due one frame after the call, which leaves room to destroy the ad in between.
    const Case cases[] = {
        {"banner, success", AdCall::LoadBanner, AdOutcome::Succeed(1)},
        {"banner, failure", AdCall::LoadBanner, AdOutcome::Fail(1)},
        {"interstitial, success", AdCall::LoadInterstitial, AdOutcome::Succeed(1)},
        {"interstitial, failure", AdCall::LoadInterstitial, AdOutcome::Fail(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The three lambdas below pick the banner or the interstitial calls by this flag, so both
        // kinds go through the same steps.
        const bool banner = c.load == AdCall::LoadBanner;
        // The late banner asks for the top, the later one for the bottom.
        const auto load = [&](const std::string& who, BannerPosition position) {
            if (banner)
                network_->LoadBanner(position, Note(who + " loaded"), Note(who + " failed"));
            else
                network_->LoadInterstitial(Note(who + " loaded"), Note(who + " failed"));
        };
        const auto destroy = [&] {
            if (banner)
                network_->DestroyBanner();
            else
                network_->DestroyInterstitial();
        };
        const auto loaded = [&] {
            return banner ? network_->banner().loaded : network_->interstitialLoaded();
        };

        // Destroyed while it loads: one answer, a failure, and nothing loaded.
        network_->Script(c.load, c.outcome);
        load("late", BannerPosition::Top);
        destroy();
        engine_.RunFrame();
        // The same for both scripted outcomes: even a load scripted to succeed answers with its
        // failure callback once its ad is destroyed.
        EXPECT_EQ(heard_, std::vector<std::string>{"late failed"});
        EXPECT_FALSE(loaded());
        EXPECT_EQ(network_->pendingCount(), 0);
        heard_.clear();

        // A load asked after the destroy is not undone by the late answer.
        network_->Script(c.load, c.outcome);
        load("late", BannerPosition::Top);
        destroy();
        // The script was used up by the late load, so this one succeeds inside the call. That is
        // why "new loaded" comes before "late failed", which has to wait for the frame.
        load("new", BannerPosition::Bottom);
        engine_.RunFrame();
        EXPECT_EQ(heard_, (std::vector<std::string>{"new loaded", "late failed"}));
        EXPECT_TRUE(loaded());
        if (banner) {
            // The top here would mean that the late load had put its own position over the newer
            // banner's.
            EXPECT_EQ(network_->banner().position, BannerPosition::Bottom);
        }
        heard_.clear();
        // The newer ad is still loaded; without this the next case could not start with nothing
        // loaded.
        destroy();
    }
}

TEST_F(AdNetworkTest, RefusesScriptsForCallsWithoutAnswersAndNegativeDelays) {
    // Refused when scripted, not when the call is made later. ShowBanner and DestroyInterstitial
    // take no callback, so an outcome would have nothing to answer.
    EXPECT_THROW(network_->Script(AdCall::ShowBanner, AdOutcome::Fail()), engine::EngineError);
    EXPECT_THROW(network_->Script(AdCall::DestroyInterstitial, AdOutcome::Succeed()),
                 engine::EngineError);
    EXPECT_THROW(network_->Script(AdCall::LoadRewarded, AdOutcome::Succeed(-1)),
                 engine::EngineError);
}

TEST_F(AdNetworkTest, FailedOrHangingInitializeNeverCallsReady) {
    network_->Script(AdCall::Initialize, AdOutcome::Fail());
    network_->Script(AdCall::Initialize, AdOutcome::Never());
    network_->Initialize({}, "", Note("ready"));
    network_->Initialize({}, "", Note("ready"));
    // Gives a late answer three frames in which to show up.
    engine_.RunFrames(3);
    EXPECT_TRUE(heard_.empty());
    EXPECT_FALSE(network_->isInitialized());
}

TEST_F(AdNetworkTest, ThrowingCallbackIsLoggedAndTheOtherAnswersStillArrive) {
    // Both answers are due in the same frame, the throwing one asked for first, so the second
    // arrives only if the exception is caught between them.
    network_->Script(AdCall::LoadInterstitial, AdOutcome::Succeed(1));
    network_->Script(AdCall::LoadRewarded, AdOutcome::Succeed(1));
    network_->LoadInterstitial([] { throw std::runtime_error("callback broke"); }, nullptr);
    network_->LoadRewarded(Note("rewarded"), nullptr);

    engine::LogCapture log;
    engine_.RunFrame();

    EXPECT_EQ(heard_, std::vector<std::string>{"rewarded"});
    // The entry carries just the text of what(), under the Exception type.
    EXPECT_EQ(log.messages(engine::LogType::Exception), std::vector<std::string>{"callback broke"});
}

TEST(AdNetworkLifetime, OnePerEngineAndAFreshOneForTheNextEngine) {
    enginetest::TempDir dir;
    // Outside the block, so the first network outlives its engine. With both objects alive at the
    // comparison below, different pointers really mean different networks.
    std::shared_ptr<AdNetwork> first;
    {
        engine::Engine engine(enginetest::OptionsIn(dir));
        first = AdNetwork::current();
        EXPECT_EQ(AdNetwork::current(), first);
        // Leaves an entry in the first network's record, so the empty record of the second shows
        // that nothing was carried over.
        first->ShowBanner(true);
    }
    engine::Engine next(enginetest::OptionsIn(dir));
    std::shared_ptr<AdNetwork> second = AdNetwork::current();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->calls().empty());
}

}  // namespace
