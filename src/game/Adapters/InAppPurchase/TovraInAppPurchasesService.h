#pragma once

#include <memory>
#include <string>

#include "Adapters/InAppPurchase/TovraInAppPurchasesConfig.h"
#include "Core/InAppPurchases/IInAppPurchasesService.h"
#include "engine/AnswerGuard.h"
#include "engine/Ref.h"
#include "engine/Store.h"

namespace Adapters::InAppPurchase {

// The store over the catalogue of TovraInAppPurchasesConfig. Purchases and restores go through
// the platform store; the catalogue keeps the marks of what was bought in this run, and the
// status of a product answers from them. Every price is "0".
class TovraInAppPurchasesService final : public Core::InAppPurchases::IInAppPurchasesService {
public:
    // Over the store of the current engine.
    TovraInAppPurchasesService();
    explicit TovraInAppPurchasesService(std::shared_ptr<engine::Store> store);
    ~TovraInAppPurchasesService() override;

    // Fails at once, without asking the store, when the catalogue has no item of a known type.
    void Initialize(Complete complete, Failed failed) override;
    // True for a bought NonConsumable item of that id (case-sensitive); false before the
    // store is initialised.
    bool RequestProductStatus(const std::string& productId) override;
    // True for a marked item of that id that is no consumable: a NonConsumable or a
    // Subscription, bought in this run or restored. False before the store is initialised.
    bool RequestProductHeld(const std::string& productId) override;
    std::string RequestProductPrice(const std::string& productId) override;
    // Marks every catalogue item of that id once the store reports the purchase with a receipt
    // for that very product. Refused before the store is initialised.
    void RequestPurchase(const std::string& productId, Complete complete,
                         PurchaseFailed failed) override;
    // Marks the items the store reports as owned, except consumables, which are used up.
    void RequestRestoreTransactions(Complete complete, Failed failed) override;

private:
    static std::string FailedPurchaseMessageWhenProductIdNotFound(const std::string& productId);

    engine::Ref<TovraInAppPurchasesConfig> _config;  // set once Initialize succeeded
    std::shared_ptr<engine::Store> _store;
    // The store's answers that come after this service is gone are dropped.
    engine::AnswerGuard _answers;
};

}  // namespace Adapters::InAppPurchase
