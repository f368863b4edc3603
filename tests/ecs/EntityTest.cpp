/*
 * Checks single entities: adding, replacing and removing components, the errors raised on misuse,
 * the destroy event, and the signal class that event is built on. A thread through the tests is
 * where component objects go. A replace puts a different object on the entity and sends the old
 * one to its context's pool for that index, and an object handed to a refused call is pooled too,
 * unless it is the live one. The last tests plant objects of the wrong class in a pool and expect
 * the taking side to reject them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestContext.h"

namespace {

using namespace ecstest;
using namespace ecstest::TestComponentsLookup;

class EntityTest : public ::testing::Test {
protected:
    TestContext ctx{"Arena"};
    TestEntity* e = ctx.CreateEntity();
};

TEST_F(EntityTest, AddsReplacesAndRemovesComponents) {
    e->AddHealth(5).AddPosition(1, 2);
    EXPECT_TRUE(e->hasHealth());
    EXPECT_EQ(e->health().value, 5);
    EXPECT_EQ(e->componentCount(), 2);
    EXPECT_EQ(e->GetComponentIndices(), (std::vector<int>{Health, Position}));
    // HasComponents needs all listed indices, HasAnyComponent just one, so Name being absent fails
    // the first kind of question and not the second.
    EXPECT_TRUE(e->HasComponents({Health, Position}));
    EXPECT_FALSE(e->HasComponents({Health, Name}));
    EXPECT_TRUE(e->HasAnyComponent({Name, Position}));
    EXPECT_EQ(e->ToString(), "Entity_0(Health, Position)");

    e->ReplaceHealth(7);
    EXPECT_EQ(e->health().value, 7);
    EXPECT_EQ(e->componentCount(), 2);

    e->ReplaceName("bob");  // replace adds an absent component
    EXPECT_EQ(e->name().value, "bob");
    e->ReplaceComponent(Name, nullptr);  // and a null replacement removes
    EXPECT_FALSE(e->hasName());

    e->RemoveHealth();
    EXPECT_FALSE(e->hasHealth());
    e->RemoveAllComponents();
    EXPECT_EQ(e->componentCount(), 0);
    EXPECT_TRUE(e->GetComponents().empty());
}

TEST_F(EntityTest, RemovedComponentGoesOntoItsPoolWithItsValueAndComesBackLastInFirstOut) {
    TestEntity* other = ctx.CreateEntity();
    e->AddHealth(5);
    other->AddHealth(6);
    ecs::IComponent* first = &e->health();
    ecs::IComponent* second = &other->health();
    e->RemoveHealth();
    other->RemoveHealth();

    // A live reference: the empty() check at the end sees the pool after the creates have drained
    // it.
    auto& pool = ctx.GetComponentPool(Health);
    ASSERT_EQ(pool, (std::vector<ecs::IComponent*>{first, second}));
    EXPECT_EQ(static_cast<HealthComponent*>(first)->value, 5);
    // Pooled in the order first, second, so second is handed out first. With both gone, the third
    // call has to build a new object.
    EXPECT_EQ(e->CreateComponent(Health), second);
    EXPECT_EQ(e->CreateComponent(Health), first);
    ecs::IComponent* made = e->CreateComponent(Health);
    EXPECT_NE(made, first);
    EXPECT_NE(made, second);
    // A new object starts at 0, whereas a pooled one still carries its old value, as the 5 above
    // shows. Whoever takes an object from CreateComponent has to set its fields.
    EXPECT_EQ(static_cast<HealthComponent*>(made)->value, 0);
    EXPECT_TRUE(pool.empty());
}

TEST_F(EntityTest, ObjectFetchedBeforeAReplaceKeepsItsOldValueUntilThePoolHandsItOut) {
    e->AddHealth(5);
    HealthComponent& before = e->health();
    e->ReplaceHealth(7);
    EXPECT_EQ(before.value, 5);
    // The new value went into another object, which is why the reference still reads 5.
    EXPECT_NE(&e->health(), &before);
    EXPECT_EQ(ctx.GetComponentPool(Health).back(), &before);

    TestEntity* other = ctx.CreateEntity();
    other->AddHealth(1);  // an add of the same index takes it from the pool
    EXPECT_EQ(&other->health(), &before);
    // The old reference now reads the other entity's value. A component reference is good only
    // until its object leaves the entity and the pool passes it on.
    EXPECT_EQ(before.value, 1);
}

TEST_F(EntityTest, AddingAPresentComponentLeavesTheEntityAsItWasAndPoolsTheObject) {
    e->AddHealth(5);
    HealthComponent& present = e->health();
    auto* extra = e->CreateComponent<HealthComponent>(Health);
    // A value unlike the present 5, so the checks below would notice if the rejected object had
    // reached the entity.
    extra->value = 9;
    EXPECT_THROW(e->AddComponent(Health, extra), ecs::EntityAlreadyHasComponentException);
    EXPECT_EQ(&e->health(), &present);
    EXPECT_EQ(e->health().value, 5);
    EXPECT_EQ(e->componentCount(), 1);
    // The caller gave the object away with the call, so the refusal has to pool it or it would be
    // lost for reuse.
    EXPECT_EQ(ctx.GetComponentPool(Health), (std::vector<ecs::IComponent*>{extra}));
}

TEST_F(EntityTest, ChangingADestroyedEntityPoolsTheObjectItWasHanded) {
    e->Retain(this);  // keep it out of reuse
    e->Destroy();
    auto& pool = ctx.GetComponentPool(Health);
    const std::vector<std::function<void(ecs::IComponent*)>> changes = {
        [this](ecs::IComponent* c) { e->AddComponent(Health, c); },
        [this](ecs::IComponent* c) { e->ReplaceComponent(Health, c); },
    };
    for (const auto& change : changes) {
        // Creating still works on the destroyed entity; only the change is refused. The second
        // round gets the same object the first one returned to the pool.
        ecs::IComponent* c = e->CreateComponent(Health);
        EXPECT_THROW(change(c), ecs::EntityIsNotEnabledException);
        ASSERT_FALSE(pool.empty());
        EXPECT_EQ(pool.back(), c);
    }
    e->Release(this);
}

// True for T and for classes derived from it. Casting the address yields null on a mismatch where
// casting the reference would throw. Each instance has the same signature, so its address fits the
// function pointer in MisuseCase.
template <class T>
bool Is(const ecs::EntityException& e) {
    return dynamic_cast<const T*>(&e) != nullptr;
}

// One misuse and the error it must cause. The call in act runs on an entity that holds Health and,
// with destroyFirst, has already been destroyed; mentions lists texts that must all occur in the
// message.
struct MisuseCase {
    const char* what;
    bool destroyFirst;
    std::function<void(TestEntity&)> act;
    bool (*isExpected)(const ecs::EntityException&);
    std::vector<std::string> mentions;
};

TEST_F(EntityTest, MisuseThrowsWithAMessageNamingContextEntityAndComponent) {
    // The "5" in the out-of-range rows is the index TotalComponents, the first one past the end,
    // written out as text. A new component in the lookup changes that number and these rows with
    // it.
    const std::vector<MisuseCase> cases = {
        {"add present",
         false,
         [](TestEntity& t) { t.AddHealth(1); },
         &Is<ecs::EntityAlreadyHasComponentException>,
         {"Arena", "Entity_0(Health)", "Health"}},
        {"get absent",
         false,
         [](TestEntity& t) { t.name(); },
         &Is<ecs::EntityDoesNotHaveComponentException>,
         {"Arena", "Entity_0", "'Name'"}},
        {"remove absent",
         false,
         [](TestEntity& t) { t.RemoveName(); },
         &Is<ecs::EntityDoesNotHaveComponentException>,
         {"Arena", "Entity_0", "'Name'"}},
        {"add to destroyed",
         true,
         [](TestEntity& t) { t.AddName("x"); },
         &Is<ecs::EntityIsNotEnabledException>,
         {"Arena", "Entity_0", "'Name'"}},
        {"replace on destroyed",
         true,
         [](TestEntity& t) { t.ReplaceHealth(2); },
         &Is<ecs::EntityIsNotEnabledException>,
         {"Arena", "Entity_0", "'Health'"}},
        {"remove from destroyed",
         true,
         [](TestEntity& t) { t.RemoveHealth(); },
         &Is<ecs::EntityIsNotEnabledException>,
         {"Arena", "Entity_0", "'Health'"}},
        {"destroy twice",
         true,
         [](TestEntity& t) { t.Destroy(); },
         &Is<ecs::EntityIsNotEnabledException>,
         {"Arena", "Entity_0"}},
        {"add out of range",
         false,
         [](TestEntity& t) { t.AddComponent(TotalComponents, nullptr); },
         &Is<ecs::ComponentIndexOutOfRangeException>,
         {"Arena", "Entity_0", "5"}},
        {"get negative index",
         false,
         [](TestEntity& t) { t.GetComponent(-1); },
         &Is<ecs::ComponentIndexOutOfRangeException>,
         {"Arena", "Entity_0", "-1"}},
        {"has out of range",
         false,
         [](TestEntity& t) { t.HasComponent(TotalComponents); },
         &Is<ecs::ComponentIndexOutOfRangeException>,
         {"Arena", "Entity_0", "5"}},
        {"add an object of another class",
         false,
         [](TestEntity& t) { t.AddComponent(Name, t.CreateComponent(Position)); },
         &Is<ecs::InvalidCastException>,
         {"'Name'", "Entity_0"}},
        {"replace with an object of another class",
         false,
         [](TestEntity& t) { t.ReplaceComponent(Health, t.CreateComponent(Name)); },
         &Is<ecs::InvalidCastException>,
         {"'Health'", "Entity_0"}},
        {"create out of range",
         false,
         [](TestEntity& t) { t.CreateComponent(TotalComponents); },
         &Is<ecs::ComponentIndexOutOfRangeException>,
         {"Arena", "Entity_0", "5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new context for each row, so the entity is Entity_0 every time and no row sees the
        // damage of another.
        TestContext context{"Arena"};
        TestEntity* t = context.CreateEntity();
        t->AddHealth(5);
        // Keeps the entity out of the pool after the destroy, so that act really meets a destroyed
        // entity.
        t->Retain(this);
        if (c.destroyFirst)
            t->Destroy();
        try {
            c.act(*t);
            ADD_FAILURE() << "no exception";
        } catch (const ecs::EntityException& ex) {
            EXPECT_TRUE(c.isExpected(ex)) << ex.what();
            for (const auto& word : c.mentions) {
                EXPECT_NE(ex.message().find(word), std::string::npos)
                    << word << " in " << ex.what();
            }
            EXPECT_FALSE(ex.hint().empty());
        }
        // A destroyed entity has lost its components, so only a living one can be checked for
        // being unchanged.
        if (!c.destroyFirst) {
            EXPECT_EQ(t->health().value, 5);
            EXPECT_EQ(t->componentCount(), 1);
        }
        t->Release(this);
    }
}

TEST_F(EntityTest, DestroyEventComesBeforeTheComponentsGo) {
    auto& group = ctx.GetGroup(TestMatcher::Health());
    e->AddHealth(5);
    // The expectations sit inside the handler and would pass unnoticed if it were never called;
    // this flag proves that it ran.
    bool raised = false;
    e->OnDestroyEntity().Connect([&](ecs::Entity& entity) {
        raised = true;
        EXPECT_EQ(&entity, e);
        EXPECT_TRUE(e->hasHealth());
        EXPECT_EQ(e->health().value, 5);
        // Group membership is also still in place during the event, so a handler can look the
        // entity up before everything is taken down.
        EXPECT_TRUE(group.ContainsEntity(*e));
    });
    e->Destroy();
    EXPECT_TRUE(raised);
    EXPECT_EQ(group.count(), 0);
    EXPECT_EQ(e->componentCount(), 0);
    EXPECT_EQ(e->OnDestroyEntity().size(), 0u);  // a reused entity starts without handlers
}

TEST_F(EntityTest, DestroyHandlerMayDisconnectItselfAndOthersWhileRaised) {
    std::vector<std::string> calls;
    auto& signal = e->OnDestroyEntity();
    // Declared ahead of the handlers and captured by reference, because later receives its value
    // only after the first handler has been connected.
    ecs::Signal<ecs::Entity&>::Id self = 0, later = 0;
    self = signal.Connect([&](ecs::Entity&) {
        calls.push_back("self");
        // The handler goes on using its captures after this line, so the signal must keep it alive
        // until it returns.
        signal.Disconnect(self);
        signal.Disconnect(later);
    });
    signal.Connect([&](ecs::Entity&) { calls.push_back("middle"); });
    later = signal.Connect([&](ecs::Entity&) { calls.push_back("later"); });
    e->Destroy();
    // "later" was disconnected before its turn and is skipped, while "middle" still runs although
    // its neighbour left during the raise.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "middle"}));
}

TEST(SignalTest, HandlerConnectedWhileRaisedIsFirstCalledByTheNextRaise) {
    ecs::Signal<int> signal;
    std::vector<int> calls;
    signal.Connect([&](int v) {
        calls.push_back(v);
        if (v == 1)
            signal.Connect([&](int w) { calls.push_back(w * 10); });
    });
    signal.Raise(1);
    signal.Raise(2);
    // Raise(1) logs 1 and connects the second handler, which has to wait. Raise(2) logs 2 from the
    // first handler and 20 from the second. Only the value 1 connects, so two handlers remain.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 20}));
    EXPECT_EQ(signal.size(), 2u);
}

TEST(SignalTest, DisconnectFreesTheHandlerAlsoAfterAHandlerThrew) {
    ecs::Signal<int> signal;
    const auto thrower = signal.Connect([](int) { throw std::runtime_error("handler failed"); });
    // The exception passes through Raise to the caller. The signal must not go on believing that
    // it is being raised, or the disconnects below could be put off for good.
    EXPECT_THROW(signal.Raise(1), std::runtime_error);
    signal.Disconnect(thrower);

    auto token = std::make_shared<int>(0);
    std::weak_ptr<int> watch = token;
    const auto id = signal.Connect([token](int) {});
    // From here on the copy captured by the handler is the only owner, so the weak pointer expires
    // exactly when the handler is destroyed.
    token.reset();
    signal.Disconnect(id);
    EXPECT_TRUE(watch.expired());  // the captures went with the handler
    EXPECT_EQ(signal.size(), 0u);
}

}  // namespace

namespace {

TEST(EntityMisuseTest, DestroyFromItsOwnDestroyHandlerIsRefusedNotRecursive) {
    ecstest::TestContext context;
    auto* e = context.CreateEntity();
    int raised = 0;
    e->OnDestroyEntity().Connect([&](ecs::Entity& self) {
        ++raised;
        // The inner exception is caught right here, which lets the outer Destroy run to its end.
        EXPECT_THROW(self.Destroy(), ecs::EntityIsNotEnabledException);
    });
    e->Destroy();
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(e->isEnabled());
}

TEST(EntityMisuseTest, AddingTheLiveObjectAgainNeverPoolsIt) {
    ecstest::TestContext context;
    auto* e = context.CreateEntity();
    ecs::IComponent* live = e->CreateComponent(0);
    e->AddComponent(0, live);
    EXPECT_THROW(e->AddComponent(0, live), ecs::EntityAlreadyHasComponentException);
    // Here the rejected object is the one the entity is using. Pooling it, as is done with a
    // foreign extra object, would hand the same component to a second entity.
    EXPECT_TRUE(context.GetComponentPool(0).empty());
    // A null object is refused on add, unlike in ReplaceComponent, where null means remove.
    EXPECT_THROW(e->AddComponent(1, nullptr), ecs::EntityException);
    EXPECT_FALSE(e->HasComponent(1));
    EXPECT_THROW(context.GetComponentPool(context.totalComponents()),
                 ecs::ComponentIndexOutOfRangeException);
}

// The class of a pooled object is checked where it is taken, so that nothing is written
// through the wrong type and the index stays usable.
TEST(EntityPoolClassTest, AForeignPooledObjectIsRefusedAndTakenOffThePool) {
    TestContext context;
    TestEntity* e = context.CreateEntity();
    // A local that dies before the context does, so the pool must not hold its address when the
    // test ends.
    NameComponent foreign;
    auto& pool = context.GetComponentPool(Health);
    // The three ways of taking from a pool shown here: untyped, typed, and through a
    // generated-style setter. Each must make the class check itself.
    const std::vector<std::pair<const char*, std::function<void()>>> takes = {
        {"CreateComponent", [&] { e->CreateComponent(Health); }},
        {"CreateComponent<T>", [&] { e->CreateComponent<HealthComponent>(Health); }},
        {"a setter", [&] { e->AddHealth(3); }},
    };
    for (const auto& [what, take] : takes) {
        SCOPED_TRACE(what);
        pool.push_back(&foreign);
        try {
            take();
            ADD_FAILURE() << "the foreign object was handed out";
        } catch (const ecs::InvalidCastException& error) {
            EXPECT_NE(std::string(error.what()).find("'Health'"), std::string::npos)
                << error.what();
        }
        // The foreign object is dropped, not put back; otherwise every later take for this index
        // would meet it again and fail.
        EXPECT_TRUE(pool.empty());
        EXPECT_FALSE(e->hasHealth());
    }
    // With the pool empty the setter gets a new object, which shows that the index still works
    // after three refusals.
    e->AddHealth(3);
    EXPECT_EQ(e->health().value, 3);
}

TEST(EntityPoolClassTest, CreatingAComponentAsAnotherClassIsRefusedAndTheObjectStaysPooled) {
    TestContext context;
    TestEntity* e = context.CreateEntity();
    EXPECT_THROW(e->CreateComponent<NameComponent>(Health), ecs::InvalidCastException);
    auto& pool = context.GetComponentPool(Health);
    // The object made for the refused request has the index's own class, so it is kept for the
    // next caller.
    ASSERT_EQ(pool.size(), 1u);
    EXPECT_NE(dynamic_cast<HealthComponent*>(pool.back()), nullptr);
    // A class the index's class derives from reads it safely.
    ecs::IComponent* pooled = pool.back();
    // Asking for the base class is allowed and yields the very object that was pooled by the
    // refusal.
    EXPECT_EQ(e->CreateComponent<ecs::IComponent>(Health), pooled);
}

TEST(EntityPoolClassTest, WithoutTypeRecordsAPooledObjectMustBeOfTheRequestedClass) {
    // The context is given component names but a null in place of type records, so a pooled object
    // can be judged only by the class the caller asks for.
    ecs::ContextT<TestEntity> context(
        TotalComponents, 0, ecs::ContextInfo{"Bare", &componentNames, nullptr}, &ecs::MakeSafeAERC,
        [] { return std::unique_ptr<ecs::Entity>(std::make_unique<TestEntity>()); });
    TestEntity* e = context.CreateEntity();
    NameComponent name;
    HealthComponent health;
    auto& pool = context.GetComponentPool(Health);
    pool.push_back(&name);
    EXPECT_THROW(e->CreateComponent<HealthComponent>(Health), ecs::InvalidCastException);
    // The mismatch is found and the object dropped even without records.
    EXPECT_TRUE(pool.empty());
    pool.push_back(&health);
    // The right class passes the same check, and taking it leaves the pool empty before the local
    // objects go away.
    EXPECT_EQ(e->CreateComponent<HealthComponent>(Health), &health);
}

}  // namespace
