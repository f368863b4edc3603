/*
 * Starts the loading of banner, interstitial and rewarded ads when the game asks for it, and
 * records the outcome on the ad's entity. Each system's collector gathers changed entities, Filter
 * keeps those that are NotLoad with a pending request, and Execute marks the ad Loading before
 * calling the service. The service's answer then moves the ad to Ready, or back to NotLoad on
 * failure. All state changes go through ChangeState, which keeps a Disabled ad disabled.
 */
#include "Core/Advertisement/AdvertisementLoadingSystems.h"

#include "Core/Advertisement/IAdvertisementService.h"

namespace Core::Advertisement {

namespace {

// The kind matcher picks the ad; the state and the load request must be present as well, so
// raising the request is what triggers the system.
std::unique_ptr<ecs::Collector<AdvertisementEntity>> LoadTrigger(AdvertisementContext& context,
                                                                 const ecs::Matcher& kind) {
    return context.CreateCollector(
        AdvertisementMatcher::AllOf({kind, AdvertisementMatcher::AdvertisementState(),
                                     AdvertisementMatcher::LoadAdvertisement()}));
}

// The state is tested for presence before its value is read. An ad that is Loading or Ready does
// not pass, so a repeated request starts no second load.
bool ReadyToLoad(const AdvertisementEntity& entity) {
    return entity.hasAdvertisementState() &&
           entity.advertisementState().value == AdvertisementState::NotLoad &&
           entity.requestLoadAdvertisement();
}

// Clears the request and marks the ad Loading; the answer of the create call moves it on.
void StartLoading(AdvertisementEntity& ad) {
    // Must be done before the create call: a service that answers at once would otherwise have its
    // Ready overwritten by Loading.
    ad.requestLoadAdvertisement(false);
    ChangeState(&ad, AdvertisementState::Loading);
}

using AdOf = AdvertisementEntity* (AdvertisementContext::*)();

// The network's answer for one ad: moves it to `state`, dropped once the context is gone.
auto StateAnswer(const engine::AnswerGuard& answers, AdvertisementContext& context, AdOf ad,
                 AdvertisementState state) {
    // The entity is looked up through the accessor when the answer arrives, not when the load
    // starts. If it is gone by then, ChangeState gets null and does nothing.
    return answers.Bind(context.lifetime(),
                        [&context, ad, state] { ChangeState((context.*ad)(), state); });
}

}  // namespace

// Returns whether the state was applied. False means there was no entity, or the ad is Disabled
// and a different state was asked for.
bool ChangeState(AdvertisementEntity* ad, AdvertisementState state, bool requestLoad) {
    if (ad == nullptr)
        return false;
    // Disabled is final here. If an ad is disabled while Loading, the late answer asking for Ready
    // is refused and the ad stays Disabled.
    if (state != AdvertisementState::Disabled && ad->hasAdvertisementState() &&
        ad->advertisementState().value == AdvertisementState::Disabled)
        return false;
    ad->ReplaceAdvertisementState(state);
    // Reached only when the state was accepted, so a Disabled ad is never given a new load
    // request.
    if (requestLoad)
        ad->requestLoadAdvertisement(true);
    return true;
}

// Triggered by a position flag and not by the load request, unlike the other two systems, because
// the create call depends on the position. Filter still requires the request, so both must be set
// before a banner loads.
BannerLoadingSystem::BannerLoadingSystem(AdvertisementContext& advertisementContext)
    : ecs::ReactiveSystem<AdvertisementEntity>(advertisementContext.CreateCollector(
          AdvertisementMatcher::AllOf(
              {AdvertisementMatcher::BannerAd(), AdvertisementMatcher::AdvertisementState()})
              .AnyOf({AdvertisementMatcher::BannerPositionOnBottom(),
                      AdvertisementMatcher::BannerPositionOnTop()}))),
      _context(advertisementContext) {}

bool BannerLoadingSystem::Filter(AdvertisementEntity& entity) {
    return ReadyToLoad(entity);
}

void BannerLoadingSystem::Execute(const std::vector<AdvertisementEntity*>&) {
    // The collected list is ignored: the context has one banner entity, and it must exist when
    // this runs.
    AdvertisementEntity& banner = *_context.bannerAdEntity();
    const bool bottom = banner.requestBannerPositionOnBottom();
    const bool top = banner.requestBannerPositionOnTop();
    // The position flag went with the cleanup before this step ran: leave the request
    // waiting for the next flag rather than strand the banner in Loading.
    if (!bottom && !top)
        return;
    StartLoading(banner);
    AdvertisementContext& context = _context;
    auto loaded = StateAnswer(_answers, context, &AdvertisementContext::bannerAdEntity,
                              AdvertisementState::Ready);
    // A failed load is not retried by itself: StartLoading cleared the request, so a new one has
    // to be raised.
    auto failed = StateAnswer(_answers, context, &AdvertisementContext::bannerAdEntity,
                              AdvertisementState::NotLoad);
    // Bottom wins when both flags are set.
    if (bottom)
        context.service().value->CreateBannerAdOnBottom(loaded, failed);
    else
        context.service().value->CreateBannerAdOnTop(loaded, failed);
}

InterstitialLoadingSystem::InterstitialLoadingSystem(AdvertisementContext& advertisementContext)
    : ecs::ReactiveSystem<AdvertisementEntity>(
          LoadTrigger(advertisementContext, AdvertisementMatcher::InterstitialAd())),
      _context(advertisementContext) {}

bool InterstitialLoadingSystem::Filter(AdvertisementEntity& entity) {
    return ReadyToLoad(entity);
}

void InterstitialLoadingSystem::Execute(const std::vector<AdvertisementEntity*>&) {
    // Reads the context's single interstitial entity, which must exist, instead of the collected
    // list.
    StartLoading(*_context.interstitialAdEntity());
    AdvertisementContext& context = _context;
    // Exactly one of the two answers is expected to settle the ad; until one comes it stays
    // Loading and Filter turns further requests away.
    context.service().value->CreateInterstitialAd(
        StateAnswer(_answers, context, &AdvertisementContext::interstitialAdEntity,
                    AdvertisementState::Ready),
        StateAnswer(_answers, context, &AdvertisementContext::interstitialAdEntity,
                    AdvertisementState::NotLoad));
}

RewardedLoadingSystem::RewardedLoadingSystem(AdvertisementContext& advertisementContext)
    : ecs::ReactiveSystem<AdvertisementEntity>(
          LoadTrigger(advertisementContext, AdvertisementMatcher::RewardedAd())),
      _context(advertisementContext) {}

bool RewardedLoadingSystem::Filter(AdvertisementEntity& entity) {
    return ReadyToLoad(entity);
}

void RewardedLoadingSystem::Execute(const std::vector<AdvertisementEntity*>&) {
    // Same sequence as for the interstitial: request cleared and state set first, then the service
    // call, with failure leading back to NotLoad.
    StartLoading(*_context.rewardedAdEntity());
    AdvertisementContext& context = _context;
    context.service().value->CreateRewardedAd(
        StateAnswer(_answers, context, &AdvertisementContext::rewardedAdEntity,
                    AdvertisementState::Ready),
        StateAnswer(_answers, context, &AdvertisementContext::rewardedAdEntity,
                    AdvertisementState::NotLoad));
}

}  // namespace Core::Advertisement
