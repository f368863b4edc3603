#pragma once

#include <vector>

#include "Generated/Advertisement/Advertisement.h"
#include "Generated/Game/Game.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"
#include "engine/AnswerGuard.h"

namespace Core::Advertisement {

// Makes the service entity and the three ad entities when constructed; initialises the
// service once before the first pass.
class InitializeSystem final : public ecs::IInitializeSystem {
public:
    explicit InitializeSystem(AdvertisementContext& advertisementContext);
    void Initialize() override;

private:
    AdvertisementContext& _contexts;
    engine::AnswerGuard _answers;
};

// Once the service is ready: every ad gets its first state and a load request.
class InitializingCompleteSystem final : public ecs::ReactiveSystem<AdvertisementEntity> {
public:
    explicit InitializingCompleteSystem(AdvertisementContext& advertisementContext);
    using ecs::ReactiveSystem<AdvertisementEntity>::Execute;

protected:
    bool Filter(AdvertisementEntity& entity) override {
        return entity.isAdvertisementServiceInitialized();
    }
    void Execute(const std::vector<AdvertisementEntity*>& entities) override;

private:
    AdvertisementContext& _contexts;
};

// A disable request on the service entity switches off every ad marked DeactivatingAd.
class DisableAdvertisementSystem final : public ecs::ReactiveSystem<AdvertisementEntity> {
public:
    explicit DisableAdvertisementSystem(AdvertisementContext& advertisementContext);
    using ecs::ReactiveSystem<AdvertisementEntity>::Execute;

protected:
    bool Filter(AdvertisementEntity& entity) override {
        return entity.requestDisableAdvertisement();
    }
    void Execute(const std::vector<AdvertisementEntity*>& entities) override;

private:
    AdvertisementContext& _context;
};

// Keeps the banner, the interstitial and the rewarded ad loaded and shows them on request.
// Placed right after the purchase group, so a remove-ads purchase disables the ads in the
// same pass.
class AdvertisementsSystems final : public ecs::Systems {
public:
    AdvertisementsSystems(AdvertisementContext& advertisementContext, GameContext& gameContext);
};

}  // namespace Core::Advertisement
