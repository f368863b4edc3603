// The advertisement flow over the headless ad network: start-up, banner placement, shows and
// their reloads, rewards to the requesters, failed loads, waiting requests and the disable.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "AdvertisementTestSupport.h"
#include "Core/Advertisement/IAdvertisementService.h"

namespace {

using Core::Advertisement::AdvertisementState;
using engine::AdCall;
using engine::AdOutcome;
using engine::BannerPosition;

// Drives the advertisement group frame by frame and compares two records: the flags and states on
// the ad entities, and the calls the network has logged. A test raises a request flag, runs Pass,
// in which due answers, systems and cleanup follow one another, and then reads both. A call with
// no script is answered at once, so a load asked for in a pass can be Ready at its end. Script
// sets the answer for one coming call of a kind and must precede it.
AdvertisementState StateOf(const AdvertisementEntity& ad) {
    // Tests that expect no state ask hasAdvertisementState themselves; anywhere else a missing
    // state throws, which gtest reports as a failure of the running test.
    if (!ad.hasAdvertisementState())
        throw std::logic_error("the ad has no state");
    return ad.advertisementState().value;
}

class AdvertisementsSystemsTest : public ::testing::Test {
protected:
    // Constructed but not built, so a test can still script the answers to the start-up calls
    // before it runs Start or Build.
    adtest::AdFlow flow_;

    // Built, initialised and one pass run: interstitial and rewarded stand Ready.
    void Start() {
        flow_.Build();
        flow_.Pass();
    }
};

TEST_F(AdvertisementsSystemsTest, ConstructionMakesFourEntitiesWithoutState) {
    flow_.Build(false);

    // Four pointers give six pairs with i < j; if one entity held two of the roles, one of the
    // pairs would be equal.
    AdvertisementEntity* ads[] = {&flow_.service(), &flow_.banner(), &flow_.interstitial(),
                                  &flow_.rewarded()};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(ads[i], ads[j]);
    // The two ads marked here are the ones a disable request on the service switches off; the
    // rewarded ad is unmarked and keeps working.
    EXPECT_TRUE(flow_.banner().isDeactivatingAd());
    EXPECT_TRUE(flow_.interstitial().isDeactivatingAd());
    EXPECT_FALSE(flow_.rewarded().isDeactivatingAd());
    for (AdvertisementEntity* ad : {&flow_.banner(), &flow_.interstitial(), &flow_.rewarded()})
        EXPECT_FALSE(ad->hasAdvertisementState());
    EXPECT_FALSE(flow_.service().isAdvertisementServiceInitialized());

    // The unscripted start is answered inside Initialize, so the service is flagged before any
    // pass has run. The banner still has no state, because states are given during a pass.
    flow_.Initialize();
    EXPECT_TRUE(flow_.service().isAdvertisementServiceInitialized());
    EXPECT_FALSE(flow_.banner().hasAdvertisementState());
}

TEST_F(AdvertisementsSystemsTest, FirstPassLoadsInterstitialAndRewardedAndLeavesBannerWaiting) {
    Start();

    // Both requests were raised, served and answered within the one pass, so the flags are already
    // gone and the state has moved on to Ready.
    for (AdvertisementEntity* ad : {&flow_.interstitial(), &flow_.rewarded()}) {
        EXPECT_EQ(StateOf(*ad), AdvertisementState::Ready);
        EXPECT_FALSE(ad->requestLoadAdvertisement());
        EXPECT_FALSE(ad->requestShowAdvertisement());
    }
    // The banner's load request is kept rather than dropped: it waits for a position flag, and
    // later tests rely on finding it here.
    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::NotLoad);
    EXPECT_TRUE(flow_.banner().requestLoadAdvertisement());

    // Only the kinds are compared, in the order the network received them; LoadBanner must be
    // absent from the list.
    std::vector<AdCall> calls;
    for (const engine::AdNetworkCall& call : flow_.network().calls())
        calls.push_back(call.kind);
    EXPECT_EQ(calls, (std::vector<AdCall>{AdCall::Initialize, AdCall::LoadInterstitial,
                                          AdCall::LoadRewarded}));
    EXPECT_EQ(flow_.network().units(),
              (engine::AdUnits{"own-banner", "own-interstitial", "own-rewarded"}));

    // Nothing else raises a request: further passes call nothing.
    flow_.Passes(3);
    // The log was not cleared, so 3 is still the start and the two loads from above.
    EXPECT_EQ(flow_.network().calls().size(), 3u);
}

TEST_F(AdvertisementsSystemsTest, AServiceThatNeverReportsReadyLeavesTheAdsWithoutState) {
    // The start stays unanswered through all three passes, so the report that gives the ads their
    // first state and load request does not come.
    flow_.network().Script(AdCall::Initialize, AdOutcome::Never());
    flow_.Build();
    flow_.Passes(3);

    EXPECT_FALSE(flow_.interstitial().hasAdvertisementState());
    EXPECT_EQ(flow_.Calls(AdCall::LoadInterstitial), 0);
}

TEST_F(AdvertisementsSystemsTest, PositionFlagLoadsTheBannerWhereItAsks) {
    struct Case {
        const char* name;
        bool top;
        bool bottom;
        BannerPosition expected;
    };
    const Case cases[] = {
        {"top", true, false, BannerPosition::Top},
        {"bottom", false, true, BannerPosition::Bottom},
        {"both: bottom wins", true, true, BannerPosition::Bottom},
    };
    // Each case gets its own flow, because a loaded banner has used up its waiting load request
    // and the call count would carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adtest::AdFlow flow;
        flow.Build();
        flow.Pass();
        // Passing false leaves the flag off, so one pair of lines covers all three cases. The load
        // request itself is the one left waiting by the first pass.
        flow.banner().requestBannerPositionOnTop(c.top);
        flow.banner().requestBannerPositionOnBottom(c.bottom);
        flow.Pass();

        EXPECT_EQ(StateOf(flow.banner()), AdvertisementState::Ready);
        EXPECT_FALSE(flow.banner().requestLoadAdvertisement());
        ASSERT_EQ(flow.Calls(AdCall::LoadBanner), 1);
        // The banner load is the fourth and last call, after the start and the two other loads, so
        // back() is the call to look at.
        EXPECT_EQ(flow.network().calls().back().position, c.expected);
        // The position flags last one pass.
        EXPECT_FALSE(flow.banner().requestBannerPositionOnTop());
        EXPECT_FALSE(flow.banner().requestBannerPositionOnBottom());
    }
}

TEST_F(AdvertisementsSystemsTest, PositionFlagIsRemovedAtTheEndOfThePassEvenWithoutALoad) {
    Start();
    // Takes away the load request left waiting by Start. The position flag then has nothing to
    // load, yet it must not survive into a later pass, where it could place a banner nobody asked
    // for there.
    flow_.banner().requestLoadAdvertisement(false);
    flow_.banner().requestBannerPositionOnBottom(true);
    flow_.Pass();

    EXPECT_FALSE(flow_.banner().requestBannerPositionOnBottom());
    EXPECT_EQ(flow_.Calls(AdCall::LoadBanner), 0);
}

TEST_F(AdvertisementsSystemsTest, InterstitialShowIsServedAndTheAdReloadedInTheSamePass) {
    Start();
    flow_.interstitial().requestShowAdvertisement(true);
    flow_.Pass();

    EXPECT_EQ(flow_.Calls(AdCall::ShowInterstitial), 1);
    // One load comes from the start and one from the reload after the show. The show step runs
    // before the loading step, and the show is answered at once, so the new request is still
    // served in this pass.
    EXPECT_EQ(flow_.Calls(AdCall::LoadInterstitial), 2);
    EXPECT_EQ(StateOf(flow_.interstitial()), AdvertisementState::Ready);
    EXPECT_FALSE(flow_.interstitial().requestShowAdvertisement());
    EXPECT_FALSE(flow_.interstitial().requestLoadAdvertisement());
}

TEST_F(AdvertisementsSystemsTest, RewardedResultGoesToEveryRequesterPresentAtTheCompletion) {
    // Both outcomes must be delivered: a requester whose reward was not earned gets a result with
    // false, not the absence of a result.
    for (const bool earned : {true, false}) {
        SCOPED_TRACE(earned ? "earned" : "not earned");
        adtest::AdFlow flow;
        flow.Build();
        flow.Pass();
        GameEntity* first = flow.game().CreateEntity();
        GameEntity* second = flow.game().CreateEntity();
        // Requesters are found by this flag on game entities; the rewarded ad's own show request,
        // raised below, is what starts the show.
        first->isAdsGameShowRequest(true);
        second->isAdsGameShowRequest(true);
        flow.network().Script(AdCall::ShowRewarded, AdOutcome::Rewarded(earned));
        flow.rewarded().requestShowAdvertisement(true);
        flow.Pass();

        for (GameEntity* requester : {first, second}) {
            // The result is read on the next line, so a missing one has to end the test here.
            ASSERT_TRUE(requester->hasAdsRewardResult());
            EXPECT_EQ(requester->adsRewardResult().value, earned);
            EXPECT_FALSE(requester->isAdsGameShowRequest());
        }
        EXPECT_EQ(flow.Calls(AdCall::ShowRewarded), 1);
        // The reload does not depend on the reward: with earned false there are two loads as well.
        EXPECT_EQ(flow.Calls(AdCall::LoadRewarded), 2);
        EXPECT_EQ(StateOf(flow.rewarded()), AdvertisementState::Ready);

        // Flagged after the show was completed, and no new show is requested, so this entity must
        // neither receive the old result nor lose its request.
        GameEntity* late = flow.game().CreateEntity();
        late->isAdsGameShowRequest(true);
        flow.Pass();
        EXPECT_FALSE(late->hasAdsRewardResult());
        EXPECT_TRUE(late->isAdsGameShowRequest());
    }
}

TEST_F(AdvertisementsSystemsTest, BannerShowWaitsUntilAPositionFlagHasLoadedIt) {
    Start();
    // The banner is NotLoad at this point, so the request cannot be served and has to stay on the
    // entity.
    flow_.banner().requestShowAdvertisement(true);
    flow_.Pass();
    EXPECT_EQ(flow_.Calls(AdCall::ShowBanner), 0);
    EXPECT_TRUE(flow_.banner().requestShowAdvertisement());  // survives the cleanup

    flow_.banner().requestBannerPositionOnTop(true);
    flow_.Pass();
    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::Ready);
    EXPECT_EQ(flow_.Calls(AdCall::ShowBanner), 0);  // the show step ran before the load

    // The banner was Ready before this pass began, so the show step now finds both the request and
    // a loaded ad.
    flow_.Pass();
    ASSERT_EQ(flow_.Calls(AdCall::ShowBanner), 1);
    // The network logs showing and hiding as one kind of call, so the show field tells which of
    // them it was.
    EXPECT_TRUE(flow_.network().calls().back().show);
    EXPECT_TRUE(flow_.network().banner().visible);
    EXPECT_FALSE(flow_.banner().requestShowAdvertisement());
    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::Ready);
}

TEST_F(AdvertisementsSystemsTest, ShowRequestOnALoadingAdIsServedInThePassAfterItIsReady) {
    // The load is asked for in the pass inside Start and answered two frames later: the next pass
    // still sees Loading, and the one after it starts with the answer.
    flow_.network().Script(AdCall::LoadInterstitial, AdOutcome::Succeed(2));
    Start();
    EXPECT_EQ(StateOf(flow_.interstitial()), AdvertisementState::Loading);
    flow_.interstitial().requestShowAdvertisement(true);

    flow_.Pass();
    EXPECT_EQ(StateOf(flow_.interstitial()), AdvertisementState::Loading);
    EXPECT_EQ(flow_.Calls(AdCall::ShowInterstitial), 0);

    flow_.Pass();  // the answer arrives before this pass
    EXPECT_EQ(flow_.Calls(AdCall::ShowInterstitial), 1);
    // This Ready belongs to the reload after the show; the script covered only the first load, so
    // the second was answered at once.
    EXPECT_EQ(StateOf(flow_.interstitial()), AdvertisementState::Ready);
}

TEST_F(AdvertisementsSystemsTest, FailedCreateLeavesTheAdNotLoadedWithoutRetry) {
    struct Case {
        const char* name;
        AdCall load;
        // A pointer to the AdFlow accessor, not to an entity, because the entity exists only after
        // the flow of that case has been built.
        AdvertisementEntity& (adtest::AdFlow::*ad)();
    };
    const Case cases[] = {
        {"interstitial", AdCall::LoadInterstitial, &adtest::AdFlow::interstitial},
        {"rewarded", AdCall::LoadRewarded, &adtest::AdFlow::rewarded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adtest::AdFlow flow;
        // Must come before Build and the first pass, in which the load is asked for.
        flow.network().Script(c.load, AdOutcome::Fail());
        flow.Build();
        flow.Passes(3);
        AdvertisementEntity& ad = (flow.*c.ad)();
        EXPECT_EQ(StateOf(ad), AdvertisementState::NotLoad);
        // The failure uses up the request. If it stayed, the three passes would have made three
        // calls instead of one.
        EXPECT_FALSE(ad.requestLoadAdvertisement());
        EXPECT_EQ(flow.Calls(c.load), 1);

        // A new request loads it again.
        ad.requestLoadAdvertisement(true);
        flow.Pass();
        EXPECT_EQ(flow.Calls(c.load), 2);
        // The scripted failure applied to one call, so the second load is answered with success.
        EXPECT_EQ(StateOf(ad), AdvertisementState::Ready);
    }
}

TEST_F(AdvertisementsSystemsTest, BannerLoadRequestAloneDoesNotTriggerTheBannerLoad) {
    flow_.network().Script(AdCall::LoadBanner, AdOutcome::Fail());
    Start();
    flow_.banner().requestBannerPositionOnTop(true);
    flow_.Pass();
    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::NotLoad);
    // After a failed load the banner has no waiting request, unlike after Start, so a position
    // flag alone can no longer load it.
    EXPECT_FALSE(flow_.banner().requestLoadAdvertisement());

    flow_.banner().requestBannerPositionOnTop(true);  // no request waits: nothing loads
    flow_.Pass();
    flow_.banner().requestLoadAdvertisement(true);  // no position flag: nothing loads
    flow_.Pass();
    EXPECT_EQ(flow_.Calls(AdCall::LoadBanner), 1);

    // The request raised two statements earlier is still waiting, and with this flag both
    // conditions hold for the first time since the failure.
    flow_.banner().requestBannerPositionOnTop(true);
    flow_.Pass();
    EXPECT_EQ(flow_.Calls(AdCall::LoadBanner), 2);
    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::Ready);
}

TEST_F(AdvertisementsSystemsTest, PositionFlagGoneBeforeTheBannerStepKeepsTheRequestWaiting) {
    Start();
    // As a flag set after this group in a pass: the cleanup takes it before the banner's
    // loading step runs, which still finds the banner gathered.
    flow_.banner().requestBannerPositionOnTop(true);
    flow_.banner().requestBannerPositionOnTop(false);
    // The loading step has to look at the flags again when it handles the gathered banner. Finding
    // none, it must leave the request in place, or the banner could not be loaded later.
    flow_.Pass();

    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::NotLoad);
    EXPECT_TRUE(flow_.banner().requestLoadAdvertisement());
    EXPECT_EQ(flow_.Calls(AdCall::LoadBanner), 0);

    // No new load request is raised here, so a successful load shows that the old one was kept.
    flow_.banner().requestBannerPositionOnBottom(true);
    flow_.Pass();
    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::Ready);
    EXPECT_EQ(flow_.Calls(AdCall::LoadBanner), 1);
}

TEST_F(AdvertisementsSystemsTest, DisableRequestSwitchesOffBannerAndInterstitialOnly) {
    Start();
    // Loads the banner first, so that all three ads are Ready when the disable arrives; clearing
    // the log then leaves just the calls it causes.
    flow_.banner().requestBannerPositionOnTop(true);
    flow_.Pass();
    flow_.network().ClearCalls();

    flow_.service().requestDisableAdvertisement(true);
    flow_.Pass();

    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::Disabled);
    EXPECT_EQ(StateOf(flow_.interstitial()), AdvertisementState::Disabled);
    EXPECT_EQ(StateOf(flow_.rewarded()), AdvertisementState::Ready);
    // The request is used up in the pass that serves it, so the ads are not destroyed again in the
    // next one.
    EXPECT_FALSE(flow_.service().requestDisableAdvertisement());
    std::vector<AdCall> calls;
    for (const engine::AdNetworkCall& call : flow_.network().calls())
        calls.push_back(call.kind);
    EXPECT_EQ(calls, (std::vector<AdCall>{AdCall::DestroyBanner, AdCall::DestroyInterstitial}));

    // Later requests on the two disabled ads do nothing; the rewarded ad still works.
    flow_.network().ClearCalls();
    for (AdvertisementEntity* ad : {&flow_.banner(), &flow_.interstitial()}) {
        ad->requestShowAdvertisement(true);
        ad->requestLoadAdvertisement(true);
    }
    flow_.banner().requestBannerPositionOnBottom(true);
    // The one request that must still have an effect: its show and the reload are the whole log
    // after two passes.
    flow_.rewarded().requestShowAdvertisement(true);
    flow_.Passes(2);
    calls.clear();
    for (const engine::AdNetworkCall& call : flow_.network().calls())
        calls.push_back(call.kind);
    EXPECT_EQ(calls, (std::vector<AdCall>{AdCall::ShowRewarded, AdCall::LoadRewarded}));
}

TEST_F(AdvertisementsSystemsTest, DisableRequestOnAnAdEntityDoesNothingAndIsRemoved) {
    Start();
    // A disable is obeyed on the service entity; on an ad entity the same flag is only cleared at
    // the end of the pass.
    flow_.interstitial().requestDisableAdvertisement(true);
    flow_.Pass();

    EXPECT_EQ(StateOf(flow_.interstitial()), AdvertisementState::Ready);
    EXPECT_FALSE(flow_.interstitial().requestDisableAdvertisement());
    EXPECT_EQ(flow_.Calls(AdCall::DestroyInterstitial), 0);
}

TEST_F(AdvertisementsSystemsTest, LateAnswersDoNotBringBackADisabledAd) {
    struct Case {
        const char* name;
        AdCall delayed;
        bool showFirst;
    };
    const Case cases[] = {
        {"load answered after the disable", AdCall::LoadInterstitial, false},
        {"show answered after the disable", AdCall::ShowInterstitial, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adtest::AdFlow flow;
        // The load is made in the first pass, so its delay is scripted before Build. The show is
        // scripted later, once the ad is Ready.
        if (!c.showFirst)
            flow.network().Script(c.delayed, AdOutcome::Succeed(2));
        flow.Build();
        flow.Pass();
        if (c.showFirst) {
            flow.network().Script(c.delayed, AdOutcome::Succeed(2));
            flow.interstitial().requestShowAdvertisement(true);
            flow.Pass();
        }
        // Taken before the disable: a show answered for a live ad would ask for a reload and raise
        // this count by one.
        const int loads = flow.Calls(AdCall::LoadInterstitial);
        flow.service().requestDisableAdvertisement(true);
        flow.Pass();
        EXPECT_EQ(StateOf(flow.interstitial()), AdvertisementState::Disabled);
        // Makes sure the answer is still outstanding; otherwise the case would test nothing beyond
        // a plain disable.
        EXPECT_EQ(flow.network().pendingCount(), 1);

        flow.Passes(2);  // the answer arrives
        EXPECT_EQ(flow.network().pendingCount(), 0);
        EXPECT_EQ(StateOf(flow.interstitial()), AdvertisementState::Disabled);
        EXPECT_FALSE(flow.interstitial().requestLoadAdvertisement());
        EXPECT_EQ(flow.Calls(AdCall::LoadInterstitial), loads);
    }
}

TEST_F(AdvertisementsSystemsTest, ALateNetworkStartKeepsAdsDisabledBeforeItDisabled) {
    flow_.network().Script(AdCall::Initialize, AdOutcome::Succeed(2));
    flow_.Build();
    // Raised while the start is unanswered, so the two ads go to Disabled without having had a
    // state before.
    flow_.service().requestDisableAdvertisement(true);
    flow_.Pass();
    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::Disabled);
    EXPECT_EQ(StateOf(flow_.interstitial()), AdvertisementState::Disabled);
    EXPECT_FALSE(flow_.rewarded().hasAdvertisementState());

    flow_.Passes(3);  // the start is answered in the second frame
    EXPECT_TRUE(flow_.service().isAdvertisementServiceInitialized());
    // The late start gives the ads their first state and load request, and it must pass over the
    // ones already Disabled instead of setting them back to NotLoad.
    EXPECT_EQ(StateOf(flow_.banner()), AdvertisementState::Disabled);
    EXPECT_EQ(StateOf(flow_.interstitial()), AdvertisementState::Disabled);
    EXPECT_FALSE(flow_.banner().requestLoadAdvertisement());
    EXPECT_FALSE(flow_.interstitial().requestLoadAdvertisement());
    EXPECT_EQ(flow_.Calls(AdCall::LoadInterstitial), 0);
    // The rewarded ad is not removed with the others.
    EXPECT_EQ(StateOf(flow_.rewarded()), AdvertisementState::Ready);
    EXPECT_EQ(flow_.Calls(AdCall::LoadRewarded), 1);
}

TEST_F(AdvertisementsSystemsTest, AnAnswerAfterTheContextsAreGoneIsDropped) {
    struct Case {
        const char* name;
        AdCall delayed;
        int passes;                        // run before the request; the request gets one more
        void (*request)(adtest::AdFlow&);  // none: the start itself asks
    };
    const Case cases[] = {
        {"network start", AdCall::Initialize, 0, nullptr},
        {"interstitial load", AdCall::LoadInterstitial, 0,
         [](adtest::AdFlow&) {}},  // the first pass asks for it
        {"interstitial show", AdCall::ShowInterstitial, 1,
         [](adtest::AdFlow& flow) { flow.interstitial().requestShowAdvertisement(true); }},
        {"rewarded show", AdCall::ShowRewarded, 1,
         [](adtest::AdFlow& flow) {
             // Gives the completion a requester to write its result to, so the case covers that
             // path too.
             flow.game().CreateEntity()->isAdsGameShowRequest(true);
             flow.rewarded().requestShowAdvertisement(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adtest::AdFlow flow;
        // Answered one frame after the call. The script waits for the first call of that kind,
        // which for the shows comes a pass later than for the loads.
        flow.network().Script(c.delayed, AdOutcome::Succeed(1));
        flow.Build();
        flow.Passes(c.passes);
        // The interstitial load has an empty function rather than none, because it needs the pass
        // that follows; the network start is already pending after Build.
        if (c.request != nullptr) {
            c.request(flow);
            flow.Pass();
        }
        ASSERT_EQ(flow.network().pendingCount(), 1);

        Contexts::sharedInstance(nullptr);  // the systems stay; what they wrote to is gone
        // The frame is run directly, because Pass would also execute the systems, and they work on
        // the contexts just released.
        flow.world().engine().RunFrame();   // delivers the answer
        EXPECT_EQ(flow.network().pendingCount(), 0);
    }
}

TEST_F(AdvertisementsSystemsTest, SecondServiceIsRefusedAndTheFirstHolderStays) {
    flow_.Build(false);
    AdvertisementEntity* holder = &flow_.service();
    const auto first = holder->service().value;

    try {
        // Even the service already held is refused: the rule concerns a second holder entity, not
        // a different value.
        flow_.context().SetService(first);
        FAIL() << "a second service was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(
            std::string(e.what()).find(
                "Advertisement already has an entity with Core.Advertisement.ServiceComponent!"),
            std::string::npos)
            << e.what();
    }
    // The refused call must leave no trace, neither a new holder nor a changed value.
    EXPECT_EQ(flow_.context().serviceEntity(), holder);
    EXPECT_EQ(holder->service().value, first);
}

}  // namespace
