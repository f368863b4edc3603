/*
 * Runs the purchase flow by turning entity components into store calls and store answers back into
 * components. The store is started once; its ready flag on the service entity triggers a status
 * query for every product, and purchase and restore requests become calls whose callbacks write
 * ProductStatus and clear the request. An owned status is what the last system waits for, whether
 * it came from start-up, a purchase or a restore. The systems that call the store look it up on
 * the service entity each time and return quietly when there is none.
 */
#include "Core/InAppPurchases/InAppPurchaseSystems.h"

#include <memory>
#include <string>
#include <utility>

#include "Adapters/InAppPurchase/TovraInAppPurchasesConfig.h"
#include "Adapters/InAppPurchase/TovraInAppPurchasesService.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Core/InAppPurchases/IInAppPurchasesService.h"
#include "Dbg.h"

namespace Core::InAppPurchases {

namespace {

// The store may answer after the entity is gone. Entity objects are recycled, never freed,
// while their context lives, so the creation index tells whether it is still the same one.
class EntityHandle {
public:
    // Must be made while the entity still stands for the product meant, because the index is read
    // here once and compared later.
    explicit EntityHandle(InAppPurchaseEntity& entity)
        : entity_(&entity), creationIndex_(entity.creationIndex()) {}

    InAppPurchaseEntity* get() const {
        // If the handle was taken at creation index 7 and the object now serves as entity 12, it
        // is enabled but 12 differs from 7, so the result is null. The enabled test covers an
        // object that was destroyed and not yet reused, whose index could still match.
        const bool same = entity_->isEnabled() && entity_->creationIndex() == creationIndex_;
        return same ? entity_ : nullptr;
    }

private:
    InAppPurchaseEntity* entity_;
    int creationIndex_;
};

// The service entity's store, or none when nothing holds one.
IInAppPurchasesService* ServiceOf(InAppPurchaseContext& context) {
    // The pointer is borrowed from the service component, so callers fetch it anew for each use
    // instead of keeping it across a store answer.
    InAppPurchaseEntity* holder = context.serviceEntity();
    return holder != nullptr ? holder->service().value.get() : nullptr;
}

// One empty callback is built on first use and lives until the program ends, so the returned
// reference stays valid. It captures nothing and therefore needs no answer guard.
const IInAppPurchasesService::Failed& InitializeFailed() {
    // A failed start is silent: the flow stays uninitialised.
    static const IInAppPurchasesService::Failed failed = [] {};
    return failed;
}

}  // namespace

InitializeSystem::InitializeSystem(InAppPurchaseContext& inAppPurchaseContext)
    : _inAppPurchaseContext(inAppPurchaseContext) {
    // The service has to be in the context before Initialize runs, since ServiceOf looks for it
    // there and a missing one would end the start without a word.
    _inAppPurchaseContext.SetService(
        std::make_shared<Adapters::InAppPurchase::TovraInAppPurchasesService>());
}

void InitializeSystem::Initialize() {
    IInAppPurchasesService* service = ServiceOf(_inAppPurchaseContext);
    if (service == nullptr)
        return;
    // The holder is looked up when the answer comes, as the service entity may be gone by then.
    // Raising the flag is what wakes InitializingCompleteSystem.
    auto initialized = [this] {
        if (InAppPurchaseEntity* holder = _inAppPurchaseContext.serviceEntity())
            holder->isInAppPurchaseServiceInitialized(true);
    };
    service->Initialize(_answers.Bind(_inAppPurchaseContext.lifetime(), std::move(initialized)),
                        InitializeFailed());
}

InitializingCompleteSystem::InitializingCompleteSystem(InAppPurchaseContext& inAppPurchaseContext)
    : ecs::ReactiveSystem<InAppPurchaseEntity>(inAppPurchaseContext.CreateCollector(
          InAppPurchaseMatcher::InAppPurchaseServiceInitialized())),
      _inAppPurchaseContext(inAppPurchaseContext) {}

// The collected entity only signals that the store is ready; the products to ask about come from
// the group of entities with a product id.
void InitializingCompleteSystem::Execute(const std::vector<InAppPurchaseEntity*>& /*entities*/) {
    IInAppPurchasesService* service = ServiceOf(_inAppPurchaseContext);
    if (service == nullptr)
        return;
    for (InAppPurchaseEntity* product :
         _inAppPurchaseContext.GetGroup(InAppPurchaseMatcher::ProductId()).GetEntities()) {
        // Each status written here also reaches PurchaseHandlerSystem, so a remove-ads product
        // owned from an earlier run takes effect at start-up without a new purchase. Group
        // membership depends on ProductId alone, so replacing the status does not alter the set
        // being walked.
        product->ReplaceProductStatus(service->RequestProductStatus(product->productId().value));
    }
}

PurchaseRequestProcessingSystem::PurchaseRequestProcessingSystem(
    InAppPurchaseContext& inAppPurchaseContext)
    : ecs::ReactiveSystem<InAppPurchaseEntity>(
          inAppPurchaseContext.CreateCollector(InAppPurchaseMatcher::PurchaseProduct())),
      _inAppPurchaseContext(inAppPurchaseContext) {}

void PurchaseRequestProcessingSystem::Execute(const std::vector<InAppPurchaseEntity*>& entities) {
    for (InAppPurchaseEntity* product : entities) {
        // Looked up for each product, because RequestPurchase may run a callback before it
        // returns. If the service is gone, the remaining requests stay set.
        IInAppPurchasesService* service = ServiceOf(_inAppPurchaseContext);
        if (service == nullptr)
            return;
        const EntityHandle handle(*product);
        auto complete = [handle] {
            Dbg::Log("Purchase product complete!");
            if (InAppPurchaseEntity* e = handle.get()) {
                // Ownership is written before the request is cleared, so whoever sees the request
                // end finds the status already in place.
                e->ReplaceProductStatus(true);
                e->requestPurchaseProduct(false);
            }
        };
        // A failure leaves ProductStatus as it was and only ends the request; the reason goes to
        // the log.
        auto failed = [handle](const std::string& reason) {
            Dbg::Log("Purchase product fail reason = " + reason);
            if (InAppPurchaseEntity* e = handle.get())
                e->requestPurchaseProduct(false);
        };
        // The handle reads the entity: both answers need its context alive.
        const std::weak_ptr<void> lifetime = _inAppPurchaseContext.lifetime();
        service->RequestPurchase(product->productId().value,
                                 _answers.Bind(lifetime, std::move(complete)),
                                 _answers.Bind(lifetime, std::move(failed)));
    }
}

RestoreTransactionProcessingSystem::RestoreTransactionProcessingSystem(
    InAppPurchaseContext& inAppPurchaseContext)
    : ecs::ReactiveSystem<InAppPurchaseEntity>(
          inAppPurchaseContext.CreateCollector(InAppPurchaseMatcher::RestoreProducts())),
      _inAppPurchaseContext(inAppPurchaseContext),
      _productsGroup(inAppPurchaseContext.GetGroup(InAppPurchaseMatcher::ProductId())) {}

// The request sits on the service entity, so the collected entities carry no products; one store
// call covers all of them.
void RestoreTransactionProcessingSystem::Execute(
    const std::vector<InAppPurchaseEntity*>& /*entities*/) {
    IInAppPurchasesService* service = ServiceOf(_inAppPurchaseContext);
    if (service == nullptr)
        return;
    auto complete = [this] {
        Dbg::Log("RestoreTransactions Complete");
        // A restore gives back what the store holds as bought, subscriptions included (its
        // status query never owns one), and never takes away what was bought in this run.
        if (IInAppPurchasesService* store = ServiceOf(_inAppPurchaseContext)) {
            for (InAppPurchaseEntity* product : _productsGroup.GetEntities()) {
                // A product without a status counts as not owned. With owned true the store is not
                // asked and the result stays true even if it would say no; with owned false and a
                // held subscription the result becomes true.
                const bool owned = product->hasProductStatus() && product->productStatus().value;
                product->ReplaceProductStatus(
                    owned || store->RequestProductHeld(product->productId().value));
            }
        }
        // The request ends after the statuses are written, so its disappearance means the restored
        // ownership can be read.
        if (InAppPurchaseEntity* holder = _inAppPurchaseContext.serviceEntity())
            holder->requestRestoreProducts(false);
    };
    auto failed = [this] {
        Dbg::Log("RestoreTransactions Failed");
        if (InAppPurchaseEntity* holder = _inAppPurchaseContext.serviceEntity())
            holder->requestRestoreProducts(false);
    };
    const std::weak_ptr<void> lifetime = _inAppPurchaseContext.lifetime();
    service->RequestRestoreTransactions(_answers.Bind(lifetime, std::move(complete)),
                                        _answers.Bind(lifetime, std::move(failed)));
}

PurchaseHandlerSystem::PurchaseHandlerSystem(
    AdvertisementContext& advertisementContext, InAppPurchaseContext& inAppPurchaseContext,
    Adapters::InAppPurchasesConfig& tovraInAppPurchasesConfig)
    : ecs::ReactiveSystem<InAppPurchaseEntity>(
          inAppPurchaseContext.CreateCollector(InAppPurchaseMatcher::ProductStatus())),
      _advertisementContext(advertisementContext),
      _inAppPurchaseContext(inAppPurchaseContext),
      _tovraInAppPurchasesConfig(tovraInAppPurchasesConfig) {}

// The filter lets through owned products only, so a status that turns false never arrives here and
// nothing in this system brings ads back.
void PurchaseHandlerSystem::Execute(const std::vector<InAppPurchaseEntity*>& entities) {
    const std::string removeAdsProductId = _tovraInAppPurchasesConfig.GetRemoveAdsProductId();
    for (InAppPurchaseEntity* product : entities) {
        // The filter checks the status but not the id, so the id component is tested before it is
        // read.
        if (!product->hasProductId() || product->productId().value != removeAdsProductId)
            continue;
        if (InAppPurchaseEntity* holder = _inAppPurchaseContext.serviceEntity())
            holder->isRemoveAds(true);
        if (AdvertisementEntity* ads = _advertisementContext.serviceEntity())
            ads->requestDisableAdvertisement(true);
        Dbg::Log("Remove Ads Product = true");
    }
}

InAppPurchaseSystems::InAppPurchaseSystems(AdvertisementContext& advertisementContext,
                                           InAppPurchaseContext& inAppPurchaseContext) {
    // Fetched first: without it the root group is not built.
    auto& tovraInAppPurchasesConfig = Configs::ConfigsCatalogsManager::GetConfig<
        Adapters::InAppPurchase::TovraInAppPurchasesConfig>();

    // The order matters: the service is created first, and PurchaseHandlerSystem comes last so
    // that a status written earlier in a pass, by the start-up query or by a store answering
    // inside the call, is handled in that same pass.
    Add(std::make_unique<InitializeSystem>(inAppPurchaseContext));
    Add(std::make_unique<InitializingCompleteSystem>(inAppPurchaseContext));
    Add(std::make_unique<PurchaseRequestProcessingSystem>(inAppPurchaseContext));
    Add(std::make_unique<RestoreTransactionProcessingSystem>(inAppPurchaseContext));
    Add(std::make_unique<PurchaseHandlerSystem>(advertisementContext, inAppPurchaseContext,
                                                tovraInAppPurchasesConfig));
}

}  // namespace Core::InAppPurchases
