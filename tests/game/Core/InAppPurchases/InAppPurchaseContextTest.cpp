// The InAppPurchase context as the purchase flow uses it: its component table, the unique
// service, events that reach nobody and requests without a cleanup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/InAppPurchases/IInAppPurchasesService.h"
#include "Core/InAppPurchases/InAppPurchaseSystems.h"
#include "InAppPurchaseTestSupport.h"
#include "ecs/Exceptions.h"

namespace {

using iaptest::StoreWorld;

// Hears the product status events of the entities it is registered on.
struct StatusListener : IProductStatusListener {
    void OnProductStatus(InAppPurchaseEntity&, bool value) override { heard.push_back(value); }
    std::vector<bool> heard;
};

// Indices count from 0, so 10 is the last of eleven. The spot checks at 0, 7 and 10 notice a
// component inserted or moved between them, and the size check notices a name table that no longer
// fits the total.
TEST(InAppPurchaseContextTest, ComponentTableHasElevenIndicesWithListenersLast) {
    EXPECT_EQ(InAppPurchaseComponentsLookup::TotalComponents, 11);
    const auto& names = InAppPurchaseComponentsLookup::componentNames();
    ASSERT_EQ(names.size(), 11u);
    EXPECT_EQ(names[0], "InAppPurchaseServiceInitialized");
    EXPECT_EQ(names[7], "Service");
    EXPECT_EQ(names[10], "ProductStatusListener");
}

// A null service is enough here, because the refusal depends on an entity already holding the
// component and not on the value inside it.
TEST(InAppPurchaseContextTest, ASecondServiceIsRefusedAndTheFirstHolderStays) {
    StoreWorld world({{"noads", 1}});
    InAppPurchaseContext& iap = world.world().contexts().inAppPurchase();
    InAppPurchaseEntity* first = iap.SetService(nullptr);
    try {
        iap.SetService(nullptr);
        FAIL() << "a second SetService was accepted";
    } catch (const ecs::EntityException& e) {
        EXPECT_EQ(e.message(),
                  "Could not set Service!\nInAppPurchase already has an entity with "
                  "Core.InAppPurchases.ServiceComponent!");
        EXPECT_EQ(e.hint(),
                  "You should check if the context already has a serviceEntity before setting it "
                  "or use context.ReplaceService().");
    }
    // The refused call must leave no trace: the holder is the same entity and no second one was
    // left behind.
    EXPECT_EQ(iap.serviceEntity(), first);
    EXPECT_EQ(iap.GetEntities().size(), 1u);
}

class InAppPurchaseEventsTest : public ::testing::Test {
protected:
    InAppPurchaseEventsTest() {
        world_.LoadCatalogs();
        // The flow raises its disable request on the advertisement service entity, so one has to
        // exist; its value can stay null.
        contexts().advertisement().SetService(nullptr);
        systems_.Add(std::make_unique<Core::InAppPurchases::InAppPurchaseSystems>(
            contexts().advertisement(), contexts().inAppPurchase()));
        systems_.Add(std::make_unique<InAppPurchaseEventSystems>(contexts()));
        systems_.Initialize();
    }
    void Pass() {
        systems_.Execute();
        systems_.Cleanup();
    }
    Contexts& contexts() { return world_.world().contexts(); }

    // Declared before systems_, so it is destroyed after them and its contexts outlive the systems
    // built over them.
    StoreWorld world_{{{"noads", 1, true}, {"skin", 1}}};
    ecs::Systems systems_;
};

TEST_F(InAppPurchaseEventsTest, AStatusChangeReachesOnlyTheListenersOfItsEntity) {
    InAppPurchaseEntity* skin = contexts().inAppPurchase().CreateEntity();
    skin->AddProductId("skin");
    InAppPurchaseEntity* other = contexts().inAppPurchase().CreateEntity();
    other->AddProductId("other");
    StatusListener listener;
    other->AddProductStatusListener(&listener);
    Pass();  // the first pass gives both a status
    // Drops what the first pass sent, so that anything heard from here on comes from the
    // replacements below.
    listener.heard.clear();

    // This entity has no listener component, so its event has nobody to go to. That must neither
    // throw nor spill over to the listener on the other entity.
    skin->ReplaceProductStatus(true);
    EXPECT_NO_THROW(Pass());
    EXPECT_TRUE(listener.heard.empty());
    other->ReplaceProductStatus(true);
    Pass();
    EXPECT_EQ(listener.heard, std::vector<bool>{true});
}

TEST_F(InAppPurchaseEventsTest, RequestsOutliveTheEndOfThePass) {
    InAppPurchaseEntity& service = *contexts().inAppPurchase().serviceEntity();
    InAppPurchaseEntity* product = contexts().inAppPurchase().CreateEntity();
    // Without an id the purchase request is never served; on a product entity the restore
    // request is never served.
    product->requestPurchaseProduct(true);
    product->requestRestoreProducts(true);
    Pass();
    // A second pass shows that the requests also survive the start of the next frame, not just one
    // cleanup.
    Pass();
    EXPECT_TRUE(product->requestPurchaseProduct());
    EXPECT_TRUE(product->requestRestoreProducts());
    EXPECT_TRUE(service.isInAppPurchaseServiceInitialized());
}

}  // namespace
