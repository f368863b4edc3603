/*
 * Chooses between the game's own Android ad units and the sample ones. One private test decides
 * both the units and the test device list, so the two answers cannot disagree.
 */
#include "Adapters/GoogleAdMob/GoogleAdMobConfig.h"

namespace Adapters::GoogleAdMob {

bool GoogleAdMobConfig::UsesTestIdentifiers() const {
    // One empty identifier is enough: with banner and interstitial filled but rewarded empty, the
    // whole set is replaced, not just the gap.
    return !androidIdentifiersSet.IsFilled() || useTestIdentifiersInstead;
}

IdentifiersSet GoogleAdMobConfig::GetIdentifiersSet() const {
    return UsesTestIdentifiers() ? AndroidIdentifiersSetTest() : androidIdentifiersSet;
}

const std::vector<std::string>* GoogleAdMobConfig::GetTestDeviceIdentifier() const {
    // Points into this config, so the result must not outlive it.
    return UsesTestIdentifiers() ? &_testDeviceIdentifiersAndroid : nullptr;
}

// The network's published sample units, which always serve test ads.
IdentifiersSet GoogleAdMobConfig::AndroidIdentifiersSetTest() {
    return IdentifiersSet("ca-app-pub-3940256099942544/6300978111",
                          "ca-app-pub-3940256099942544/1033173712",
                          "ca-app-pub-3940256099942544/5224354917");
}

IdentifiersSet GoogleAdMobConfig::IOSIdentifiersSetTest() {
    return IdentifiersSet("ca-app-pub-3940256099942544/2934735716",
                          "ca-app-pub-3940256099942544/4411468910",
                          "ca-app-pub-3940256099942544/1712485313");
}

}  // namespace Adapters::GoogleAdMob
