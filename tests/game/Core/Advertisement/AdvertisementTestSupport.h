#pragma once

// The advertisement group over the shared contexts, with the ad network config in a catalog
// of the test's own, passed as the root group passes: the group's execute step, the
// Advertisement event systems, then the cleanup steps.

#include <memory>
#include <string>

#include "Core/Advertisement/AdvertisementsSystems.h"
#include "engine/AdNetwork.h"
#include "game/Core/CoreTestSupport.h"

namespace adtest {

inline std::string AdMobConfigAsset(const std::string& banner, const std::string& interstitial,
                                    const std::string& rewarded, bool useTest) {
    return R"({"type":"Adapters.GoogleAdMob.GoogleAdMobConfig","fields":{)"
           R"("androidIdentifiersSet":{"banner":")" +
           banner + R"(","interstitial":")" + interstitial + R"(","rewarded":")" + rewarded +
           R"("},"iOSIdentifiersSet":{"banner":"ib","interstitial":"ii","rewarded":"ir"},)"
           R"("useTestIdentifiersInstead":)" +
           (useTest ? "true" : "false") + "}}";
}

inline const char* const kAdaptersCatalog =
    R"({"type":"Adapters.AdaptersConfigsCatalog","fields":{)"
    R"("advertisementConfig":{"asset":"Configs/GoogleAdMobConfig"}}})";
inline const char* const kCatalogWithoutAdConfig =
    R"({"type":"Adapters.AdaptersConfigsCatalog","fields":{"advertisementConfig":null}})";

// Writes the catalog and config and loads the catalogs.
inline void LoadAdConfig(coretest::World& world, const std::string& config) {
    world.WriteAsset("Configs/AdaptersConfigsCatalog.json", kAdaptersCatalog);
    world.WriteAsset("Configs/GoogleAdMobConfig.json", config);
    Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
}

class AdFlow {
public:
    AdFlow() : world_(coretest::World::Assets::Own), network_(engine::AdNetwork::current()) {
        LoadAdConfig(world_,
                     AdMobConfigAsset("own-banner", "own-interstitial", "own-rewarded", false));
    }

    // Construction builds the entities; Initialize initialises the service.
    void Build(bool initialize = true) {
        Contexts& contexts = world_.contexts();
        root_ = std::make_unique<ecs::Systems>();
        root_->Emplace<Core::Advertisement::AdvertisementsSystems>(contexts.advertisement(),
                                                                   contexts.game());
        root_->Emplace<AdvertisementEventSystems>(contexts);
        root_->Emplace<AdvertisementCleanupSystems>(contexts);
        if (initialize)
            root_->Initialize();
    }
    void Initialize() { root_->Initialize(); }

    // One frame: the network's due answers arrive first, then one pass.
    void Pass() {
        world_.Pass();
        root_->Execute();
        root_->Cleanup();
    }
    void Passes(int count) {
        for (int i = 0; i < count; ++i)
            Pass();
    }

    coretest::World& world() { return world_; }
    engine::AdNetwork& network() { return *network_; }
    AdvertisementContext& context() { return world_.contexts().advertisement(); }
    GameContext& game() { return world_.contexts().game(); }
    AdvertisementEntity& banner() { return *context().bannerAdEntity(); }
    AdvertisementEntity& interstitial() { return *context().interstitialAdEntity(); }
    AdvertisementEntity& rewarded() { return *context().rewardedAdEntity(); }
    AdvertisementEntity& service() { return *context().serviceEntity(); }

    int Calls(engine::AdCall kind) const { return network_->CountOf(kind); }

private:
    coretest::World world_;
    std::shared_ptr<engine::AdNetwork> network_;
    std::unique_ptr<ecs::Systems> root_;
};

}  // namespace adtest
