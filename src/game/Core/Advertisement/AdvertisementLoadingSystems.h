#pragma once

#include <vector>

#include "Generated/Advertisement/Advertisement.h"
#include "ecs/ReactiveSystem.h"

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
};

// Writes the state an answer of the network brings, unless the ad was disabled meanwhile:
// a late answer must not bring back an ad the player paid to remove.
void ApplyAnswer(AdvertisementEntity* ad, AdvertisementState state, bool requestLoad = false);

}  // namespace Core::Advertisement
