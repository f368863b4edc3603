#pragma once

#include <memory>
#include <vector>

#include "Adapters/InAppPurchasesConfig.h"
#include "Generated/Advertisement/Advertisement.h"
#include "Generated/InAppPurchase/InAppPurchase.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::InAppPurchases {

// Makes the service entity with the store adapter while it is constructed, and starts the
// store once before the first pass.
class InitializeSystem final : public ecs::IInitializeSystem {
public:
    explicit InitializeSystem(InAppPurchaseContext& inAppPurchaseContext);
    void Initialize() override;

private:
    InAppPurchaseContext& _inAppPurchaseContext;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// Once the store is ready, asks it for the status of every product.
class InitializingCompleteSystem final : public ecs::ReactiveSystem<InAppPurchaseEntity> {
public:
    explicit InitializingCompleteSystem(InAppPurchaseContext& inAppPurchaseContext);
    using ecs::ReactiveSystem<InAppPurchaseEntity>::Execute;

protected:
    bool Filter(InAppPurchaseEntity& entity) override {
        return entity.isInAppPurchaseServiceInitialized();
    }
    void Execute(const std::vector<InAppPurchaseEntity*>& entities) override;

private:
    InAppPurchaseContext& _inAppPurchaseContext;
};

// Buys the product of each requesting product entity; the request stays until the store
// answers.
class PurchaseRequestProcessingSystem final : public ecs::ReactiveSystem<InAppPurchaseEntity> {
public:
    explicit PurchaseRequestProcessingSystem(InAppPurchaseContext& inAppPurchaseContext);
    using ecs::ReactiveSystem<InAppPurchaseEntity>::Execute;

protected:
    bool Filter(InAppPurchaseEntity& entity) override { return entity.hasProductId(); }
    void Execute(const std::vector<InAppPurchaseEntity*>& entities) override;

private:
    InAppPurchaseContext& _inAppPurchaseContext;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// Restores the purchases when the initialised service entity asks for it. Each product then
// takes the status the store gives for it.
class RestoreTransactionProcessingSystem final : public ecs::ReactiveSystem<InAppPurchaseEntity> {
public:
    explicit RestoreTransactionProcessingSystem(InAppPurchaseContext& inAppPurchaseContext);
    using ecs::ReactiveSystem<InAppPurchaseEntity>::Execute;

protected:
    bool Filter(InAppPurchaseEntity& entity) override {
        return entity.isInAppPurchaseServiceInitialized();
    }
    void Execute(const std::vector<InAppPurchaseEntity*>& entities) override;

private:
    InAppPurchaseContext& _inAppPurchaseContext;
    ecs::Group<InAppPurchaseEntity>& _productsGroup;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

// An owned remove-ads product marks the service entity and asks the advertisement flow to
// disable banner and interstitial ads.
class PurchaseHandlerSystem final : public ecs::ReactiveSystem<InAppPurchaseEntity> {
public:
    PurchaseHandlerSystem(AdvertisementContext& advertisementContext,
                          InAppPurchaseContext& inAppPurchaseContext,
                          Adapters::InAppPurchasesConfig& tovraInAppPurchasesConfig);
    using ecs::ReactiveSystem<InAppPurchaseEntity>::Execute;

protected:
    bool Filter(InAppPurchaseEntity& entity) override {
        return entity.hasProductStatus() && entity.productStatus().value;
    }
    void Execute(const std::vector<InAppPurchaseEntity*>& entities) override;

private:
    AdvertisementContext& _advertisementContext;
    InAppPurchaseContext& _inAppPurchaseContext;
    Adapters::InAppPurchasesConfig& _tovraInAppPurchasesConfig;
};

// The in-app purchase flow; the root group runs it first, before the advertisement flow.
class InAppPurchaseSystems final : public ecs::Systems {
public:
    // Throws the catalogs' error when there is no TovraInAppPurchasesConfig.
    InAppPurchaseSystems(AdvertisementContext& advertisementContext,
                         InAppPurchaseContext& inAppPurchaseContext);
};

}  // namespace Core::InAppPurchases
