/*
 * Answers store calls from scripted outcomes or, without one, from default rules. Each call
 * records itself, settles its outcome at once and hands answers_ a closure to run when the delay
 * is over. initialized_, products_ and the purchases in owned_ change inside those closures, so a
 * delayed call has no effect on them before its delivery. Stores are found per engine through weak
 * pointers, and the engine's frame signal drives Step.
 */
#include "engine/Store.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Time.h"

namespace engine {

namespace {

// The engine pointer is only a key compared by address; it is not dereferenced through the entry.
struct Entry {
    const Engine* engine;
    std::weak_ptr<Store> store;
};

// As with the audio output: an entry goes with the last holder of its store, so a later
// engine never finds an earlier one's store.
std::vector<Entry>& Stores() {
    static std::vector<Entry> stores;
    return stores;
}

}  // namespace

StoreOutcome StoreOutcome::Succeed(int delayFrames) {
    StoreOutcome outcome;
    outcome.delayFrames = delayFrames;
    return outcome;
}

StoreOutcome StoreOutcome::Fail(std::string reason, int delayFrames) {
    StoreOutcome outcome;
    outcome.succeed = false;
    outcome.reason = std::move(reason);
    outcome.delayFrames = delayFrames;
    return outcome;
}

std::shared_ptr<Store> Store::current() {
    return Of(Engine::current());
}

// The list does not keep a store alive: a caller that drops the result loses its scripts and owned
// products, and the next call makes a new store.
std::shared_ptr<Store> Store::Of(Engine& engine) {
    std::vector<Entry>& stores = Stores();
    std::erase_if(stores, [](const Entry& entry) { return entry.store.expired(); });
    for (const Entry& entry : stores) {
        if (entry.engine == &engine)
            return entry.store.lock();
    }
    auto store = std::make_shared<Store>();
    stores.push_back({&engine, store});
    // The handler outlives the store when the engine does; it then lets go of itself.
    auto connection = std::make_shared<Signal<void()>::Connection>();
    *connection =
        engine.frameStarted().Connect([weak = std::weak_ptr<Store>(store), connection, &engine] {
            // The connection id sits in a shared box because the handler is built before Connect
            // can return the id.
            if (std::shared_ptr<Store> alive = weak.lock()) {
                // The strong pointer keeps the store alive for the whole step, even if a callback
                // drops the last other holder.
                alive->Step();
            } else {
                engine.frameStarted().Disconnect(*connection);
            }
        });
    return store;
}

void Store::Initialize(std::vector<std::string> products, std::function<void()> ready,
                       Failed failed) {
    StoreCall call;
    call.kind = StoreCall::Kind::Initialize;
    // Copied, because the answer below still needs the list.
    call.products = products;
    Record(std::move(call));

    // A scripted outcome is used up at the call, not at delivery, so delays do not change which
    // call gets which outcome.
    const StoreOutcome outcome = Next(initializeScript_).value_or(StoreOutcome::Succeed());
    Answer(outcome.delayFrames, [this, outcome, products = std::move(products),
                                 ready = std::move(ready), failed = std::move(failed)] {
        if (!outcome.succeed) {
            if (failed)
                failed(outcome.reason);
            return;
        }
        // Set before the callback, so ready may purchase straight away.
        initialized_ = true;
        products_ = products;
        if (ready)
            ready();
    });
}

void Store::Purchase(const std::string& productId,
                     std::function<void(const StoreReceipt& receipt)> complete, Failed failed) {
    StoreCall call;
    call.kind = StoreCall::Kind::Purchase;
    call.productId = productId;
    Record(std::move(call));

    std::optional<StoreOutcome> scripted = Next(purchaseScript_);
    StoreOutcome outcome;
    // A scripted outcome wins over both checks below, so a scripted success goes through even
    // before Initialize. With no script and no failed check, the default outcome stands: success
    // without delay.
    if (scripted) {
        outcome = std::move(*scripted);
    } else if (!initialized_) {
        outcome = StoreOutcome::Fail("Store is not initialized");
    } else if (std::find(products_.begin(), products_.end(), productId) == products_.end()) {
        outcome = StoreOutcome::Fail("Unknown product " + productId);
    }
    Answer(outcome.delayFrames,
           [this, outcome, productId, complete = std::move(complete), failed = std::move(failed)] {
               if (!outcome.succeed) {
                   if (failed)
                       failed(outcome.reason);
                   return;
               }
               StoreReceipt receipt;
               receipt.productId = outcome.receiptProductId.value_or(productId);
               // Counted at delivery, so failures use no number: the first completed purchase is
               // T1, even if one asked for earlier is still waiting.
               receipt.transactionId = "T" + std::to_string(++transactions_);
               // The receipt's product becomes owned, which a script may have made another than
               // the one asked for. This comes before the callback, so a restore made from there
               // already reports it.
               SetOwned(receipt.productId);
               if (complete)
                   complete(receipt);
           });
}

void Store::RestoreTransactions(
    std::function<void(const std::vector<std::string>& restored)> complete, Failed failed) {
    StoreCall call;
    call.kind = StoreCall::Kind::Restore;
    Record(std::move(call));

    std::optional<StoreOutcome> scripted = Next(restoreScript_);
    StoreOutcome outcome;
    if (scripted) {
        outcome = std::move(*scripted);
    } else if (!initialized_) {
        outcome = StoreOutcome::Fail("Store is not initialized");
    }
    // owned_ is read at delivery, so a product bought while this answer waited is reported too.
    Answer(outcome.delayFrames,
           [this, outcome, complete = std::move(complete), failed = std::move(failed)] {
               if (!outcome.succeed) {
                   if (failed)
                       failed(outcome.reason);
                   return;
               }
               // A copy: the callback may buy more while it walks the list.
               const std::vector<std::string> restored = owned_;
               if (complete)
                   complete(restored);
           });
}

// Buying a product again keeps its first place in the list and adds no duplicate.
void Store::SetOwned(const std::string& productId) {
    if (std::find(owned_.begin(), owned_.end(), productId) == owned_.end())
        owned_.push_back(productId);
}

void Store::Step() {
    answers_.Step();
}

// Takes the oldest outcome off the script; nullopt tells the caller to apply its default rules.
std::optional<StoreOutcome> Store::Next(std::vector<StoreOutcome>& script) {
    if (script.empty())
        return std::nullopt;
    StoreOutcome outcome = std::move(script.front());
    script.erase(script.begin());
    return outcome;
}

void Store::Answer(int delayFrames, std::function<void()> deliver) {
    answers_.Answer(delayFrames, std::move(deliver));
}

void Store::Record(StoreCall call) {
    if (!Engine::recordingCalls())
        return;
    call.frame = Time::frameCount();
    calls_.push_back(std::move(call));
}

}  // namespace engine
