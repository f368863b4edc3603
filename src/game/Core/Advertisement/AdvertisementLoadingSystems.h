#pragma once

#include <vector>

#include "Generated/Advertisement/Advertisement.h"
#include "ecs/ReactiveSystem.h"
#include "engine/AnswerGuard.h"

namespace Core::Advertisement {

// Loads the banner where a position flag asks for it (bottom wins over top).
class BannerLoadingSystem final : public ecs::ReactiveSystem<AdvertisementEntity> {
public:
    explicit BannerLoadingSystem(AdvertisementContext& advertisementContext);
    using ecs::ReactiveSystem<AdvertisementEntity>::Execute;

protected:
    bool Filter(AdvertisementEntity& entity) override;
    void Execute(const std::vector<AdvertisementEntity*>& entities) override;

private:
    AdvertisementContext& _context;
    engine::AnswerGuard _answers;
};

class InterstitialLoadingSystem final : public ecs::ReactiveSystem<AdvertisementEntity> {
public:
    explicit InterstitialLoadingSystem(AdvertisementContext& advertisementContext);
    using ecs::ReactiveSystem<AdvertisementEntity>::Execute;

protected:
    bool Filter(AdvertisementEntity& entity) override;
    void Execute(const std::vector<AdvertisementEntity*>& entities) override;

private:
    AdvertisementContext& _context;
    engine::AnswerGuard _answers;
};

class RewardedLoadingSystem final : public ecs::ReactiveSystem<AdvertisementEntity> {
public:
    explicit RewardedLoadingSystem(AdvertisementContext& advertisementContext);
    using ecs::ReactiveSystem<AdvertisementEntity>::Execute;

protected:
    bool Filter(AdvertisementEntity& entity) override;
    void Execute(const std::vector<AdvertisementEntity*>& entities) override;

private:
    AdvertisementContext& _context;
    engine::AnswerGuard _answers;
};

// Every write of an ad's state goes through here. Disabled stays: a late start or answer of
// the network must not bring back an ad the player paid to remove. Writes `state` (and the
// load request when asked) and returns true, or returns false and changes nothing.
bool ChangeState(AdvertisementEntity* ad, AdvertisementState state, bool requestLoad = false);

}  // namespace Core::Advertisement
