#pragma once

#include <functional>
#include <string>

namespace Core::InAppPurchases {

// The store service the purchase flow drives. Callbacks are called on the thread that runs
// the systems, inside the call or later between passes, each at most once.
class IInAppPurchasesService {
public:
    using Complete = std::function<void()>;
    using Failed = std::function<void()>;
    using PurchaseFailed = std::function<void(const std::string& reason)>;

    virtual ~IInAppPurchasesService() = default;

    // Exactly one of the callbacks: complete when the store is ready, failed when not.
    virtual void Initialize(Complete complete, Failed failed) = 0;
    // Whether the product is owned; answers at once.
    virtual bool RequestProductStatus(const std::string& productId) = 0;
    // Whether the store holds the product as bought, as a restore gives it back: owned items
    // and subscriptions, not a consumable, which is used up. Answers at once; a store that
    // knows no more answers as RequestProductStatus.
    virtual bool RequestProductHeld(const std::string& productId) {
        return RequestProductStatus(productId);
    }
    virtual std::string RequestProductPrice(const std::string& productId) = 0;
    // Exactly one of the callbacks: complete when bought, failed with a readable reason when not.
    virtual void RequestPurchase(const std::string& productId, Complete complete,
                                 PurchaseFailed failed) = 0;
    virtual void RequestRestoreTransactions(Complete complete, Failed failed) = 0;
};

}  // namespace Core::InAppPurchases
