#pragma once

#include <vector>

#include "Adapters/InAppPurchasesConfig.h"
#include "Generated/Advertisement/Advertisement.h"
#include "Generated/InAppPurchase/InAppPurchase.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"
#include "engine/AnswerGuard.h"

namespace Core::InAppPurchases {

// Makes the service entity with the store adapter while it is constructed, and starts the
// store once before the first pass.
class InitializeSystem final : public ecs::IInitializeSystem {
public:
    explicit InitializeSystem(InAppPurchaseContext& inAppPurchaseContext);
    void Initialize() override;

private:
    InAppPurchaseContext& _inAppPurchaseContext;
    engine::AnswerGuard _answers;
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
    engine::AnswerGuard _answers;
};

// Restores the purchases when the initialised service entity asks for it. Each product the
// store reports owned becomes owned; one owned already stays so.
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
    engine::AnswerGuard _answers;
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
