// The ad network adapter: which identifiers its configuration gives, what Initialize hands
// to the network, and the callback contract of every operation.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Adapters/GoogleAdMob/GoogleAdMobConfig.h"
#include "Adapters/GoogleAdMob/GoogleAdMobService.h"
#include "AdvertisementTestSupport.h"

namespace {

using Adapters::GoogleAdMob::GoogleAdMobConfig;
using Adapters::GoogleAdMob::GoogleAdMobService;
using Adapters::GoogleAdMob::IdentifiersSet;
using engine::AdCall;

// Checks the adapter in two parts: the choice between the configured identifiers and the test
// ones, as plain values, and then the service against the headless network. The service tests call
// it directly, without entities or systems, and read the network's units, banner and call log.
// Initialize needs loaded catalogs, while the other operations here run without it.
std::string LastLine(const std::string& text) {
    // Without a line break rfind gives npos, and npos + 1 wraps to 0, so the whole text is
    // returned.
    return text.substr(text.rfind('\n') + 1);
}

bool IsSampleUnit(const std::string& unit) {
    // The prefix has 11 characters, 16 more lead to the slash at index 27, and 10 follow it: 11 +
    // 16 + 1 + 10 = 38. The length is tested first, so unit[27] is within range.
    return unit.size() == 38 && unit.rfind("ca-app-pub-", 0) == 0 && unit[27] == '/';
}

TEST(GoogleAdMobConfigTest, TestIdentifiersUnlessTheOwnSetIsFilledAndTheSwitchIsOff) {
    struct Case {
        const char* name;
        IdentifiersSet own;
        bool useTest;
        bool expectOwn;
    };
    // The set is taken whole or not at all: with banner and rewarded filled but interstitial
    // empty, all three units come from the test set.
    const Case cases[] = {
        {"filled, switch off", {"b", "i", "r"}, false, true},
        {"filled, switch on", {"b", "i", "r"}, true, false},
        {"interstitial empty, switch off", {"b", "", "r"}, false, false},
        {"nothing set", {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoogleAdMobConfig config;
        config.androidIdentifiersSet = c.own;
        config.useTestIdentifiersInstead = c.useTest;

        const IdentifiersSet chosen = config.GetIdentifiersSet();
        // A null pointer means no test device and goes together with the own units;
        // ConfigurationText turns it into isTest=False.
        const std::vector<std::string>* devices = config.GetTestDeviceIdentifier();
        const std::string text = GoogleAdMobService::ConfigurationText(chosen, devices);
        if (c.expectOwn) {
            EXPECT_EQ(chosen, c.own);
            EXPECT_EQ(devices, nullptr);
            EXPECT_EQ(LastLine(text), "isTest=False []");
        } else {
            EXPECT_TRUE(chosen.IsFilled());
            for (const std::string& unit : {chosen.banner, chosen.interstitial, chosen.rewarded})
                EXPECT_TRUE(IsSampleUnit(unit)) << unit;
            // Must stop the test when null, because the next lines read through the pointer.
            ASSERT_NE(devices, nullptr);
            ASSERT_EQ(devices->size(), 1u);
            const std::string& device = devices->front();
            EXPECT_EQ(device.size(), 32u);
            EXPECT_EQ(device.find_first_not_of("0123456789ABCDEF"), std::string::npos);
            EXPECT_EQ(LastLine(text), "isTest=True [" + device + "]");
        }
    }
}

TEST(GoogleAdMobConfigTest, ConfigurationTextNamesTheChosenUnits) {
    // The function is static, so the text can be checked without a service or a network.
    EXPECT_EQ(GoogleAdMobService::ConfigurationText({"b1", "i1", "r1"}, nullptr),
              "GoogleAdMobService() Configure with data:\nBanner=[b1]\nInterstitial=[i1]\n"
              "Rewarded=[r1]\nisTest=False []");
}

class GoogleAdMobServiceTest : public ::testing::Test {
protected:
    // Declared first, so the world exists before AdNetwork::current() is asked and is destroyed
    // after the other members.
    coretest::World world_{coretest::World::Assets::Own};
    std::shared_ptr<engine::AdNetwork> network_ = engine::AdNetwork::current();
    GoogleAdMobService service_;
};

TEST_F(GoogleAdMobServiceTest, InitializeHandsTheAssetsUnitsToTheNetworkAndCompletes) {
    adtest::LoadAdConfig(world_, adtest::AdMobConfigAsset("own-b", "own-i", "own-r", false));
    // A counter rather than a bool, so that a completion called twice is noticed.
    int completed = 0;
    service_.Initialize([&] { ++completed; });

    EXPECT_EQ(completed, 1);
    EXPECT_EQ(network_->units(), (engine::AdUnits{"own-b", "own-i", "own-r"}));
    EXPECT_EQ(network_->testDevice(), "");
}

TEST_F(GoogleAdMobServiceTest, InitializeWithTheTestSwitchUsesSamplesAndTheTestDevice) {
    adtest::LoadAdConfig(world_, adtest::AdMobConfigAsset("own-b", "own-i", "own-r", true));
    // Initialize accepts a missing completion, so success is read from the network instead.
    service_.Initialize(nullptr);

    EXPECT_TRUE(network_->isInitialized());
    EXPECT_TRUE(IsSampleUnit(network_->units().banner));
    EXPECT_EQ(network_->testDevice().size(), 32u);
}

TEST_F(GoogleAdMobServiceTest, InitializeWithoutItsConfigFailsWithTheCatalogError) {
    world_.WriteAsset("Configs/AdaptersConfigsCatalog.json", adtest::kCatalogWithoutAdConfig);
    // Loading accepts the null entry; the error comes later, when Initialize asks for the config.
    Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
    bool completed = false;
    try {
        service_.Initialize([&] { completed = true; });
        FAIL() << "Initialize succeeded without a config";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Requested config with type   Adapters.GoogleAdMob.GoogleAdMobConfig   does "
                  "not exists in any configs catalogs!");
    }
    EXPECT_FALSE(completed);
    // The config is looked up before the network is called, so a failed lookup leaves the network
    // untouched.
    EXPECT_EQ(network_->CountOf(AdCall::Initialize), 0);
}

TEST_F(GoogleAdMobServiceTest, EveryRequestCallsItsCompletionOnceAndNeverItsFailure) {
    std::vector<std::string> heard;
    // Each callback keeps its own copy of the text but refers to heard, which must therefore
    // outlive the requests.
    auto note = [&](std::string what) { return [&heard, what] { heard.push_back(what); }; };
    service_.CreateBannerAdOnTop(note("top"), note("top failed"));
    service_.CreateBannerAdOnBottom(note("bottom"), note("bottom failed"));
    service_.CreateInterstitialAd(note("interstitial"), note("interstitial failed"));
    service_.ShowInterstitial(note("interstitial shown"));
    service_.CreateRewardedAd(note("rewarded"), note("rewarded failed"));
    std::vector<bool> rewards;
    service_.ShowRewardedAd([&](bool rewarded) { rewards.push_back(rewarded); });

    // With answers given at once, the order heard is the order of the requests; a failure callback
    // would show up as an extra entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"top", "bottom", "interstitial",
                                               "interstitial shown", "rewarded"}));
    EXPECT_EQ(rewards, std::vector<bool>{true});
}

TEST_F(GoogleAdMobServiceTest, MissingCallbacksAreSkipped) {
    service_.CreateBannerAdOnTop(nullptr, nullptr);
    service_.CreateInterstitialAd(nullptr, nullptr);
    service_.ShowInterstitial(nullptr);
    service_.CreateRewardedAd(nullptr, nullptr);
    service_.ShowRewardedAd(nullptr);
    // The requests themselves still reach the network: two creates, two shows and the banner load
    // make five calls.
    EXPECT_EQ(network_->calls().size(), 5u);
}

TEST_F(GoogleAdMobServiceTest, BannerOperationsReachTheNetworkAndTheSizeIsLeftAlone) {
    service_.CreateBannerAdOnBottom(nullptr, nullptr);
    service_.BannerShow(true);
    EXPECT_TRUE(network_->banner().visible);
    service_.SetBannerPositionToTop();
    EXPECT_EQ(network_->banner().position, engine::BannerPosition::Top);
    service_.BannerShow(false);
    EXPECT_FALSE(network_->banner().visible);

    // Values no banner would plausibly report, and exact in binary, so equality proves that the
    // references were not written to.
    float w = 320.5f;
    float h = -7.0f;
    service_.GetBannerSize(w, h);
    EXPECT_EQ(w, 320.5f);
    EXPECT_EQ(h, -7.0f);
}

TEST_F(GoogleAdMobServiceTest, DisableDestroysTheBannerThenTheInterstitial) {
    // Both ads are loaded first, so the loaded flags checked at the end have something to lose.
    service_.CreateBannerAdOnTop(nullptr, nullptr);
    service_.CreateInterstitialAd(nullptr, nullptr);
    network_->ClearCalls();
    service_.DisableBannerAndInterstitialAd();

    // The entries are read by index below, so a shorter log has to end the test here.
    ASSERT_EQ(network_->calls().size(), 2u);
    EXPECT_EQ(network_->calls()[0].kind, AdCall::DestroyBanner);
    EXPECT_EQ(network_->calls()[1].kind, AdCall::DestroyInterstitial);
    EXPECT_FALSE(network_->banner().loaded);
    EXPECT_FALSE(network_->interstitialLoaded());
}

}  // namespace
