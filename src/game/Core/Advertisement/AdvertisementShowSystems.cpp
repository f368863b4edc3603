/*
 * Serves show requests for the banner, the interstitial and the rewarded ad, with one reactive
 * system per kind. A collector gathers the ad entity, the shared filter passes it when it is
 * Ready, and Execute takes the request off before calling the service. For the interstitial and
 * the rewarded ad the service also gets a callback, which puts the ad back to NotLoad and asks for
 * a new load. The answer guard ties these callbacks to the lifetime of the contexts they touch.
 */
#include "Core/Advertisement/AdvertisementShowSystems.h"

#include <utility>

#include "Core/Advertisement/AdvertisementLoadingSystems.h"
#include "Core/Advertisement/IAdvertisementService.h"

namespace Core::Advertisement {

namespace {

// The state is part of the match next to the request, so an ad that has not been given a state yet
// is not matched, even when a show is already asked for.
std::unique_ptr<ecs::Collector<AdvertisementEntity>> ShowTrigger(AdvertisementContext& context,
                                                                 const ecs::Matcher& kind) {
    return context.CreateCollector(
        AdvertisementMatcher::AllOf({kind, AdvertisementMatcher::AdvertisementState(),
                                     AdvertisementMatcher::ShowAdvertisement()}));
}

// Checks the entity as it is now, since it may have changed after it was collected. With the
// request set while the state is NotLoad this returns false and leaves the request in place,
// because the Execute methods are what clear it.
bool ReadyToShow(const AdvertisementEntity& entity) {
    return entity.hasAdvertisementState() &&
           entity.advertisementState().value == AdvertisementState::Ready &&
           entity.requestShowAdvertisement();
}

}  // namespace

BannerShowSystem::BannerShowSystem(AdvertisementContext& advertisementContext)
    : ecs::ReactiveSystem<AdvertisementEntity>(
          ShowTrigger(advertisementContext, AdvertisementMatcher::BannerAd())),
      _context(advertisementContext) {}

bool BannerShowSystem::Filter(AdvertisementEntity& entity) {
    return ReadyToShow(entity);
}

void BannerShowSystem::Execute(const std::vector<AdvertisementEntity*>&) {
    // Without this the request would stay set and match again at a later state change. The
    // banner's state stays Ready here, so it can be shown again without a load.
    _context.bannerAdEntity()->requestShowAdvertisement(false);
    _context.service().value->BannerShow(true);
}

InterstitialShowSystem::InterstitialShowSystem(AdvertisementContext& advertisementContext)
    : ecs::ReactiveSystem<AdvertisementEntity>(
          ShowTrigger(advertisementContext, AdvertisementMatcher::InterstitialAd())),
      _context(advertisementContext) {}

bool InterstitialShowSystem::Filter(AdvertisementEntity& entity) {
    return ReadyToShow(entity);
}

void InterstitialShowSystem::Execute(const std::vector<AdvertisementEntity*>&) {
    // Cleared before the call because the service may answer inside it, and the answer already
    // changes the ad's state.
    _context.interstitialAdEntity()->requestShowAdvertisement(false);
    AdvertisementContext& context = _context;
    context.service().value->ShowInterstitial(_answers.Bind(context.lifetime(), [&context] {
        ChangeState(context.interstitialAdEntity(), AdvertisementState::NotLoad, true);
    }));
}

// Takes only a weak handle on the game context's lifetime, so this system does not keep it alive.
RewardedShowSystem::RewardedShowSystem(AdvertisementContext& advertisementContext,
                                       GameContext& gameContext)
    : ecs::ReactiveSystem<AdvertisementEntity>(
          ShowTrigger(advertisementContext, AdvertisementMatcher::RewardedAd())),
      _advertisementContext(advertisementContext),
      _advertisementElementsGroup(gameContext.GetGroup(GameMatcher::AdsGameShowRequest())),
      _gameLifetime(gameContext.lifetime()) {}

bool RewardedShowSystem::Filter(AdvertisementEntity& entity) {
    return ReadyToShow(entity);
}

void RewardedShowSystem::Execute(const std::vector<AdvertisementEntity*>&) {
    _advertisementContext.rewardedAdEntity()->requestShowAdvertisement(false);
    AdvertisementContext& context = _advertisementContext;
    ecs::Group<GameEntity>& requesters = _advertisementElementsGroup;
    // The answer uses both contexts: it is dropped once either is gone.
    auto closed = _answers.Bind(_gameLifetime, [&context, &requesters](bool rewarded) {
        // A snapshot: losing the flag takes each one out of the group.
        for (GameEntity* requester : requesters.GetEntities()) {
            // The result is written before the flag is dropped, so a requester that has left the
            // group already carries its answer.
            requester->ReplaceAdsRewardResult(rewarded);
            requester->isAdsGameShowRequest(false);
        }
        // Runs even when nobody was waiting or no reward was earned: the ad is used up either way.
        ChangeState(context.rewardedAdEntity(), AdvertisementState::NotLoad, true);
    });
    context.service().value->ShowRewardedAd(_answers.Bind(context.lifetime(), std::move(closed)));
}

}  // namespace Core::Advertisement
