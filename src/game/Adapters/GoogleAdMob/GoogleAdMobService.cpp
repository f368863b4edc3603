/*
 * Passes the game's advertisement calls on to the engine's current ad network. Initialize reads
 * the ad units and test devices from the loaded config and hands them over; the remaining calls
 * carry only positions, flags and callbacks. Loading and showing are separate steps: the load
 * calls take a success and a failure callback, while the show calls for full-screen ads take a
 * completion callback alone. The network is looked up on every call, so no pointer to it is held
 * here.
 */
#include "Adapters/GoogleAdMob/GoogleAdMobService.h"

#include <utility>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "engine/AdNetwork.h"

namespace Adapters::GoogleAdMob {

namespace {

// Folds a null list and an empty list into the same empty text, so callers need no check of their
// own.
std::string FirstOrEmpty(const std::vector<std::string>* entries) {
    return entries != nullptr && !entries->empty() ? entries->front() : std::string();
}

}  // namespace

std::string GoogleAdMobService::ConfigurationText(const IdentifiersSet& identifiers,
                                                  const std::vector<std::string>* testDevices) {
    const std::string device = FirstOrEmpty(testDevices);
    // The test flag is derived from the device and not from the units: null, an empty list or an
    // empty first entry all read as False. A list starting with "D1" ends the text with
    // "isTest=True [D1]", and a null one with "isTest=False []".
    const bool isTest = !device.empty();
    return "GoogleAdMobService() Configure with data:\nBanner=[" + identifiers.banner +
           "]\nInterstitial=[" + identifiers.interstitial + "]\nRewarded=[" + identifiers.rewarded +
           "]\nisTest=" + (isTest ? "True" : "False") + " [" + device + "]";
}

void GoogleAdMobService::Initialize(Callback complete) {
    const auto& config = Core::Configs::ConfigsCatalogsManager::GetConfig<GoogleAdMobConfig>();
    // Taken by value, because GetIdentifiersSet may return the sample set, which is built on the
    // spot and is no member of the config.
    const IdentifiersSet identifiers = config.GetIdentifiersSet();
    const std::vector<std::string>* testDevices = config.GetTestDeviceIdentifier();
    DebugLog(ConfigurationText(identifiers, testDevices));
    // The units go in the order banner, interstitial, rewarded. All three are strings, so the
    // compiler would not notice a swap. Just the first test device is passed on, as empty text
    // when there is none.
    engine::AdNetwork::current()->Initialize(
        {identifiers.banner, identifiers.interstitial, identifiers.rewarded},
        FirstOrEmpty(testDevices), std::move(complete));
}

void GoogleAdMobService::CreateBannerAdOnTop(Callback complete, Callback failed) {
    DebugLog("GoogleAdMobService.CreateBannerAdOnTop()");
    // Both callbacks are moved into the network call and must not be used here afterwards.
    engine::AdNetwork::current()->LoadBanner(engine::BannerPosition::Top, std::move(complete),
                                             std::move(failed));
}

void GoogleAdMobService::CreateBannerAdOnBottom(Callback complete, Callback failed) {
    DebugLog("GoogleAdMobService.CreateBannerAdOnBottom()");
    engine::AdNetwork::current()->LoadBanner(engine::BannerPosition::Bottom, std::move(complete),
                                             std::move(failed));
}

void GoogleAdMobService::DestroyBannerAd() {
    DebugLog("GoogleAdMobService.DestroyBannerAd()");
    engine::AdNetwork::current()->DestroyBanner();
}

void GoogleAdMobService::BannerShow(bool isShow) {
    DebugLog("GoogleAdMobService.BannerShow()");
    engine::AdNetwork::current()->ShowBanner(isShow);
}

void GoogleAdMobService::SetBannerPositionToTop() {
    engine::AdNetwork::current()->SetBannerPosition(engine::BannerPosition::Top);
}

void GoogleAdMobService::SetBannerPositionToBottom() {
    engine::AdNetwork::current()->SetBannerPosition(engine::BannerPosition::Bottom);
}

void GoogleAdMobService::GetBannerSize(float& w, float& h) {
    (void)w;
    (void)h;
}

void GoogleAdMobService::CreateInterstitialAd(Callback complete, Callback failed) {
    DebugLog("GoogleAdMobService.CreateInterstitialAd()");
    engine::AdNetwork::current()->LoadInterstitial(std::move(complete), std::move(failed));
}

void GoogleAdMobService::ShowInterstitial(Callback complete) {
    DebugLog("GoogleAdMobService.ShowInterstitial()");
    engine::AdNetwork::current()->ShowInterstitial(std::move(complete));
}

void GoogleAdMobService::DestroyInterstitial() {
    DebugLog("GoogleAdMobService.DestroyInterstitial()");
    engine::AdNetwork::current()->DestroyInterstitial();
}

void GoogleAdMobService::CreateRewardedAd(Callback complete, Callback failed) {
    DebugLog("GoogleAdMobService.CreateRewardedAd()");
    engine::AdNetwork::current()->LoadRewarded(std::move(complete), std::move(failed));
}

void GoogleAdMobService::ShowRewardedAd(RewardedCallback complete) {
    DebugLog("GoogleAdMobService.ShowRewardedAd()");
    engine::AdNetwork::current()->ShowRewarded(std::move(complete));
}

void GoogleAdMobService::DisableBannerAndInterstitialAd() {
    DebugLog("GoogleAdMobService.DisableBannerAndInterstitialAd()");
    // Both destroy calls are made without asking whether such an ad was ever loaded. The rewarded
    // ad is left alone, so it can still be offered.
    DestroyBannerAd();
    DestroyInterstitial();
}

void GoogleAdMobService::DebugLog(const std::string& message) {
    (void)message;
}

}  // namespace Adapters::GoogleAdMob
