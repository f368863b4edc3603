// The headless store: its unscripted answers, scripted outcomes, answers delayed by frames and
// the record of calls.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/Store.h"

namespace {

using engine::Store;
using engine::StoreCall;
using engine::StoreOutcome;
using engine::StoreReceipt;
using Strings = std::vector<std::string>;

// What the store answered, in order: "ready", "failed:<reason>", "bought:<product>",
// "restored:<a,b>".
class StoreTest : public ::testing::Test {
protected:
    // The store comes from the current engine, so engine_ must stay declared before store_:
    // members are built in that order and destroyed in reverse.
    StoreTest() : store_(Store::current()) {}

    void Initialize(Strings products = {"gold", "noads"}) {
        store_->Initialize(
            std::move(products), [this] { heard_.push_back("ready"); }, Failed());
    }
    void Purchase(const std::string& product) {
        store_->Purchase(
            product,
            [this](const StoreReceipt& receipt) {
                heard_.push_back("bought:" + receipt.productId);
            },
            Failed());
    }
    void Restore() {
        store_->RestoreTransactions(
            [this](const Strings& restored) {
                // An id after the first gets a comma in front, so gold and noads become
                // "gold,noads", and an empty list gives "restored:".
                std::string joined;
                for (const std::string& id : restored)
                    joined += (joined.empty() ? "" : ",") + id;
                heard_.push_back("restored:" + joined);
            },
            Failed());
    }
    Store::Failed Failed() {
        return [this](const std::string& reason) { heard_.push_back("failed:" + reason); };
    }
    // Empties heard_ as it returns it, so an expectation sees just the answers since the previous
    // Take.
    Strings Take() { return std::exchange(heard_, {}); }

    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::RecordingOptionsIn(dir_)};
    std::shared_ptr<Store> store_;
    Strings heard_;
};

// No frame runs in this test, so an answer counts only if it arrived before its call returned.
TEST_F(StoreTest, UnscriptedAnswersComeInsideTheCall) {
    Purchase("gold");
    Restore();
    EXPECT_EQ(Take(),
              (Strings{"failed:Store is not initialized", "failed:Store is not initialized"}));

    Initialize();
    EXPECT_EQ(Take(), Strings{"ready"});
    EXPECT_TRUE(store_->isInitialized());
    EXPECT_EQ(store_->products(), (Strings{"gold", "noads"}));

    Purchase("noads");
    Purchase("silver");
    Restore();
    // The refused "silver" leaves no trace in the owned products, so the restore reports noads
    // alone.
    EXPECT_EQ(Take(), (Strings{"bought:noads", "failed:Unknown product silver", "restored:noads"}));
    EXPECT_EQ(store_->owned(), Strings{"noads"});
}

// Each kind of call uses up its own scripts in the order they were added, then falls back to the
// default answer.
TEST_F(StoreTest, ScriptedOutcomesAnswerTheNextCallsOfTheirKindInOrder) {
    store_->ScriptInitialize(StoreOutcome::Fail("offline"));
    Initialize();
    EXPECT_EQ(Take(), Strings{"failed:offline"});
    // A failed initialization leaves the store uninitialized, so the next attempt starts afresh.
    EXPECT_FALSE(store_->isInitialized());
    Initialize();  // the script is used up: the default answer
    EXPECT_EQ(Take(), Strings{"ready"});

    store_->ScriptPurchase(StoreOutcome::Fail("cancelled"));
    StoreOutcome forged = StoreOutcome::Succeed();
    // The receipt may name another product than the one asked for: buying noads answers
    // "bought:gold".
    forged.receiptProductId = "gold";
    store_->ScriptPurchase(forged);
    Purchase("noads");
    Purchase("noads");
    Purchase("noads");
    EXPECT_EQ(Take(), (Strings{"failed:cancelled", "bought:gold", "bought:noads"}));

    store_->SetOwned("legacy");
    store_->ScriptRestore(StoreOutcome::Fail("no account"));
    Restore();
    Restore();
    // Gold is owned because of the forged receipt, noads because of the third purchase, and legacy
    // because of SetOwned; they are restored in that order.
    EXPECT_EQ(Take(), (Strings{"failed:no account", "restored:gold,noads,legacy"}));
}

TEST_F(StoreTest, DelayedAnswersArriveAtTheStartOfTheFrameTheirDelayEnds) {
    Initialize();
    // Drops the "ready" from Initialize so that it does not show up in the expectations below.
    Take();
    // Scripts are matched by call order, not by delay: gold takes the two-frame success and noads
    // the one-frame failure, so the later call is answered first.
    store_->ScriptPurchase(StoreOutcome::Succeed(2));
    store_->ScriptPurchase(StoreOutcome::Fail("declined", 1));
    Purchase("gold");
    Purchase("noads");
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(store_->pendingCount(), 2);

    engine_.RunFrame();
    EXPECT_EQ(Take(), Strings{"failed:declined"});
    engine_.RunFrame();
    EXPECT_EQ(Take(), Strings{"bought:gold"});
    EXPECT_EQ(store_->pendingCount(), 0);
    EXPECT_EQ(store_->owned(), Strings{"gold"});
}

TEST_F(StoreTest, AFailingCallbackIsLoggedAndTheOtherAnswersStillArrive) {
    Initialize();
    store_->ScriptPurchase(StoreOutcome::Succeed(1));
    store_->ScriptPurchase(StoreOutcome::Succeed(1));
    // Calls the store directly, since the fixture's helper always installs its own handler and
    // this one has to throw.
    store_->Purchase(
        "gold", [](const StoreReceipt&) { throw std::runtime_error("handler broke"); }, nullptr);
    Purchase("noads");
    // The capture must exist before the frame runs, because the exception is logged while the
    // delayed answers are delivered.
    engine::LogCapture log;
    Take();
    engine_.RunFrame();
    EXPECT_EQ(Take(), Strings{"bought:noads"});
    EXPECT_EQ(log.messages(engine::LogType::Exception), Strings{"handler broke"});
}

TEST_F(StoreTest, MissingCallbacksAreSkipped) {
    store_->Initialize({"gold"}, nullptr, nullptr);
    store_->Purchase("gold", nullptr, nullptr);
    // "lead" is not among the products, so this call takes the failure path with no callback to
    // tell.
    store_->Purchase("lead", nullptr, nullptr);
    store_->RestoreTransactions(nullptr, nullptr);
    EXPECT_EQ(store_->owned(), Strings{"gold"});
}

TEST_F(StoreTest, EveryCallIsRecordedWithItsFrame) {
    Initialize({"gold"});
    engine_.RunFrames(2);
    Purchase("gold");
    Restore();
    // Initialize is called before any frame has run and so carries frame 0; the other two follow
    // two frames and carry 2. The product list is filled for Initialize only, the product id for
    // Purchase only.
    const std::vector<StoreCall> expected{
        {StoreCall::Kind::Initialize, {"gold"}, "", 0},
        {StoreCall::Kind::Purchase, {}, "gold", 2},
        {StoreCall::Kind::Restore, {}, "", 2},
    };
    EXPECT_EQ(store_->calls(), expected);
    store_->ClearCalls();
    EXPECT_TRUE(store_->calls().empty());
}

TEST_F(StoreTest, OneStorePerEngineWhileSomeoneHoldsIt) {
    EXPECT_EQ(Store::current(), store_);
    store_->SetOwned("gold");
    // store_ is the last holder, so the reset ends that store along with its owned gold; the next
    // current() gives a new, empty one.
    store_.reset();
    EXPECT_TRUE(Store::current()->owned().empty());
}

TEST_F(StoreTest, AnAnswerDelayedPastTheStoresLifeIsDropped) {
    Initialize();
    bool heard = false;
    store_->ScriptPurchase(StoreOutcome::Succeed(1));
    store_->Purchase(
        "gold", [&heard](const StoreReceipt&) { heard = true; }, nullptr);
    // The pending answer does not keep the store alive. Two frames then outlast the one-frame
    // delay, so a surviving answer would have set heard.
    store_.reset();
    engine_.RunFrames(2);
    EXPECT_FALSE(heard);
}

}  // namespace
