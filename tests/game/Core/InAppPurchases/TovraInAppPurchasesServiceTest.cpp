// The store adapter over its catalogue: status answers, purchases, restores and prices, the
// remove-ads product, start-up and what it answers before the store is ready.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Adapters/InAppPurchase/TovraInAppPurchasesService.h"
#include "InAppPurchaseTestSupport.h"
#include "engine/Debug.h"
#include "engine/Store.h"

namespace {

using Adapters::InAppPurchase::TovraInAppPurchasesService;
using engine::StoreOutcome;
using iaptest::Item;
using iaptest::StoreWorld;
using Strings = std::vector<std::string>;

constexpr int kConsumable = 0;
constexpr int kNonConsumable = 1;
constexpr int kSubscription = 2;

// Each callback adds one entry to heard_, so comparing the whole list checks which callback ran
// and also that it ran exactly once.
class StoreAdapterTest : public ::testing::Test {
protected:
    void Start(const std::vector<Item>& items) {
        // The old world goes first: it resets the statics the new one sets up.
        service_.reset();
        store_.reset();
        world_.reset();
        world_ = std::make_unique<StoreWorld>(items);
        world_->LoadCatalogs();
        store_ = engine::Store::current();
        // The adapter is created but not initialized, so a test can script the store's start-up or
        // check the answers given before it.
        service_ = std::make_shared<TovraInAppPurchasesService>();
    }
    void Initialize() {
        service_->Initialize([this] { heard_.push_back("complete"); },
                             [this] { heard_.push_back("failed"); });
    }
    void Buy(const std::string& id) {
        // The reason is joined to the word "failed", so one entry shows both the callback and its
        // text.
        service_->RequestPurchase(
            id, [this] { heard_.push_back("complete"); },
            [this](const std::string& reason) { heard_.push_back("failed:" + reason); });
    }
    void Restore() {
        service_->RequestRestoreTransactions([this] { heard_.push_back("complete"); },
                                             [this] { heard_.push_back("failed"); });
    }
    // The exchange leaves the list empty, so each call returns what was heard since the one
    // before.
    Strings Take() { return std::exchange(heard_, {}); }
    bool Status(const std::string& id) { return service_->RequestProductStatus(id); }

    std::unique_ptr<StoreWorld> world_;
    std::shared_ptr<engine::Store> store_;
    std::shared_ptr<TovraInAppPurchasesService> service_;
    Strings heard_;
};

TEST_F(StoreAdapterTest, ANonConsumableIsOwnedOnceBoughtUnderItsExactId) {
    Start({{"com.game.noads", kNonConsumable}});
    Initialize();
    EXPECT_EQ(Take(), Strings{"complete"});
    EXPECT_FALSE(Status("com.game.noads"));
    Buy("com.game.noads");
    EXPECT_EQ(Take(), Strings{"complete"});
    EXPECT_TRUE(Status("com.game.noads"));
    // Ids are compared with case, so the same letters in capitals are a different product.
    EXPECT_FALSE(Status("COM.GAME.NOADS"));
    // The mark sits on the item in the configuration and not in the adapter, which is why tests
    // can read it there.
    EXPECT_TRUE(world_->config().ProductCatalogItems()[0].Purchased());
}

TEST_F(StoreAdapterTest, OnlyBoughtNonConsumablesAnswerOwned) {
    Start({{"gold", kConsumable},
           {"vip", kSubscription},
           {"twin", kConsumable},
           {"twin", kNonConsumable}});
    Initialize();
    Buy("gold");
    Buy("vip");
    Buy("twin");
    // One entry is from the start-up and three are from the purchases.
    EXPECT_EQ(Take(), (Strings{"complete", "complete", "complete", "complete"}));
    const auto& items = world_->config().ProductCatalogItems();
    for (const auto& item : items)
        EXPECT_TRUE(item.Purchased()) << item.ID();
    // All items carry the purchased mark, yet the answer depends on the type too. For "twin" it is
    // true because the second item of that id is a non-consumable, although the first is not.
    EXPECT_FALSE(Status("gold"));
    EXPECT_FALSE(Status("vip"));
    EXPECT_TRUE(Status("twin"));  // one purchase marked both items of that id
}

TEST_F(StoreAdapterTest, BuyingAnIdOutsideTheCatalogueFailsOnceWithItsName) {
    Start({{"gold", kConsumable}});
    Initialize();
    Take();
    Buy("silver");
    EXPECT_EQ(Take(), Strings{"failed:TovraInAppPurchasesService.RequestPurchase Product id = "
                              "silver not exists!"});
    EXPECT_FALSE(world_->config().ProductCatalogItems()[0].Purchased());
    // Refused here: the platform store is not asked.
    EXPECT_EQ(store_->calls().size(), 1u);
}

TEST_F(StoreAdapterTest, APurchaseTheStoreRefusesOrMisreportsMarksNothing) {
    Start({{"noads", kNonConsumable}, {"gold", kConsumable}});
    Initialize();
    Take();
    store_->ScriptPurchase(StoreOutcome::Fail("Payment declined"));
    // This outcome succeeds, but its receipt names another product. The adapter has to compare the
    // two ids before it marks anything.
    StoreOutcome forged = StoreOutcome::Succeed();
    forged.receiptProductId = "gold";
    store_->ScriptPurchase(forged);
    // Scripted outcomes are used in order: the first purchase gets the refusal and the second the
    // wrong receipt.
    Buy("noads");
    Buy("noads");
    EXPECT_EQ(Take(), (Strings{"failed:Payment declined",
                               "failed:TovraInAppPurchasesService.RequestPurchase Receipt for "
                               "product id = gold does not match product id = noads!"}));
    // Neither the product asked for nor the one named in the receipt may be marked.
    for (const auto& item : world_->config().ProductCatalogItems())
        EXPECT_FALSE(item.Purchased()) << item.ID();
}

TEST_F(StoreAdapterTest, APurchaseAnsweredLaterMarksWhenTheAnswerComes) {
    Start({{"noads", kNonConsumable}});
    Initialize();
    Take();
    store_->ScriptPurchase(StoreOutcome::Succeed(1));
    Buy("noads");
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(Status("noads"));
    // The scripted delay is one frame, so this single pass brings the answer.
    world_->world().Pass();
    EXPECT_EQ(Take(), Strings{"complete"});
    EXPECT_TRUE(Status("noads"));
}

TEST_F(StoreAdapterTest, EveryPriceIsZero) {
    Start({{"gold", kConsumable}});
    // No start-up is needed, and an id outside the catalogue gets the same answer as a known one.
    EXPECT_EQ(service_->RequestProductPrice("gold"), "0");
    EXPECT_EQ(service_->RequestProductPrice("nothing"), "0");
}

TEST_F(StoreAdapterTest, TheRemoveAdsProductIsTheFirstMarkedItem) {
    struct Case {
        std::vector<Item> items;
        std::string expected;
    };
    // In the first case two items are marked and the one listed earlier wins. The others have no
    // marked item at all, one with products and one with an empty catalogue.
    const std::vector<Case> cases{
        {{{"gold", kConsumable}, {"noads", kNonConsumable, true}, {"noads2", kNonConsumable, true}},
         "noads"},
        {{{"gold", kConsumable}, {"vip", kSubscription}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        Start(c.items);
        EXPECT_EQ(world_->config().GetRemoveAdsProductId(), c.expected);
    }
}

TEST_F(StoreAdapterTest, AnEmptyCatalogueFailsToStartWithoutAskingTheStore) {
    Start({});
    Initialize();
    EXPECT_EQ(Take(), Strings{"failed"});
    EXPECT_TRUE(store_->calls().empty());
    EXPECT_TRUE(world_->config().IsEmpty());
}

TEST_F(StoreAdapterTest, AStoreThatCannotStartLeavesTheAdapterUnready) {
    Start({{"noads", kNonConsumable}});
    // The script goes between the two steps: Start creates the store, and Initialize uses up the
    // outcome.
    store_->ScriptInitialize(StoreOutcome::Fail("offline"));
    Initialize();
    EXPECT_EQ(Take(), Strings{"failed"});
    Buy("noads");
    EXPECT_EQ(Take(), Strings{"failed:TovraInAppPurchasesService.RequestPurchase Store is not "
                              "initialized! Product id = noads"});
    // An adapter that is not ready answers false to a status query, where a purchase gets a
    // failure with a reason.
    EXPECT_FALSE(Status("noads"));
}

TEST_F(StoreAdapterTest, ARestoreMarksWhatTheStoreOwnsExceptConsumables) {
    Start({{"noads", kNonConsumable},
           {"vip", kSubscription},
           {"gold", kConsumable},
           {"extra", kNonConsumable}});
    Initialize();
    Take();
    // This changes the store's side only. The items in the configuration stay unmarked until the
    // restore carries the ownership over.
    store_->SetOwned("noads");
    store_->SetOwned("vip");
    store_->SetOwned("gold");
    Restore();
    EXPECT_EQ(Take(), Strings{"complete"});
    Strings marked;
    for (const auto& item : world_->config().ProductCatalogItems()) {
        if (item.Purchased())
            marked.push_back(item.ID());
    }
    // "gold" is owned by the store but is a consumable, and "extra" was never owned, so two of the
    // four are marked.
    EXPECT_EQ(marked, (Strings{"noads", "vip"}));
    EXPECT_TRUE(Status("noads"));
    EXPECT_FALSE(Status("extra"));

    store_->ScriptRestore(StoreOutcome::Fail("no account"));
    Restore();
    EXPECT_EQ(Take(), Strings{"failed"});
}

TEST_F(StoreAdapterTest, TheStoreHoldsWhatWasBoughtOrRestoredExceptConsumables) {
    Start({{"noads", kNonConsumable},
           {"vip", kSubscription},
           {"month", kSubscription},
           {"gold", kConsumable},
           {"gems", kConsumable},
           {"extra", kNonConsumable}});
    const Strings ids{"noads", "vip", "month", "gold", "gems", "extra"};
    for (const std::string& id : ids)
        EXPECT_FALSE(service_->RequestProductHeld(id)) << id;  // no catalogue yet
    Initialize();
    // The purchases and the restore cover different ids, so the result shows that both ways lead
    // to a held product.
    Buy("month");
    Buy("gems");
    store_->SetOwned("noads");  // bought in an earlier run
    store_->SetOwned("vip");
    store_->SetOwned("gold");
    Restore();
    // One entry each for the start-up, the two purchases and the restore.
    EXPECT_EQ(Take(), (Strings{"complete", "complete", "complete", "complete"}));
    Strings held;
    Strings owned;
    for (const std::string& id : ids) {
        if (service_->RequestProductHeld(id))
            held.push_back(id);
        if (Status(id))
            owned.push_back(id);
    }
    // "month" was bought here, while "noads" and "vip" came with the restore. "gold" and "gems"
    // drop out as consumables, and "extra" was neither bought nor owned.
    EXPECT_EQ(held, (Strings{"noads", "vip", "month"}));
    EXPECT_EQ(owned, Strings{"noads"});  // the status query still owns no subscription
    EXPECT_FALSE(service_->RequestProductHeld("VIP"));
}

TEST_F(StoreAdapterTest, AnswersAfterTheAdapterIsGoneAreDropped) {
    Start({{"noads", kNonConsumable}});
    Initialize();
    Take();
    store_->ScriptPurchase(StoreOutcome::Succeed(1));
    Buy("noads");
    // The adapter goes while the answer is still waiting. The answer must then neither call the
    // callbacks nor mark the item, which lives on in the configuration.
    service_.reset();
    world_->world().Pass();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(world_->config().ProductCatalogItems()[0].Purchased());
}

TEST(StoreAdapterSetUpTest, AMissingConfigurationFailsWithTheCatalogsError) {
    StoreWorld world({}, StoreWorld::Config::Missing);
    world.LoadCatalogs();
    // Creating the adapter works without a configuration; the lookup in Initialize is what throws.
    // Null callbacks will do, because the failure comes as an exception and not through them.
    TovraInAppPurchasesService service;
    EXPECT_EQ(iaptest::Failure([&] { service.Initialize(nullptr, nullptr); }),
              "Requested config with type   Adapters.InAppPurchase.TovraInAppPurchasesConfig   "
              "does not exists in any configs catalogs!");
}

TEST_F(StoreAdapterTest, AnItemWithAnEmptyIdIsAcceptedWithAWarning) {
    // The capture has to exist before Start, because the warning is logged while the world is
    // being set up.
    engine::LogCapture log;
    Start({{"noads", kNonConsumable}, {"", kNonConsumable, true}});
    const auto warnings = log.messages(engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Configs/Store"), std::string::npos) << warnings[0];
    // The index counts from 0, so [1] is the second item in the list.
    EXPECT_NE(warnings[0].find("productCatalogItems[1].id' is empty"), std::string::npos)
        << warnings[0];
    EXPECT_TRUE(log.messages(engine::LogType::Error).empty());

    EXPECT_EQ(world_->config().GetRemoveAdsProductId(), "");
    Initialize();
    EXPECT_EQ(Take(), Strings{"complete"});
    // The item is still offered to the store and does not keep the valid one from being bought.
    EXPECT_EQ(store_->products(), (Strings{"noads", ""}));
    Buy("noads");
    EXPECT_EQ(Take(), Strings{"complete"});
    EXPECT_TRUE(Status("noads"));
}

TEST_F(StoreAdapterTest, AnItemOfUnknownTypeIsSkippedWithOneErrorAndTheOthersGoOn) {
    engine::LogCapture log;
    Start({{"noads", kNonConsumable}, {"gold", 7, true}, {"skin", kNonConsumable}});
    const auto errors = log.messages(engine::LogType::Error);
    // The error names the asset, the item's position and the value found, so a broken entry can be
    // located from the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Configs/Store"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("productCatalogItems[1].type' must be 0 (Consumable), 1 "
                             "(NonConsumable) or 2 (Subscription), found 7"),
              std::string::npos)
        << errors[0];

    // Its remove-ads mark does not count, it is not offered and cannot be bought.
    EXPECT_EQ(world_->config().GetRemoveAdsProductId(), "");
    Initialize();
    EXPECT_EQ(Take(), Strings{"complete"});
    // The remaining items keep their order.
    EXPECT_EQ(store_->products(), (Strings{"noads", "skin"}));
    Buy("gold");
    Buy("skin");
    EXPECT_EQ(Take(),
              (Strings{"failed:TovraInAppPurchasesService.RequestPurchase Product id = gold not "
                       "exists!",
                       "complete"}));
    EXPECT_TRUE(Status("skin"));
    // The skipped item still has its place in the configuration's list, so the positions of the
    // others do not shift.
    EXPECT_FALSE(world_->config().ProductCatalogItems()[1].Purchased());
}

TEST_F(StoreAdapterTest, ACatalogueOfOnlyUnknownTypesFailsToStart) {
    // Both items are skipped, which leaves nothing to offer, so the start-up ends as it does for
    // an empty catalogue, without a call to the store.
    Start({{"gold", 7}, {"gem", -1}});
    Initialize();
    EXPECT_EQ(Take(), Strings{"failed"});
    EXPECT_TRUE(store_->calls().empty());
}

}  // namespace
