#pragma once

#include <memory>
#include <vector>

#include "Generated/Advertisement/Advertisement.h"
#include "Generated/Game/Game.h"
#include "ecs/ReactiveSystem.h"
#include "engine/AnswerGuard.h"

namespace Core::Advertisement {

// A show request is served once its ad is Ready; until then it waits on the entity.
class BannerShowSystem final : public ecs::ReactiveSystem<AdvertisementEntity> {
public:
    explicit BannerShowSystem(AdvertisementContext& advertisementContext);
    using ecs::ReactiveSystem<AdvertisementEntity>::Execute;

protected:
    bool Filter(AdvertisementEntity& entity) override;
    void Execute(const std::vector<AdvertisementEntity*>& entities) override;

private:
    AdvertisementContext& _context;
};

// After the show the interstitial is used up and asks to be loaded again.
class InterstitialShowSystem final : public ecs::ReactiveSystem<AdvertisementEntity> {
public:
    explicit InterstitialShowSystem(AdvertisementContext& advertisementContext);
    using ecs::ReactiveSystem<AdvertisementEntity>::Execute;

protected:
    bool Filter(AdvertisementEntity& entity) override;
    void Execute(const std::vector<AdvertisementEntity*>& entities) override;

private:
    AdvertisementContext& _context;
    engine::AnswerGuard _answers;
};

// Every Game entity waiting with AdsGameShowRequest when the show ends gets its result.
class RewardedShowSystem final : public ecs::ReactiveSystem<AdvertisementEntity> {
public:
    RewardedShowSystem(AdvertisementContext& advertisementContext, GameContext& gameContext);
    using ecs::ReactiveSystem<AdvertisementEntity>::Execute;

protected:
    bool Filter(AdvertisementEntity& entity) override;
    void Execute(const std::vector<AdvertisementEntity*>& entities) override;

private:
    AdvertisementContext& _advertisementContext;
    ecs::Group<GameEntity>& _advertisementElementsGroup;
    std::weak_ptr<void> _gameLifetime;
    engine::AnswerGuard _answers;
};

}  // namespace Core::Advertisement
