// The purchase flow over the store adapter: start-up, status queries, purchases, restores and
// the remove-ads product turning into the advertisement flow's disable request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/InAppPurchases/IInAppPurchasesService.h"
#include "Core/InAppPurchases/InAppPurchaseSystems.h"
#include "Dbg.h"
#include "InAppPurchaseTestSupport.h"
#include "engine/Debug.h"
#include "engine/Store.h"

namespace {

using Core::InAppPurchases::InAppPurchaseSystems;
using engine::StoreOutcome;
using iaptest::Item;
using iaptest::StoreWorld;
using Strings = std::vector<std::string>;

constexpr int kConsumable = 0;
constexpr int kNonConsumable = 1;
constexpr int kSubscription = 2;

// The trailing true marks "noads" as the remove-ads product. There is no subscription in this
// list, so tests that need one pass their own catalogue to Start.
const std::vector<Item> kCatalogue{
    {"gold", kConsumable}, {"noads", kNonConsumable, true}, {"skin", kNonConsumable}};

// The logged line has two parts: the flow's "Purchase product fail reason = " and then the reason
// text handed over by the adapter.
std::string NotInCatalogue(const std::string& id) {
    return "Purchase product fail reason = TovraInAppPurchasesService.RequestPurchase Product "
           "id = " +
           id + " not exists!";
}

class InAppPurchaseFlowTest : public ::testing::Test {
protected:
    // Builds the group over the shared contexts, as the root group does, with the advertisement
    // flow's service entity standing by.
    void Build(const std::vector<Item>& catalogue = kCatalogue) {
        // The new world is built before the assignment destroys an old one, so a test that calls
        // this twice must reset world_ itself first.
        world_ = std::make_unique<StoreWorld>(catalogue);
        world_->LoadCatalogs();
        // The store belongs to the world just built, so it is fetched again on each build. Having
        // it before Initialize lets a test script how the start-up ends.
        store_ = engine::Store::current();
        contexts().advertisement().SetService(nullptr);
        systems_ = std::make_unique<InAppPurchaseSystems>(contexts().advertisement(),
                                                          contexts().inAppPurchase());
    }
    // Tests that need to script the store or add products before start-up call Build and then
    // Initialize themselves.
    void Start(const std::vector<Item>& catalogue = kCatalogue) {
        Build(catalogue);
        systems_->Initialize();
    }
    // One frame: the store's answers due by now arrive between passes, then the pass runs.
    void Pass() {
        // The world goes first so that an answer due in this frame is already there when Execute
        // runs. With the order reversed, its effects would show one pass later than the tests
        // expect.
        world_->world().Pass();
        systems_->Execute();
        systems_->Cleanup();
    }
    InAppPurchaseEntity* Product(const std::string& id) {
        InAppPurchaseEntity* product = iap().CreateEntity();
        product->AddProductId(id);
        return product;
    }
    // Started, with a purchase of `id` asked in the last pass that the store answers
    // `delayFrames` frames later.
    InAppPurchaseEntity* PendingPurchase(const std::string& id, int delayFrames) {
        // The first pass gives the product its status. The outcome has to be scripted before the
        // second one, because that is the pass whose Execute asks the store. The delay therefore
        // counts from the end of this helper: with 1, the answer arrives in the caller's next
        // pass.
        Start();
        InAppPurchaseEntity* product = Product(id);
        Pass();
        store_->ScriptPurchase(StoreOutcome::Succeed(delayFrames));
        product->requestPurchaseProduct(true);
        Pass();
        return product;
    }
    // The Dbg lines logged since the last call, without their colour markup.
    Strings Logged() {
        Strings lines;
        for (const std::string& message : log_.messages()) {
            // The text lies between the first '>' and the last closing tag. With '>' at 10 and the
            // closing tag at 15, it is the 4 characters from 11 on. A message without both marks
            // is kept whole.
            const std::size_t open = message.find('>');
            const std::size_t close = message.rfind("</color>");
            lines.push_back(open != std::string::npos && close != std::string::npos
                                ? message.substr(open + 1, close - open - 1)
                                : message);
        }
        // Clearing makes each call report new lines only, so a test can also call this just to
        // discard what came before.
        log_.Clear();
        return lines;
    }

    Contexts& contexts() { return world_->world().contexts(); }
    InAppPurchaseContext& iap() { return contexts().inAppPurchase(); }
    InAppPurchaseEntity& service() { return *iap().serviceEntity(); }
    bool disableRequested() {
        return contexts().advertisement().serviceEntity()->requestDisableAdvertisement();
    }

    // Members are destroyed in reverse order, so the systems go before the store and the world
    // they work on. Tests that rebuild inside a loop reset them in the same sequence.
    std::unique_ptr<StoreWorld> world_;
    std::shared_ptr<engine::Store> store_;
    std::unique_ptr<InAppPurchaseSystems> systems_;
    engine::LogCapture log_;
};

TEST_F(InAppPurchaseFlowTest, BuildingMakesOnlyTheServiceEntityWithTheStoreAdapter) {
    Build();
    const auto entities = iap().GetEntities();
    ASSERT_EQ(entities.size(), 1u);
    // The service component stands alone: neither the initialized flag nor a remove-ads mark may
    // be there before Initialize has run.
    EXPECT_EQ(entities[0]->GetComponentIndices(),
              std::vector<int>{InAppPurchaseComponentsLookup::Service});
    EXPECT_NE(service().service().value, nullptr);
    EXPECT_TRUE(store_->calls().empty());  // the store starts in the initialize step
}

TEST_F(InAppPurchaseFlowTest, WithoutTheStoreConfigurationTheGroupIsNotBuilt) {
    world_ = std::make_unique<StoreWorld>(kCatalogue, StoreWorld::Config::Missing);
    world_->LoadCatalogs();
    // The lookup of the configuration already happens while the group is being built, so the
    // constructor is what throws and Initialize is never reached.
    EXPECT_EQ(iaptest::Failure([&] {
                  InAppPurchaseSystems systems(contexts().advertisement(),
                                               contexts().inAppPurchase());
              }),
              "Requested config with type   Adapters.InAppPurchase.TovraInAppPurchasesConfig   "
              "does not exists in any configs catalogs!");
    // The failed build must not leave a service entity behind.
    EXPECT_TRUE(iap().GetEntities().empty());
}

TEST_F(InAppPurchaseFlowTest, TheFirstPassAsksTheStatusOfEveryProduct) {
    Build();
    InAppPurchaseEntity* gold = Product("gold");
    InAppPurchaseEntity* noads = Product("noads");
    systems_->Initialize();
    EXPECT_TRUE(service().isInAppPurchaseServiceInitialized());
    // Initialize marks the service as ready but leaves the products alone; their status comes from
    // the pass that follows.
    EXPECT_FALSE(gold->hasProductStatus());
    Pass();
    // Presence is asserted before the values are read, since a missing status and a false one mean
    // different things here.
    ASSERT_TRUE(gold->hasProductStatus());
    ASSERT_TRUE(noads->hasProductStatus());
    EXPECT_FALSE(gold->productStatus().value);
    EXPECT_FALSE(noads->productStatus().value);
    EXPECT_FALSE(service().isRemoveAds());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(InAppPurchaseFlowTest, AStoreThatFailsToStartIsSilentAndRestoresWait) {
    // Start-up fails in two ways: an empty catalogue, and a store that reports a failure. The flow
    // must behave the same in both.
    for (const bool emptyCatalogue : {true, false}) {
        // Everything from the previous round goes before Build, systems first and world last, so
        // that two worlds never overlap.
        systems_.reset();
        store_.reset();
        world_.reset();
        Build(emptyCatalogue ? std::vector<Item>{} : kCatalogue);
        if (!emptyCatalogue)
            store_->ScriptInitialize(StoreOutcome::Fail("offline"));
        InAppPurchaseEntity* gold = Product("gold");
        systems_->Initialize();
        // Unlike a purchase, which is refused and cleared when the store is not ready, a restore
        // request stays on the service entity.
        service().requestRestoreProducts(true);
        Pass();
        EXPECT_FALSE(service().isInAppPurchaseServiceInitialized());
        EXPECT_FALSE(gold->hasProductStatus());
        EXPECT_TRUE(service().requestRestoreProducts());
        EXPECT_TRUE(Logged().empty());
    }
}

TEST_F(InAppPurchaseFlowTest, APurchaseIsServedAndClearedInTheSamePass) {
    struct Case {
        const char* id;
        bool scriptDecline;
        Strings logged;
        bool owned;
    };
    // The cases cover a lasting product, a consumable, an id outside the catalogue and a declined
    // payment. None of them is the remove-ads product, so the advertisement side must stay
    // untouched in each.
    const std::vector<Case> cases{
        {"skin", false, {"Purchase product complete!"}, true},
        {"gold", false, {"Purchase product complete!"}, true},  // bought, though never owned
        {"pearl", false, {NotInCatalogue("pearl")}, false},
        {"skin", true, {"Purchase product fail reason = Payment declined"}, false},
    };
    for (const Case& c : cases) {
        systems_.reset();
        store_.reset();
        world_.reset();
        Start();
        InAppPurchaseEntity* product = Product(c.id);
        // This pass gives the product its status, so that reading the earlier value below is
        // valid. The call to Logged then discards start-up lines.
        Pass();
        Logged();
        const bool before = product->productStatus().value;
        if (c.scriptDecline)
            store_->ScriptPurchase(StoreOutcome::Fail("Payment declined"));
        product->requestPurchaseProduct(true);
        Pass();
        EXPECT_EQ(Logged(), c.logged) << c.id;
        EXPECT_FALSE(product->requestPurchaseProduct()) << c.id;
        // A failed purchase must leave the status as it was, so the expected value falls back to
        // the one read before the request.
        EXPECT_EQ(product->productStatus().value, c.owned ? true : before) << c.id;
        EXPECT_FALSE(service().isRemoveAds()) << c.id;
        EXPECT_FALSE(disableRequested()) << c.id;
    }
}

TEST_F(InAppPurchaseFlowTest, BuyingTheRemoveAdsProductDisablesAdsInTheSamePass) {
    Start();
    InAppPurchaseEntity* noads = Product("noads");
    Pass();
    noads->requestPurchaseProduct(true);
    Pass();
    // The order matters: the purchase completes first and sets the status, and the changed status
    // then leads to the remove-ads line within the same pass.
    EXPECT_EQ(Logged(), (Strings{"Purchase product complete!", "Remove Ads Product = true"}));
    EXPECT_TRUE(noads->productStatus().value);
    EXPECT_TRUE(service().isRemoveAds());
    // Raised for the advertisement flow, which runs after this group in the same pass.
    EXPECT_TRUE(disableRequested());
    // The adapter's own answer has to agree with the status on the entity.
    EXPECT_TRUE(iap().serviceEntity()->service().value->RequestProductStatus("noads"));
}

TEST_F(InAppPurchaseFlowTest, AnAnswerThatComesLaterIsHandledInThePassAfterIt) {
    // With a delay of 2, the first pass below brings nothing. In the second the answer arrives
    // before Execute, so the status, the cleared request and the remove-ads mark all appear in
    // that pass.
    InAppPurchaseEntity* noads = PendingPurchase("noads", 2);
    EXPECT_TRUE(noads->requestPurchaseProduct());  // waits for the store
    EXPECT_FALSE(noads->productStatus().value);
    Pass();
    EXPECT_TRUE(Logged().empty());
    Pass();
    EXPECT_EQ(Logged(), (Strings{"Purchase product complete!", "Remove Ads Product = true"}));
    EXPECT_FALSE(noads->requestPurchaseProduct());
    EXPECT_TRUE(service().isRemoveAds());
    // One call is the start-up and the other the purchase. The request stayed on the entity during
    // the wait, yet the later passes did not send it again.
    EXPECT_EQ(store_->calls().size(), 2u);  // asked once
}

TEST_F(InAppPurchaseFlowTest, AnAnswerForAProductEntityThatIsGoneChangesNothing) {
    InAppPurchaseEntity* noads = PendingPurchase("noads", 1);
    // The product goes while the store's answer is still one frame away, so the completion has no
    // entity left to write to.
    noads->Destroy();
    InAppPurchaseEntity* other = Product("skin");  // may take the recycled entity object
    Pass();
    EXPECT_EQ(Logged(), Strings{"Purchase product complete!"});
    // This product was created after the statuses had been asked and gets none from this pass, so
    // a status here would mean that the late answer reached the wrong entity.
    EXPECT_FALSE(other->hasProductStatus());
    EXPECT_FALSE(service().isRemoveAds());
}

TEST_F(InAppPurchaseFlowTest, APurchaseBeforeTheStoreIsReadyIsRefusedAndCleared) {
    // Initialize is left out on purpose, so the adapter has to refuse the request itself.
    Build();
    InAppPurchaseEntity* skin = Product("skin");
    skin->requestPurchaseProduct(true);
    Pass();
    EXPECT_EQ(Logged(), Strings{"Purchase product fail reason = TovraInAppPurchasesService."
                                "RequestPurchase Store is not initialized! Product id = skin"});
    // The refused request is not kept for later; buying once the store is ready takes a new
    // request.
    EXPECT_FALSE(skin->requestPurchaseProduct());
    EXPECT_FALSE(skin->hasProductStatus());
}

TEST_F(InAppPurchaseFlowTest, ARestoreGivesEachProductTheStatusTheStoreOwns) {
    Start();
    InAppPurchaseEntity* gold = Product("gold");
    InAppPurchaseEntity* noads = Product("noads");
    InAppPurchaseEntity* skin = Product("skin");
    Pass();
    // Ownership is set after the first pass, so every status is still false when the restore
    // begins and a true one can only come from the restore.
    store_->SetOwned("noads");  // bought in an earlier run
    store_->SetOwned("gold");
    service().requestRestoreProducts(true);
    Pass();
    EXPECT_EQ(Logged(), (Strings{"RestoreTransactions Complete", "Remove Ads Product = true"}));
    EXPECT_FALSE(gold->productStatus().value);  // used up, not restorable
    EXPECT_TRUE(noads->productStatus().value);
    EXPECT_FALSE(skin->productStatus().value);  // never bought
    EXPECT_FALSE(service().requestRestoreProducts());
    EXPECT_TRUE(service().isRemoveAds());
    EXPECT_TRUE(disableRequested());
}

TEST_F(InAppPurchaseFlowTest, ARestoreNeverTakesAwayWhatWasBoughtInThisRun) {
    Start({{"vip", kSubscription}, {"skin", kNonConsumable}, {"noads", kNonConsumable}});
    InAppPurchaseEntity* vip = Product("vip");
    InAppPurchaseEntity* skin = Product("skin");
    InAppPurchaseEntity* noads = Product("noads");
    Pass();
    vip->requestPurchaseProduct(true);  // the store's status query never owns a subscription
    skin->requestPurchaseProduct(true);
    Pass();
    ASSERT_TRUE(vip->productStatus().value);
    // In this catalogue "noads" carries no remove-ads mark. It is there to show that the restore
    // really ran and granted something.
    store_->SetOwned("noads");
    service().requestRestoreProducts(true);
    Pass();
    // The restore may raise a status to true but must not lower one. The status query answers
    // false for a subscription, so copying that answer would take "vip" away again.
    EXPECT_TRUE(vip->productStatus().value);
    EXPECT_TRUE(skin->productStatus().value);
    EXPECT_TRUE(noads->productStatus().value);  // granted from the store
}

TEST_F(InAppPurchaseFlowTest, ARestoreGivesBackASubscriptionTheStoreHolds) {
    Start({{"vip", kSubscription},
           {"month", kSubscription},
           {"gold", kConsumable},
           {"gems", kConsumable}});
    InAppPurchaseEntity* vip = Product("vip");
    InAppPurchaseEntity* month = Product("month");
    InAppPurchaseEntity* gold = Product("gold");
    InAppPurchaseEntity* gems = Product("gems");
    Pass();
    gold->requestPurchaseProduct(true);
    Pass();
    // Ownership is set on both kinds: "vip" must come back, while "gems" must not, because a
    // consumable is not restorable.
    store_->SetOwned("vip");  // subscribed in an earlier run
    store_->SetOwned("gems");
    // Drops the line of the "gold" purchase, so that the check below sees the restore alone.
    Logged();
    service().requestRestoreProducts(true);
    Pass();
    EXPECT_EQ(Logged(), Strings{"RestoreTransactions Complete"});
    EXPECT_TRUE(vip->productStatus().value);
    EXPECT_FALSE(month->productStatus().value);  // never bought
    EXPECT_TRUE(gold->productStatus().value);    // a consumable stays as it was
    EXPECT_FALSE(gems->productStatus().value);
    // The status query still says no for the subscription that was just restored, so the restore
    // cannot rest on that query alone.
    EXPECT_FALSE(service().service().value->RequestProductStatus("vip"));
}

TEST_F(InAppPurchaseFlowTest, AStoreAnswerAfterTheContextsAreGoneIsDropped) {
    PendingPurchase("noads", 1);
    Logged();
    // The systems and the store adapter stay; the entities are gone.
    const auto adapter = service().service().value;
    Contexts::sharedInstance(nullptr);
    // Only the world advances here. The fixture's Pass would also run the systems, whose contexts
    // have been dropped.
    world_->world().Pass();
    // Nothing pending proves that the answer was delivered, so the empty log means it was dropped
    // and not that it is still waiting.
    EXPECT_EQ(store_->pendingCount(), 0);
    EXPECT_TRUE(Logged().empty());
}

TEST_F(InAppPurchaseFlowTest, AFailedRestoreIsLoggedAndCleared) {
    Start();
    InAppPurchaseEntity* noads = Product("noads");
    Pass();
    store_->SetOwned("noads");
    store_->ScriptRestore(StoreOutcome::Fail("no account"));
    service().requestRestoreProducts(true);
    Pass();
    EXPECT_EQ(Logged(), Strings{"RestoreTransactions Failed"});
    EXPECT_FALSE(service().requestRestoreProducts());
    // The store does own the product, but a failed restore must not grant it.
    EXPECT_FALSE(noads->productStatus().value);
}

TEST_F(InAppPurchaseFlowTest, ARestoreRequestOnAProductEntityStaysAndDoesNothing) {
    Start();
    InAppPurchaseEntity* skin = Product("skin");
    Pass();
    // Removes the start-up call from the record, so that an empty list later means the store was
    // not asked again.
    store_->ClearCalls();
    skin->requestRestoreProducts(true);
    Pass();
    Pass();
    EXPECT_TRUE(skin->requestRestoreProducts());
    EXPECT_TRUE(store_->calls().empty());
    EXPECT_TRUE(Logged().empty());
}

TEST_F(InAppPurchaseFlowTest, WithoutARemoveAdsProductOnlyAnEmptyIdCounts) {
    Start({{"gold", kConsumable}, {"skin", kNonConsumable}});
    InAppPurchaseEntity* skin = Product("skin");
    Pass();
    // The status is set directly, without a purchase, so no purchase line appears in the log.
    skin->ReplaceProductStatus(true);
    Pass();
    EXPECT_FALSE(service().isRemoveAds());
    InAppPurchaseEntity* unnamed = Product("");
    unnamed->ReplaceProductStatus(true);
    Pass();
    EXPECT_EQ(Logged(), Strings{"Remove Ads Product = true"});
    EXPECT_TRUE(service().isRemoveAds());
}

TEST_F(InAppPurchaseFlowTest, AFalseStatusOfTheRemoveAdsProductKeepsTheAds) {
    Start();
    InAppPurchaseEntity* noads = Product("noads");
    Pass();
    // The status was already false after the first pass. Writing it again shows that the value
    // decides, and not the mere fact of a replacement.
    noads->ReplaceProductStatus(false);
    Pass();
    EXPECT_FALSE(service().isRemoveAds());
    EXPECT_FALSE(disableRequested());
}

}  // namespace

namespace {

// The store configuration as the game ships it: held by the adapters' catalog under its base.
TEST(InAppPurchaseAdaptersCatalogTest, TheFlowFindsTheStoreConfigurationInTheAdaptersCatalog) {
    coretest::World world(coretest::World::Assets::Own);
    // The file is written with its extension, while the catalog refers to it without one.
    world.WriteAsset("Configs/TovraInAppPurchasesConfig.json",
                     iaptest::ConfigAsset({{"noads", kNonConsumable, true}}));
    world.WriteAsset("Configs/AdaptersConfigsCatalog.json",
                     R"({"type":"Adapters.AdaptersConfigsCatalog","fields":{)"
                     R"("inAppPurchasesConfig":{"asset":"Configs/TovraInAppPurchasesConfig"}}})");
    // Both assets must be written before this call, and it must come before the systems are built,
    // because their constructor looks the configuration up.
    Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
    Contexts& contexts = world.contexts();
    contexts.advertisement().SetService(nullptr);
    InAppPurchaseSystems systems(contexts.advertisement(), contexts.inAppPurchase());
    systems.Initialize();
    InAppPurchaseEntity* noads = contexts.inAppPurchase().CreateEntity();
    noads->AddProductId("noads");
    noads->requestPurchaseProduct(true);
    // A single Execute has to serve the purchase, set the status and raise the disable request. No
    // earlier pass has given the product a status.
    systems.Execute();
    EXPECT_TRUE(contexts.inAppPurchase().serviceEntity()->isRemoveAds());
    EXPECT_TRUE(contexts.advertisement().serviceEntity()->requestDisableAdvertisement());
}

}  // namespace
