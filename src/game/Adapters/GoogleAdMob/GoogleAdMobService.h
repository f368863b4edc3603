#pragma once

#include <string>
#include <vector>

#include "Adapters/GoogleAdMob/GoogleAdMobConfig.h"
#include "Core/Advertisement/IAdvertisementService.h"

namespace Adapters::GoogleAdMob {

// The ad flow's service over the engine's ad network. Stateless: the configuration is
// fetched at every Initialize and the network is the current engine's.
class GoogleAdMobService final : public Core::Advertisement::IAdvertisementService {
public:
    // Fails with the catalog lookup's error when no GoogleAdMobConfig is loaded.
    void Initialize(Callback complete) override;
    void CreateBannerAdOnTop(Callback complete, Callback failed) override;
    void CreateBannerAdOnBottom(Callback complete, Callback failed) override;
    void DestroyBannerAd() override;
    void BannerShow(bool isShow) override;
    void SetBannerPositionToTop() override;
    void SetBannerPositionToBottom() override;
    // Leaves both values as they are.
    void GetBannerSize(float& w, float& h) override;
    void CreateInterstitialAd(Callback complete, Callback failed) override;
    void ShowInterstitial(Callback complete) override;
    void DestroyInterstitial() override;
    void CreateRewardedAd(Callback complete, Callback failed) override;
    void ShowRewardedAd(RewardedCallback complete) override;
    void DisableBannerAndInterstitialAd() override;

    // The diagnostic text Initialize writes for the chosen units and test devices (none: null).
    static std::string ConfigurationText(const IdentifiersSet& identifiers,
                                         const std::vector<std::string>* testDevices);

private:
    // The adapter's diagnostics; kept quiet in this build.
    void DebugLog(const std::string& message);
};

}  // namespace Adapters::GoogleAdMob
