#pragma once

#include <functional>

namespace Core::Advertisement {

// The ad network as the advertisement flow drives it. Every asynchronous operation calls
// exactly one of its callbacks once, on the thread that runs the systems (inside the call or
// later between passes); a callback that was not given is skipped.
class IAdvertisementService {
public:
    using Callback = std::function<void()>;
    using RewardedCallback = std::function<void(bool rewarded)>;

    virtual ~IAdvertisementService() = default;

    // No failure callback: without `complete` no ad ever gets a state.
    virtual void Initialize(Callback complete) = 0;
    virtual void CreateBannerAdOnTop(Callback complete, Callback failed) = 0;
    virtual void CreateBannerAdOnBottom(Callback complete, Callback failed) = 0;
    virtual void DestroyBannerAd() = 0;
    virtual void BannerShow(bool isShow) = 0;
    virtual void SetBannerPositionToTop() = 0;
    virtual void SetBannerPositionToBottom() = 0;
    // Both values are passed in and out.
    virtual void GetBannerSize(float& w, float& h) = 0;
    virtual void CreateInterstitialAd(Callback complete, Callback failed) = 0;
    // `complete` once the ad is over.
    virtual void ShowInterstitial(Callback complete) = 0;
    virtual void DestroyInterstitial() = 0;
    virtual void CreateRewardedAd(Callback complete, Callback failed) = 0;
    // `complete` once the ad is over, with whether the reward was earned.
    virtual void ShowRewardedAd(RewardedCallback complete) = 0;
    // Banner and interstitial stay off for the rest of the run.
    virtual void DisableBannerAndInterstitialAd() = 0;
};

}  // namespace Core::Advertisement
