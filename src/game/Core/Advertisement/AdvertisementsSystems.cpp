/*
 * Builds the advertisement flow and drives its start and its shutdown. The first system creates
 * the service and the ad entities in its constructor and later starts the service; the answer sets
 * a flag on the service entity. That flag triggers the second system, which gives the ads their
 * first state and asks for loads. A disable request on the same service entity turns off the ads
 * marked for it and then tells the service.
 */
#include "Core/Advertisement/AdvertisementsSystems.h"

#include <memory>

#include "Adapters/GoogleAdMob/GoogleAdMobService.h"
#include "Core/Advertisement/AdvertisementLoadingSystems.h"
#include "Core/Advertisement/AdvertisementShowSystems.h"
#include "Core/Advertisement/IAdvertisementService.h"

namespace Core::Advertisement {

InitializeSystem::InitializeSystem(AdvertisementContext& advertisementContext)
    : _contexts(advertisementContext) {
    _contexts.SetService(std::make_shared<Adapters::GoogleAdMob::GoogleAdMobService>());
    // The ads start without a state. The banner and the interstitial get the DeactivatingAd mark
    // and the rewarded ad does not, so a disable request leaves the rewarded ad working.
    _contexts.CreateEntity()->isBannerAd(true);
    _contexts.bannerAdEntity()->isDeactivatingAd(true);
    _contexts.CreateEntity()->isInterstitialAd(true);
    _contexts.interstitialAdEntity()->isDeactivatingAd(true);
    _contexts.CreateEntity()->isRewardedAd(true);
}

void InitializeSystem::Initialize() {
    AdvertisementContext& context = _contexts;
    context.serviceEntity()->service().value->Initialize(
        _answers.Bind(context.lifetime(), [&context] {
            // The entity is looked up when the answer comes, not captured beforehand, and may be
            // gone by then.
            if (AdvertisementEntity* service = context.serviceEntity())
                service->isAdvertisementServiceInitialized(true);
        }));
}

InitializingCompleteSystem::InitializingCompleteSystem(AdvertisementContext& advertisementContext)
    : ecs::ReactiveSystem<AdvertisementEntity>(advertisementContext.CreateCollector(
          AdvertisementMatcher::AdvertisementServiceInitialized())),
      _contexts(advertisementContext) {}

void InitializingCompleteSystem::Execute(const std::vector<AdvertisementEntity*>&) {
    AdvertisementEntity* ads[] = {_contexts.bannerAdEntity(), _contexts.interstitialAdEntity(),
                                  _contexts.rewardedAdEntity()};
    // This loop must finish first, because the next one reads the state without asking whether it
    // exists. If the player removed ads early, the banner and the interstitial are refused here
    // and stay Disabled, while the rewarded ad becomes NotLoad and is the one that gets a load
    // request.
    for (AdvertisementEntity* ad : ads)
        ChangeState(ad, AdvertisementState::NotLoad);
    // An ad disabled before the network was ready stays disabled and is not loaded.
    for (AdvertisementEntity* ad : ads) {
        if (ad->advertisementState().value != AdvertisementState::Disabled)
            ad->requestLoadAdvertisement(true);
    }
}

DisableAdvertisementSystem::DisableAdvertisementSystem(AdvertisementContext& advertisementContext)
    : ecs::ReactiveSystem<AdvertisementEntity>(
          advertisementContext.CreateCollector(AdvertisementMatcher::AllOf(
              {AdvertisementMatcher::Service(), AdvertisementMatcher::DisableAdvertisement()}))),
      _context(advertisementContext) {}

void DisableAdvertisementSystem::Execute(const std::vector<AdvertisementEntity*>&) {
    // An ad that has no state yet is also set to Disabled, which is what later keeps the service's
    // start from loading it.
    for (AdvertisementEntity* ad :
         _context.GetGroup(AdvertisementMatcher::DeactivatingAd()).GetEntities())
        ChangeState(ad, AdvertisementState::Disabled);
    _context.service().value->DisableBannerAndInterstitialAd();
}

AdvertisementsSystems::AdvertisementsSystems(AdvertisementContext& advertisementContext,
                                             GameContext& gameContext) {
    // Comes first because its constructor makes the service and the entities the other systems
    // look up.
    Add(std::make_unique<InitializeSystem>(advertisementContext));
    Add(std::make_unique<InitializingCompleteSystem>(advertisementContext));
    // Stands before the show systems, so an ad disabled in this pass is no longer Ready when its
    // waiting show request is filtered.
    Add(std::make_unique<DisableAdvertisementSystem>(advertisementContext));
    Add(std::make_unique<BannerShowSystem>(advertisementContext));
    Add(std::make_unique<InterstitialShowSystem>(advertisementContext));
    Add(std::make_unique<RewardedShowSystem>(advertisementContext, gameContext));
    Add(std::make_unique<BannerLoadingSystem>(advertisementContext));
    Add(std::make_unique<InterstitialLoadingSystem>(advertisementContext));
    Add(std::make_unique<RewardedLoadingSystem>(advertisementContext));
}

}  // namespace Core::Advertisement
