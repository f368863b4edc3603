// Accessor families of the generated entities: pooled component objects,
// shared flag instances, listener lists and the misuse they refuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Generated/Contexts.h"

namespace {

// Builds entities in a fresh set of contexts and checks what the generated setters, getters and
// removers do to component objects, pools, groups and collectors. A setter takes its object from
// the pool of its component index and a removal puts it back there, so several tests compare
// addresses rather than values. Collectors and group observers show which changes are announced.
// The pools and entities belong to the contexts, which the fixture holds, so they outlive the
// locals of a test body; a test that lends a local to a pool or a group must take it off again
// before it ends.
class GameEntityTest : public ::testing::Test {
protected:
    // Must stay declared before game: members are initialised in declaration order, and game is
    // bound to a context reached through this pointer.
    std::shared_ptr<Contexts> contexts = std::make_shared<Contexts>();
    GameContext& game = contexts->game();
};

TEST_F(GameEntityTest, ReplaceNeverChangesThePresentObjectInPlace) {
    GameEntity* e = game.CreateEntity();
    e->AddHp(10);
    // A reference, not a copy: the test goes on reading the object after the entity has let go of
    // it.
    auto& before = e->hp();
    e->ReplaceHp(10);
    // The new value equals the old one, 10, so the address is what shows that a replace swapped
    // the object.
    EXPECT_NE(&e->hp(), &before);
    EXPECT_EQ(before.value, 10);

    // The old object waits on the pool with its value until an add or replace
    // of the same index on any entity takes it.
    GameEntity* other = game.CreateEntity();
    other->AddHp(7);
    EXPECT_EQ(&other->hp(), &before);
    EXPECT_EQ(before.value, 7);
}

TEST_F(GameEntityTest, PoolsHandObjectsBackLastInFirstOut) {
    GameEntity* a = game.CreateEntity();
    GameEntity* b = game.CreateEntity();
    a->AddMaxSpeed(1);
    b->AddMaxSpeed(2);
    // The addresses are taken while the components are present, because the getter throws once
    // they are removed.
    auto* first = &a->maxSpeed();
    auto* second = &b->maxSpeed();
    // The order of removal decides the rest: the pool then holds first, second. The add on c takes
    // second from the back, and the next add, on a, gets first.
    a->RemoveMaxSpeed();
    b->RemoveMaxSpeed();
    GameEntity* c = game.CreateEntity();
    c->AddMaxSpeed(3);
    EXPECT_EQ(&c->maxSpeed(), second);
    a->AddMaxSpeed(4);
    EXPECT_EQ(&a->maxSpeed(), first);
}

TEST_F(GameEntityTest, FlagsShareOneInstanceAndTakeItBackFromThePool) {
    GameEntity* a = game.CreateEntity();
    GameEntity* b = game.CreateEntity();
    a->isPlayer(true);
    b->isPlayer(true);
    EXPECT_EQ(a->GetComponent(GameComponentsLookup::Player), &GameEntity::playerComponent);
    EXPECT_EQ(b->GetComponent(GameComponentsLookup::Player), &GameEntity::playerComponent);

    a->isPlayer(false);
    // b still has the flag, yet one entry is on the pool: a removal pushes the shared pointer
    // whether or not other entities use the instance.
    EXPECT_EQ(game.GetComponentPool(GameComponentsLookup::Player).size(), 1u);
    GameEntity* c = game.CreateEntity();
    c->isPlayer(true);
    EXPECT_EQ(c->GetComponent(GameComponentsLookup::Player), &GameEntity::playerComponent);
    // Setting the flag on c took the entry off again, although the address would have been the
    // same without the pool.
    EXPECT_TRUE(game.GetComponentPool(GameComponentsLookup::Player).empty());
}

TEST_F(GameEntityTest, SettingAFlagToItsPresentValueChangesNothing) {
    GameEntity* e = game.CreateEntity();
    auto collector = game.CreateCollector(GameMatcher::Player());
    e->isPlayer(false);
    e->isPlayer(true);
    // Turning the flag on has just put the entity in the collector. Without this clear the count
    // below would be 1 whatever the repeated set did.
    collector->ClearCollectedEntities();
    e->isPlayer(true);
    EXPECT_EQ(collector->count(), 0);
    EXPECT_TRUE(e->isPlayer());
}

TEST_F(GameEntityTest, MisuseIsRefusedWithTheEntityTheComponentAndAHint) {
    GameEntity* e = game.CreateEntity();
    e->AddHp(5);
    try {
        e->AddHp(6);
        // FAIL records the failure and returns from the test, so the checks after the catch block
        // do not run on an entity in an unexpected state.
        FAIL() << "adding a present component must throw";
    } catch (const ecs::EntityAlreadyHasComponentException& ex) {
        const std::string what = ex.what();
        EXPECT_NE(what.find("'Hp'"), std::string::npos) << what;
        // The message describes the entity as it stands: context name, creation index 0 because it
        // is the first one made here, and the components it holds.
        EXPECT_NE(what.find("Game Entity_0(Hp)"), std::string::npos) << what;
        EXPECT_NE(what.find("ReplaceHp"), std::string::npos) << what;
    }
    // The refused add must leave the first value in place, not 6.
    EXPECT_EQ(e->hp().value, 5);

    EXPECT_THROW(e->maxSpeed(), ecs::EntityDoesNotHaveComponentException);
    EXPECT_THROW(e->RemoveMaxSpeed(), ecs::EntityDoesNotHaveComponentException);
    EXPECT_FALSE(e->hasMaxSpeed());
    e->ReplaceMaxSpeed(2);  // a replace of an absent component adds it
    EXPECT_EQ(e->maxSpeed().value, 2);
    // TotalComponents is 187, one past the last valid index 186, so this is the smallest index
    // that is too large.
    EXPECT_THROW(e->HasComponent(GameComponentsLookup::TotalComponents),
                 ecs::ComponentIndexOutOfRangeException);
}

// An object of another class on a pool is refused where a setter takes it, not written
// through the wrong type: the setter names the component, the object leaves the pool, and
// the next setter of that index works.
TEST_F(GameEntityTest, AForeignObjectOnAPoolIsRefusedAndTakenOffIt) {
    // Both foreign objects are locals while the pool stores plain pointers, so neither may still
    // be on a pool when the test returns. The search of the pool below checks that.
    Core::DataStorage::DataKeyComponent key;
    PlayerComponent flag;
    struct Case {
        const char* what;
        int index;
        ecs::IComponent* foreign;
        // Plain function pointers are enough because the lambdas in the table capture nothing.
        void (*set)(GameEntity&);
        bool (*has)(const GameEntity&);
    };
    // The two DataKey cases go in through add and through replace. The replace starts from an
    // entity without the component, so it too has to take an object from the pool.
    const Case cases[] = {
        {"data setter", GameComponentsLookup::DataKey, &flag,
         [](GameEntity& e) { e.AddDataKey("a key longer than any short string buffer"); },
         [](const GameEntity& e) { return e.hasDataKey(); }},
        {"replace", GameComponentsLookup::DataKey, &flag,
         [](GameEntity& e) { e.ReplaceDataKey("k"); },
         [](const GameEntity& e) { return e.hasDataKey(); }},
        {"flag", GameComponentsLookup::Player, &key, [](GameEntity& e) { e.isPlayer(true); },
         [](const GameEntity& e) { return e.isPlayer(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameEntity* e = game.CreateEntity();
        auto& pool = game.GetComponentPool(c.index);
        // Pushed at the back, the end the pool hands out from, so the next setter of this index
        // meets this object first.
        pool.push_back(c.foreign);
        try {
            c.set(*e);
            ADD_FAILURE() << "the foreign object was taken";
        } catch (const ecs::InvalidCastException& error) {
            EXPECT_NE(
                std::string(error.what())
                    .find(
                        "'" +
                        GameComponentsLookup::componentNames()[static_cast<std::size_t>(c.index)] +
                        "'"),
                std::string::npos)
                << error.what();
        }
        EXPECT_FALSE(c.has(*e));
        EXPECT_TRUE(std::find(pool.begin(), pool.end(), c.foreign) == pool.end());
        // The same call on the same entity now succeeds, which shows that the refused attempt left
        // nothing half done on it.
        c.set(*e);
        EXPECT_TRUE(c.has(*e));
        e->Destroy();
    }
}

// Destroy and remove-all take off only what the entity holds, in index order, wherever in
// the 187 indices it lies.
TEST_F(GameEntityTest, DestroyAndRemoveAllTakeTheHeldComponentsOffInIndexOrder) {
    // Records the component index of each removal announced by the groups it is added to. One
    // observer serves several groups, so the list shows the order across them.
    struct Order : ecs::IGroupObserver {
        std::vector<int> removed;
        void OnEntityRemoved(ecs::IGroup&, ecs::Entity&, int index, ecs::IComponent*) override {
            removed.push_back(index);
        }
    } order;
    using L = GameComponentsLookup;
    // Written in ascending index order: 1, 39, 94, 118, 138. The comparisons below depend on that,
    // so another component has to go in at its place by number.
    const std::vector<int> held = {L::ActivateSearching, L::Position, L::Enemy, L::Hp, L::MaxSpeed};
    for (int index : held)
        game.GetGroup(ecs::AllOf({index})).AddObserver(&order);
    const std::vector<std::pair<const char*, void (*)(GameEntity&)>> ends = {
        {"destroy", [](GameEntity& e) { e.Destroy(); }},
        {"remove all", [](GameEntity& e) { e.RemoveAllComponents(); }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        // Both ways of ending share the observer, so what the first recorded must go before the
        // second starts.
        order.removed.clear();
        GameEntity* e = game.CreateEntity();
        // The components go on as 138, 94, 39, 118, 1, so neither the order of adding nor its
        // reverse could pass for index order.
        e->AddMaxSpeed(2);
        e->isEnemy(true);
        e->AddPosition(engine::Vector3{1, 2, 3});
        e->AddHp(4);
        e->AddActivateSearching(0.5f);
        EXPECT_EQ(e->GetComponentIndices(), held);
        end(*e);
        EXPECT_EQ(order.removed, held);
        EXPECT_EQ(e->componentCount(), 0);
        for (int index : held)
            EXPECT_EQ(game.GetGroup(ecs::AllOf({index})).count(), 0);
    }
    // The observer is a local and the groups live on with the contexts, so it has to be detached
    // before it goes out of scope.
    for (int index : held)
        game.GetGroup(ecs::AllOf({index})).RemoveObserver(&order);
}

TEST_F(GameEntityTest, ADestroyedEntityReadsEmptyAndRefusesChanges) {
    GameEntity* e = game.CreateEntity();
    e->AddHp(1);
    e->isPlayer(true);
    e->Retain(this);  // keep it out of the reuse pool
    e->Destroy();
    // Queries answer as for an entity without components, whereas the setters and a second Destroy
    // throw.
    EXPECT_FALSE(e->hasHp());
    EXPECT_FALSE(e->isPlayer());
    EXPECT_THROW(e->AddHp(1), ecs::EntityIsNotEnabledException);
    EXPECT_THROW(e->ReplaceHp(1), ecs::EntityIsNotEnabledException);
    EXPECT_THROW(e->isPlayer(true), ecs::EntityIsNotEnabledException);
    EXPECT_THROW(e->Destroy(), ecs::EntityIsNotEnabledException);
    // Releases with the same owner that was given to Retain.
    e->Release(this);
}

struct CountingHpListener : IHpListener {
    std::vector<float> heard;
    void OnHp(GameEntity&, float value) override { heard.push_back(value); }
};

TEST_F(GameEntityTest, ListenerListIsOneObjectAcrossAddAndRemove) {
    GameEntity* e = game.CreateEntity();
    CountingHpListener a, b;
    e->AddHpListener(&a);
    // Keeps the handle of the list itself, so the later comparison tells whether adding a listener
    // extended this list or put another in its place.
    const auto list = e->hpListener().value;
    e->AddHpListener(&b);
    e->AddHpListener(&a);  // a second registration is kept
    EXPECT_EQ(e->hpListener().value, list);
    EXPECT_EQ(*list, (std::vector<IHpListener*>{&a, &b, &a}));

    e->RemoveHpListener(&a);  // the first occurrence goes
    // From a, b, a the first a goes and the rest keeps its order, which leaves b, a.
    EXPECT_EQ(*e->hpListener().value, (std::vector<IHpListener*>{&b, &a}));
    e->RemoveHpListener(&b);
    // With false, taking off the last listener leaves the component with an empty list. The
    // default, used further down, removes the component along with the last listener.
    e->RemoveHpListener(&a, false);
    // Fatal on failure, because the next line reads the list through the component.
    ASSERT_TRUE(e->hasHpListener()) << "an empty list stays when asked";
    EXPECT_TRUE(e->hpListener().value->empty());
    e->AddHpListener(&a);
    e->RemoveHpListener(&a);
    EXPECT_FALSE(e->hasHpListener());
    EXPECT_THROW(e->RemoveHpListener(&a), ecs::EntityDoesNotHaveComponentException);
}

TEST_F(GameEntityTest, SavableComponentsSetInPlaceAndKeepTheValueOnAConversionError) {
    GameEntity* e = game.CreateEntity();
    e->AddUserDataMoney(5);
    auto collector = game.CreateCollector(GameMatcher::UserDataMoney());
    // Sets the count back to zero before the write, so that an entry found later could only come
    // from it.
    collector->ClearCollectedEntities();

    auto& money = e->userDataMoney();
    // Refers to the same object as money, so a write through the interface changes the component
    // that the entity holds.
    Core::DataStorage::ISavableData& savable = money;
    savable.SetValue(Core::DataStorage::Object{std::string("42")});
    EXPECT_EQ(&e->userDataMoney(), &money);
    EXPECT_EQ(money.value, 42);
    EXPECT_EQ(collector->count(), 0) << "a set in place is announced to nobody";
    EXPECT_EQ(std::get<std::int32_t>(savable.GetValue()), 42);

    // The text is no number, so the conversion throws. It has to fail before the value is stored,
    // or 42 would be lost.
    EXPECT_ANY_THROW(savable.SetValue(Core::DataStorage::Object{std::string("forty")}));
    EXPECT_EQ(money.value, 42);

    // Only the four saved components carry the interface.
    EXPECT_NE(dynamic_cast<Core::DataStorage::ISavableData*>(&e->userDataMoney()), nullptr);
    e->AddUserDataCurrentScore(0);
    EXPECT_EQ(dynamic_cast<Core::DataStorage::ISavableData*>(&e->userDataCurrentScore()), nullptr);
}

TEST_F(GameEntityTest, SharedComponentInterfacesReachTheContextsOwnIndex) {
    GameEntity* g = game.CreateEntity();
    UiEntity* u = contexts->ui().CreateEntity();
    IHashCodeEntity& gi = *g;
    IHashCodeEntity& ui = *u;
    // The same interface call lands on a different number in each context: HashCode has index 37
    // in Game and 1 in Ui.
    gi.AddHashCode(5);
    ui.AddHashCode(6);
    EXPECT_TRUE(g->HasComponent(GameComponentsLookup::HashCode));
    EXPECT_TRUE(u->HasComponent(UiComponentsLookup::HashCode));
    EXPECT_EQ(gi.hashCode().value, 5);
    EXPECT_EQ(ui.hashCode().value, 6);
}

}  // namespace
