/*
 * Sells and restores the products of the configured catalogue through the platform store.
 * Initialize sends the distinct product ids to the store and keeps the config only once the store
 * has accepted them; until then purchases are refused and the status queries answer false.
 * Purchase and restore answers set the Purchased mark on catalogue items, and the queries read
 * those marks back without asking the store. The store's callbacks capture this service, so they
 * are all bound through the answer guard.
 */
#include "Adapters/InAppPurchase/TovraInAppPurchasesService.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "engine/Object.h"

namespace Adapters::InAppPurchase {

TovraInAppPurchasesService::TovraInAppPurchasesService()
    : TovraInAppPurchasesService(engine::Store::current()) {}

TovraInAppPurchasesService::TovraInAppPurchasesService(std::shared_ptr<engine::Store> store)
    : _store(std::move(store)) {}

TovraInAppPurchasesService::~TovraInAppPurchasesService() = default;

void TovraInAppPurchasesService::Initialize(Complete complete, Failed failed) {
    auto& config = Core::Configs::ConfigsCatalogsManager::GetConfig<TovraInAppPurchasesConfig>();
    std::vector<std::string> products;
    // The ids keep the catalogue's order and each is sent once: A, B, A becomes A, B. Items of
    // unknown type are left out.
    for (const ProductCatalogItem& item : config.ProductCatalogItems()) {
        if (item.HasKnownType() &&
            std::find(products.begin(), products.end(), item.ID()) == products.end())
            products.push_back(item.ID());
    }
    if (products.empty()) {
        if (failed)
            failed();
        return;
    }
    _store->Initialize(
        std::move(products),
        _answers.Bind([this, ref = engine::RefTo(config), complete = std::move(complete)] {
            // Set before complete runs, so the callback can already request a purchase or a
            // status.
            _config = ref;
            if (complete)
                complete();
        }),
        _answers.Bind([failed = std::move(failed)](const std::string&) {
            if (failed)
                failed();
        }));
}

bool TovraInAppPurchasesService::RequestProductStatus(const std::string& productId) {
    const TovraInAppPurchasesConfig* config = _config.get();
    if (config == nullptr)
        return false;
    for (const ProductCatalogItem& item : config->ProductCatalogItems()) {
        // Needs no HasKnownType check, because NonConsumable is itself a known type. The id may
        // occur on several items; one that meets all three conditions is enough.
        if (item.ID() == productId && item.Type() == ProductType::NonConsumable && item.Purchased())
            return true;
    }
    return false;
}

bool TovraInAppPurchasesService::RequestProductHeld(const std::string& productId) {
    const TovraInAppPurchasesConfig* config = _config.get();
    if (config == nullptr)
        return false;
    const auto& items = config->ProductCatalogItems();
    return std::any_of(items.begin(), items.end(), [&](const ProductCatalogItem& item) {
        // The type check matters here: an unknown value such as 7 also differs from Consumable and
        // would otherwise count as held.
        return item.ID() == productId && item.HasKnownType() &&
               item.Type() != ProductType::Consumable && item.Purchased();
    });
}

std::string TovraInAppPurchasesService::RequestProductPrice(const std::string& /*productId*/) {
    return "0";
}

void TovraInAppPurchasesService::RequestPurchase(const std::string& productId, Complete complete,
                                                 PurchaseFailed failed) {
    const TovraInAppPurchasesConfig* config = _config.get();
    if (config == nullptr) {
        if (failed) {
            failed(
                "TovraInAppPurchasesService.RequestPurchase Store is not initialized! Product id "
                "= " +
                productId);
        }
        return;
    }
    const auto& items = config->ProductCatalogItems();
    // Checked before the store is asked, so an id missing from the catalogue, or listed only with
    // an unknown type, fails at once.
    const bool known = std::any_of(items.begin(), items.end(), [&](const ProductCatalogItem& item) {
        return item.HasKnownType() && item.ID() == productId;
    });
    if (!known) {
        if (failed)
            failed(FailedPurchaseMessageWhenProductIdNotFound(productId));
        return;
    }
    // Both answers below may have to report a failure. Moving the callback into one of them would
    // leave the other without it, so they share it.
    auto shared = std::make_shared<PurchaseFailed>(std::move(failed));
    _store->Purchase(
        productId,
        _answers.Bind([this, productId, complete = std::move(complete),
                       shared](const engine::StoreReceipt& receipt) {
            // Only a receipt for the product asked for counts as its purchase.
            TovraInAppPurchasesConfig* config = _config.get();
            // The config is fetched again when the answer arrives instead of keeping the pointer
            // checked above. A receipt for B after asking for A marks nothing and ends in the
            // failure callback.
            if (receipt.productId != productId || config == nullptr) {
                if (*shared) {
                    (*shared)(
                        "TovraInAppPurchasesService.RequestPurchase Receipt for product id = " +
                        receipt.productId + " does not match product id = " + productId + "!");
                }
                return;
            }
            // No early exit, since the id may be listed more than once. A consumable is marked
            // too, but both status queries pass over it.
            for (ProductCatalogItem& item : config->productCatalogItems) {
                if (item.HasKnownType() && item.ID() == productId)
                    item.Purchased(true);
            }
            // Runs after the marking, so a status query made inside the callback already sees the
            // purchase.
            if (complete)
                complete();
        }),
        _answers.Bind([shared](const std::string& reason) {
            if (*shared)
                (*shared)(reason);
        }));
}

void TovraInAppPurchasesService::RequestRestoreTransactions(Complete complete, Failed failed) {
    auto restored = [this, complete = std::move(complete)](const std::vector<std::string>& owned) {
        if (TovraInAppPurchasesConfig* config = _config.get()) {
            for (ProductCatalogItem& item : config->productCatalogItems) {
                const bool isOwned =
                    std::find(owned.begin(), owned.end(), item.ID()) != owned.end();
                // Marks are only added: an item missing from the owned list keeps the mark it had.
                // Owned ids that are not in the catalogue are ignored.
                if (isOwned && item.HasKnownType() && item.Type() != ProductType::Consumable)
                    item.Purchased(true);
            }
        }
        if (complete)
            complete();
    };
    // The store's reason is dropped, because Failed takes no argument.
    auto refused = [failed = std::move(failed)](const std::string&) {
        if (failed)
            failed();
    };
    _store->RestoreTransactions(_answers.Bind(std::move(restored)),
                                _answers.Bind(std::move(refused)));
}

std::string TovraInAppPurchasesService::FailedPurchaseMessageWhenProductIdNotFound(
    const std::string& productId) {
    return "TovraInAppPurchasesService.RequestPurchase Product id = " + productId + " not exists!";
}

}  // namespace Adapters::InAppPurchase
