#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DelayedAnswers.h"

namespace engine {

class Engine;

// How the store answers one call.
struct StoreOutcome {
    bool succeed = true;
    std::string reason;   // the failure's text
    int delayFrames = 0;  // 0: inside the call; n: at the start of the n-th frame after it
    // A purchase receipt for another product than the one asked for, as a forged or
    // mixed-up answer would carry.
    std::optional<std::string> receiptProductId;

    static StoreOutcome Succeed(int delayFrames = 0);
    static StoreOutcome Fail(std::string reason, int delayFrames = 0);
};

// What the store hands over for a completed purchase.
struct StoreReceipt {
    std::string productId;
    std::string transactionId;
};

// One call the game made, as the store saw it.
struct StoreCall {
    enum class Kind { Initialize, Purchase, Restore };

    Kind kind = Kind::Initialize;
    std::vector<std::string> products;  // Initialize: the products offered
    std::string productId;              // Purchase: the product asked for
    int frame = 0;                      // Time::frameCount() at the call

    friend bool operator==(const StoreCall&, const StoreCall&) = default;
};

// The platform's store. The headless one sells nothing for real: it answers every call at
// once unless a test scripted the answer, and keeps the record of calls while the engine
// records calls (EngineOptions::recordCalls). There is one per
// engine; it lives while a caller holds it (the store adapter does).
//
// Unscripted answers: Initialize succeeds; Purchase fails before a successful Initialize and
// for a product it was not offered, else succeeds and the product counts as owned;
// RestoreTransactions fails before a successful Initialize, else reports every owned product.
class Store {
public:
    using Failed = std::function<void(const std::string& reason)>;

    // The store of the current engine, made when there is none yet. Its delayed answers are
    // delivered at the engine's frameStarted(), before any Start or Update of that frame.
    static std::shared_ptr<Store> current();
    static std::shared_ptr<Store> Of(Engine& engine);

    // The game's side. A callback is called once at most and only when given.
    void Initialize(std::vector<std::string> products, std::function<void()> ready, Failed failed);
    void Purchase(const std::string& productId,
                  std::function<void(const StoreReceipt& receipt)> complete, Failed failed);
    void RestoreTransactions(std::function<void(const std::vector<std::string>& restored)> complete,
                             Failed failed);

    bool isInitialized() const { return initialized_; }
    const std::vector<std::string>& products() const { return products_; }
    // Products bought through this store, or marked owned by a test, in that order.
    const std::vector<std::string>& owned() const { return owned_; }

    // The tests' side. A scripted outcome answers the next call of its kind; outcomes of one
    // kind are used in the order they were scripted.
    void ScriptInitialize(StoreOutcome outcome) { initializeScript_.push_back(std::move(outcome)); }
    void ScriptPurchase(StoreOutcome outcome) { purchaseScript_.push_back(std::move(outcome)); }
    void ScriptRestore(StoreOutcome outcome) { restoreScript_.push_back(std::move(outcome)); }
    // Bought in an earlier run: a restore reports it.
    void SetOwned(const std::string& productId);

    const std::vector<StoreCall>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    // Answers not delivered yet.
    int pendingCount() const { return answers_.pendingCount(); }

    // One frame of the store: delivers the answers whose delay is over, in call order.
    // An exception from a callback is logged and the other answers are still delivered.
    void Step();

private:
    static std::optional<StoreOutcome> Next(std::vector<StoreOutcome>& script);
    void Answer(int delayFrames, std::function<void()> deliver);
    void Record(StoreCall call);

    bool initialized_ = false;
    std::vector<std::string> products_;
    std::vector<std::string> owned_;
    std::vector<StoreOutcome> initializeScript_;
    std::vector<StoreOutcome> purchaseScript_;
    std::vector<StoreOutcome> restoreScript_;
    std::vector<StoreCall> calls_;
    DelayedAnswers answers_;
    int transactions_ = 0;
};

}  // namespace engine
