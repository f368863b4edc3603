// The contexts root, the unique accessors of the contexts and the
// "HashCode" entity indices.
#include <gtest/gtest.h>

#include <memory>
#include <functional>
#include <string>

#include "Generated/Contexts.h"

namespace {

class SharedInstanceTest : public ::testing::Test {
protected:
    // The shared root is static and outlives a test, so it is dropped here to keep entities made
    // in one test out of the next.
    void TearDown() override { Contexts::sharedInstance(nullptr); }
};

TEST_F(SharedInstanceTest, FirstReadBuildsTheRootAndLaterReadsReturnIt) {
    // Drops whatever root earlier code in the process may have left, so that the read below is
    // really the one that builds it.
    Contexts::sharedInstance(nullptr);
    auto first = Contexts::sharedInstance();
    EXPECT_EQ(Contexts::sharedInstance(), first);
    first->game().CreateEntity();

    // Clearing gives up just the shared pointer's own hold. `first` still owns its root, which is
    // why its one entity can be counted after a second root exists.
    Contexts::sharedInstance(nullptr);
    auto second = Contexts::sharedInstance();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->game().count(), 0);
    EXPECT_EQ(first->game().count(), 1) << "holders of the old root keep it";
}

TEST(ContextsTest, CreatesTheNineContextsInNameOrder) {
    Contexts contexts;
    const auto all = contexts.allContexts();
    std::vector<std::string> names;
    for (ecs::Context* c : all) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Advertisement", "Analytic", "Audio", "Game",
                                               "InAppPurchase", "Input", "Level", "State", "Ui"}));
    // The position in the list and the typed accessor lead to the same object: index 3 is Game in
    // the order checked above.
    EXPECT_EQ(all[3], &contexts.game());
    EXPECT_EQ(contexts.game().totalComponents(), 187);
}

TEST(ContextsTest, FreshContextsHandOutCreationIndicesFromZero) {
    Contexts contexts;
    EXPECT_EQ(contexts.game().CreateEntity()->creationIndex(), 0);
    EXPECT_EQ(contexts.game().CreateEntity()->creationIndex(), 1);
    // Counting is per context: two entities in Game do not move the first index in Level away from
    // 0.
    EXPECT_EQ(contexts.level().CreateEntity()->creationIndex(), 0);
    // Reset destroys the entities and restarts the numbering as well, so the next entity gets 0
    // again and not 2.
    contexts.Reset();
    EXPECT_EQ(contexts.game().count(), 0);
    EXPECT_EQ(contexts.game().CreateEntity()->creationIndex(), 0);
}

TEST(ContextsTest, HashCodeIndexFindsGameAndUiEntitiesSeparately) {
    Contexts contexts;
    GameEntity* g = contexts.game().CreateEntity();
    UiEntity* u = contexts.ui().CreateEntity();
    g->AddHashCode(77);
    u->AddHashCode(77);  // the two contexts have separate indices
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(contexts.game(), 77), g);
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(contexts.ui(), 77), u);
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(contexts.game(), 78), nullptr);

    GameEntity* duplicate = contexts.game().CreateEntity();
    // The code is a key: a second entity with 77 in the same context is refused with an exception,
    // whereas the UI entity above may share the number.
    EXPECT_THROW(duplicate->AddHashCode(77), ecs::EntityIndexException);
    // Destroying the refused entity must not take the entry for 77 with it, although that entity
    // was given the same code.
    duplicate->Destroy();
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(contexts.game(), 77), g)
        << "the first holder stays indexed";

    // Destroying the real holder does clear the entry, so a later lookup returns null and not a
    // dead entity.
    g->Destroy();
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(contexts.game(), 77), nullptr);
}

TEST(ContextsTest, HashCodeLookupNeedsTheRootsIndex) {
    // A context made on its own has no HashCode index, because the index is added by the Contexts
    // root; the lookup then throws and does not return null.
    GameContext bare;
    EXPECT_THROW(ContextsExtensions::GetEntityWithHashCode(bare, 1),
                 ecs::ContextDoesNotHaveEntityIndexException);
    Contexts contexts;
    // Constructing the root has already registered the indices, so a second call meets existing
    // names and throws.
    EXPECT_THROW(contexts.InitializeEntityIndices(),
                 ecs::ContextEntityIndexDoesAlreadyExistException);
}

TEST(UniqueAccessorsTest, UniqueFlagSettersCreateAndDestroyTheHolder) {
    Contexts contexts;
    GameContext& game = contexts.game();
    EXPECT_EQ(game.userDataEntity(), nullptr);
    game.isUserData(false);  // nothing to destroy
    game.isUserData(true);
    // Setting the flag again while it has a holder changes nothing; the count stays 1.
    game.isUserData(true);
    EXPECT_EQ(game.count(), 1);
    GameEntity* user = game.userDataEntity();
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(user->isUserData());
    game.isUserData(false);
    EXPECT_EQ(game.userDataEntity(), nullptr);
    // Clearing a unique flag destroys the entity that holds it and does not merely take the flag
    // off.
    EXPECT_FALSE(user->isEnabled());

    game.isStaticCurrentGame(true);
    EXPECT_TRUE(game.currentGameEntity()->isStaticCurrentGame());
}

TEST(UniqueAccessorsTest, TwoHoldersMakeEveryUniqueAccessFail) {
    Contexts contexts;
    GameContext& game = contexts.game();
    // Goes round the unique setter by flagging entities directly, which is how a context can end
    // up with two holders.
    game.CreateEntity()->isStaticCurrentGame(true);
    game.CreateEntity()->isStaticCurrentGame(true);
    EXPECT_THROW(game.currentGameEntity(), ecs::GroupSingleEntityException);
    EXPECT_THROW(game.isStaticCurrentGame(), ecs::GroupSingleEntityException);
    // Even clearing throws, because the setter has to find the single holder first. Neither entity
    // is touched, hence the count of 2.
    EXPECT_THROW(game.isStaticCurrentGame(false), ecs::GroupSingleEntityException);
    EXPECT_EQ(game.count(), 2);
}

TEST(UniqueAccessorsTest, SettingAUniqueDataComponentTwiceNamesItAndHints) {
    Contexts contexts;
    // Each case holds a setter to be called twice and the exact text expected from the second
    // call. The closures capture `contexts` by reference and so must not outlive it.
    struct Case {
        std::function<void()> set;
        std::string message;
        std::string hint;
    };
    const Case cases[] = {
        {[&] { contexts.ui().SetUIRootSchema({}); },
         "Could not set UIRootSchema!\nUi already has an entity with Core.UI.UIRootSchemaComponent!",
         "You should check if the context already has a uIRootSchemaEntity before setting it or "
         "use context.ReplaceUIRootSchema()."},
        {[&] { contexts.advertisement().SetService(nullptr); },
         "Could not set Service!\nAdvertisement already has an entity with "
         "Core.Advertisement.ServiceComponent!",
         "You should check if the context already has a serviceEntity before setting it or use "
         "context.ReplaceService()."},
        {[&] { contexts.inAppPurchase().SetService(nullptr); },
         "Could not set Service!\nInAppPurchase already has an entity with "
         "Core.InAppPurchases.ServiceComponent!",
         "You should check if the context already has a serviceEntity before setting it or use "
         "context.ReplaceService()."},
        {[&] { contexts.analytic().SetTrellikService(nullptr); },
         "Could not set TrellikService!\nAnalytic already has an entity with "
         "Core.Analytics.TrellikServiceComponent!",
         "You should check if the context already has a trellikServiceEntity before setting it or "
         "use context.ReplaceTrellikService()."},
    };
    for (const auto& c : cases) {
        // The first call creates the holder and must succeed. It stands outside the try block, so
        // an exception here ends the test and is not mistaken for the expected one.
        c.set();
        try {
            c.set();
            // Reached only if the second set did not throw. Without it a setter that silently
            // overwrote the value would pass.
            ADD_FAILURE() << "a second set must throw: " << c.message;
        } catch (const ecs::EntityException& e) {
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.hint(), c.hint);
        }
    }
    EXPECT_EQ(contexts.ui().count(), 1) << "the first holder is left as it was";

    UiEntity* holder = contexts.ui().uIRootSchemaEntity();
    // Unlike Set, Replace accepts an existing holder and keeps the same entity, so pointers to it
    // stay good.
    contexts.ui().ReplaceUIRootSchema({});
    EXPECT_EQ(contexts.ui().uIRootSchemaEntity(), holder);
    contexts.ui().RemoveUIRootSchema();
    EXPECT_FALSE(contexts.ui().hasUIRootSchema());
    EXPECT_NO_THROW(contexts.ui().RemoveUIRootSchema()) << "no holder: nothing to remove";
    // Has and Remove tolerate a missing holder, but reading the value does not: there is no
    // component to return, so it throws.
    EXPECT_THROW(contexts.ui().uIRootSchema(), ecs::EntityException);
}

}  // namespace
