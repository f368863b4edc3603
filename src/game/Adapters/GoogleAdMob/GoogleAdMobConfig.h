#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Adapters/AdvertisementConfig.h"

namespace Adapters::GoogleAdMob {

// The ad-unit identifiers of one platform.
class IdentifiersSet {
public:
    IdentifiersSet() = default;
    IdentifiersSet(std::string banner, std::string interstitial, std::string rewarded)
        : banner(std::move(banner)),
          interstitial(std::move(interstitial)),
          rewarded(std::move(rewarded)) {}

    // None of the three is empty.
    bool IsFilled() const { return !banner.empty() && !interstitial.empty() && !rewarded.empty(); }

    std::string banner;
    std::string interstitial;
    std::string rewarded;

    friend bool operator==(const IdentifiersSet&, const IdentifiersSet&) = default;
};

class GoogleAdMobConfig final : public AdvertisementConfig {
public:
    // The game's own Android set, unless it is incomplete or the test switch is on: then the
    // network's sample set, so a half-filled asset never serves real ads to developers.
    IdentifiersSet GetIdentifiersSet() const;
    // The Android test devices under the same condition as the sample set, else none.
    const std::vector<std::string>* GetTestDeviceIdentifier() const;

    IdentifiersSet androidIdentifiersSet;
    IdentifiersSet iOSIdentifiersSet;
    bool useTestIdentifiersInstead = false;

private:
    bool UsesTestIdentifiers() const;

    static IdentifiersSet AndroidIdentifiersSetTest();
    static IdentifiersSet IOSIdentifiersSetTest();

    // Developers' own devices, which the network shows test ads on.
    const std::vector<std::string> _testDeviceIdentifiersAndroid{
        "0123456789ABCDEF0123456789ABCDEF"};
    const std::vector<std::string> _testDeviceIdentifiersIOS{"0123456789abcdef0123456789abcdef"};
};

}  // namespace Adapters::GoogleAdMob
