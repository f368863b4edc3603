/*
 * Registers the advertisement state enum, the ad identifier set and the AdMob configuration under
 * fixed string names. The configuration is registered as derived from the general advertisement
 * configuration, so that base has to be known first.
 */
#include "Adapters/AdvertisementConfig.h"
#include "Adapters/GoogleAdMob/GoogleAdMobConfig.h"
#include "Core/Advertisement/AdvertisementState.h"
#include "GameTypes.h"
#include "engine/TypeRegistry.h"

// The advertisement flow and the ad network adapter.
void RegisterAdvertisementTypes(engine::TypeRegistry& types) {
    using Adapters::GoogleAdMob::GoogleAdMobConfig;
    using Adapters::GoogleAdMob::IdentifiersSet;

    types.RegisterEnum<Core::Advertisement::AdvertisementState>(
        "Core.Advertisement.AdvertisementState");
    // The names are plain strings, separate from the C++ members. Renaming a member does not
    // change its registered name, and changing a string changes what the registry knows it by.
    types.Register<IdentifiersSet>("Adapters.GoogleAdMob.IdentifiersSet")
        .Field("banner", &IdentifiersSet::banner)
        .Field("interstitial", &IdentifiersSet::interstitial)
        .Field("rewarded", &IdentifiersSet::rewarded);
    // The base is registered by the analytics area, which runs first.
    types
        .Register<GoogleAdMobConfig, Adapters::AdvertisementConfig>(
            "Adapters.GoogleAdMob.GoogleAdMobConfig")
        .Field("androidIdentifiersSet", &GoogleAdMobConfig::androidIdentifiersSet)
        .Field("iOSIdentifiersSet", &GoogleAdMobConfig::iOSIdentifiersSet)
        .Field("useTestIdentifiersInstead", &GoogleAdMobConfig::useTestIdentifiersInstead);
}
