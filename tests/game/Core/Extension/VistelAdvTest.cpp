// The view bases: binding a scene object to its entity, and ending with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Core/Extension/EntityLink.h"
#include "Core/Extension/VistelAdv.h"
#include "engine/EngineError.h"
#include "engine/RectTransform.h"
#include "engine/Object.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using Core::Extension::EntityLink;
using Core::Extension::VistelAdvGame;
using coretest::World;

class GameView : public VistelAdvGame {};
class LevelView : public Core::Extension::VistelAdvGameLevelCleanup {};
class PoolView : public Core::Extension::VistelAdvGameLevelPoolObject {};

// Passes itself as the listener, as game views do, so an entity's listener list holds a raw
// pointer into the view.
class ListeningView : public VistelAdvGame, public IRotationListener {
public:
    void OnRotation(GameEntity&, const engine::Quaternion&) override {}
};
// A listener with no tie to a view, used to show that a view's clean-up removes only its own
// registrations.
class OtherListener : public IRotationListener {
public:
    void OnRotation(GameEntity&, const engine::Quaternion&) override {}
};

class VistelAdvTest : public ::testing::Test {
protected:
    template <class TView>
    TView& MakeView(const std::string& name) {
        engine::GameObject& object = world.engine().scene().CreateGameObject(name);
        // The child lets a test check that the whole hierarchy goes with the entity. It is created
        // first, so GetChild(0) finds it.
        world.engine().scene().CreateGameObject(name + " child", &object.transform());
        return object.AddComponent<TView>();
    }

    World world{World::Assets::Own};
    // Bound from the world in its initializer, so it has to stay declared after it.
    GameContext& game = world.contexts().game();
};

TEST_F(VistelAdvTest, InitPutsTheObjectOnTheEntityAndLinksThem) {
    GameView& view = MakeView<GameView>("Enemy");
    GameEntity* entity = game.CreateEntity();
    view.Init(*entity);

    const engine::GameObject& object = view.gameObject();
    EXPECT_EQ(view.gameEntity(), entity);
    EXPECT_EQ(entity->transform().value.get(), &object.transform());
    EXPECT_EQ(entity->hashCode().value, object.GetHashCode());
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(game, object.GetHashCode()), entity);
    const EntityLink* link = object.GetComponent<EntityLink>();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->entity(), entity);
    // The link itself is the owner that retains the entity, so the entity cannot be handed out
    // again while the link still holds it.
    EXPECT_TRUE(entity->IsRetainedBy(link));
    // The single handler is the view's own; it is what ends the object when the entity is
    // destroyed.
    EXPECT_EQ(entity->OnDestroyEntity().size(), 1u);
}

// A view's registrations end with the view or with the entity they were made on, whichever
// goes first, and never touch an entity that was destroyed (and maybe reused) since.
TEST_F(VistelAdvTest, ARegistrationEndsWithTheViewOrWithItsEntity) {
    {
        SCOPED_TRACE("the view goes first");
        ListeningView& view = MakeView<ListeningView>("First");
        GameEntity* own = game.CreateEntity();
        view.Init(*own);
        GameEntity* other = game.CreateEntity();
        view.Listen<IRotationListener>(*own, &view);
        // One view may listen on several entities, its own and foreign ones, and has to remember
        // each of them to undo the registrations later.
        view.Listen<IRotationListener>(*other, &view);
        ASSERT_TRUE(own->hasRotationListener());
        // No pass follows before the checks: the registrations must be gone as soon as Destroy
        // returns, not when the view's memory is freed at the end of the frame.
        engine::Object::Destroy(view.gameObject());
        EXPECT_FALSE(own->hasRotationListener());
        EXPECT_FALSE(other->hasRotationListener());
        own->Destroy();
        other->Destroy();
    }
    {
        SCOPED_TRACE("its entity goes first");
        ListeningView& view = MakeView<ListeningView>("Second");
        GameEntity* own = game.CreateEntity();
        view.Init(*own);
        GameEntity* other = game.CreateEntity();
        view.Listen<IRotationListener>(*own, &view);
        view.Listen<IRotationListener>(*other, &view);
        // Destroying the entity destroys the view, which in turn drops its registrations,
        // including the one on the entity that is just being destroyed.
        EXPECT_NO_THROW(own->Destroy());
        EXPECT_TRUE(view.gameObject().isDestroyed());
        EXPECT_FALSE(other->hasRotationListener()) << "the view went with its entity";
        other->Destroy();
    }
    {
        SCOPED_TRACE("a listened entity destroyed and reused");
        ListeningView& view = MakeView<ListeningView>("Third");
        // The view's own entity stays alive here, so only the foreign entity ends and the view
        // outlives its registration on it.
        view.Init(*game.CreateEntity());
        GameEntity* other = game.CreateEntity();
        view.Listen<IRotationListener>(*other, &view);
        other->Destroy();
        GameEntity* reused = game.CreateEntity();
        // Everything after this rests on both pointers being the same. With a different entity the
        // block would pass without testing reuse, hence ASSERT.
        ASSERT_EQ(reused, other) << "the framework hands the freed entity out again";
        OtherListener stranger;
        reused->AddRotationListener(&stranger);
        engine::Object::Destroy(view.gameObject());
        ASSERT_TRUE(reused->hasRotationListener());
        // The view still knows the address it once registered on. It must see that the
        // registration ended with the earlier life of the entity, and leave the stranger as the
        // only listener.
        EXPECT_EQ(*reused->rotationListener().value, std::vector<IRotationListener*>{&stranger});
    }
}

TEST_F(VistelAdvTest, DestroyingTheEntityDestroysTheObjectInTheSameStep) {
    GameView& view = MakeView<GameView>("Enemy");
    engine::GameObject& object = view.gameObject();
    engine::GameObject& child = object.transform().GetChild(0)->gameObject();
    GameEntity* entity = game.CreateEntity();
    view.Init(*entity);

    // Connected after the view: runs right after the view's handler.
    bool objectGone = false;
    bool childGone = false;
    std::size_t handlersLeft = 0;
    // Handlers run in the order they were connected, so this one sees the state the view's handler
    // has just left, while the entity is still being destroyed.
    entity->OnDestroyEntity().Connect([&](ecs::Entity& e) {
        objectGone = object.isDestroyed();
        childGone = child.isDestroyed();
        handlersLeft = e.OnDestroyEntity().size();
    });
    entity->Destroy();

    EXPECT_TRUE(objectGone);
    EXPECT_TRUE(childGone);
    // The one left is the test's own handler. The view's has disconnected itself while the signal
    // was being raised.
    EXPECT_EQ(handlersLeft, 1u) << "the view's handler has gone";
    EXPECT_EQ(entity->retainCount(), 0) << "the link let go of the entity";
    // An entity goes back to its context for reuse only at a retain count of zero. A link that
    // kept its hold would make CreateEntity return a different one.
    EXPECT_EQ(game.CreateEntity(), entity) << "so it is reused";
}

TEST_F(VistelAdvTest, TwoViewsEndIndependently) {
    GameView& first = MakeView<GameView>("First");
    GameView& second = MakeView<GameView>("Second");
    GameEntity* firstEntity = game.CreateEntity();
    GameEntity* secondEntity = game.CreateEntity();
    first.Init(*firstEntity);
    second.Init(*secondEntity);
    // Taken while both objects are alive, because the first is destroyed before its hash code is
    // looked up again.
    const int firstHash = first.gameObject().GetHashCode();
    const int secondHash = second.gameObject().GetHashCode();

    firstEntity->Destroy();
    EXPECT_FALSE(second.gameObject().isDestroyed());
    EXPECT_EQ(secondEntity->transform().value.get(), &second.gameObject().transform());
    EXPECT_EQ(secondEntity->OnDestroyEntity().size(), 1u);
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(game, secondHash), secondEntity);
    // The hash index has to drop the entry with the entity, otherwise the lookup would return a
    // destroyed one.
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(game, firstHash), nullptr);
}

TEST_F(VistelAdvTest, AnEntityOfAnotherContextIsRefused) {
    struct Case {
        const char* name;
        // Returns the common base so that three view types fit in one table. The view is made when
        // the case runs, not when the table is built.
        std::function<VistelAdvGame&()> make;
    };
    const Case cases[] = {
        {"game view", [this]() -> VistelAdvGame& { return MakeView<GameView>("A"); }},
        {"level view", [this]() -> VistelAdvGame& { return MakeView<LevelView>("B"); }},
        {"pool view", [this]() -> VistelAdvGame& { return MakeView<PoolView>("C"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VistelAdvGame& view = c.make();
        UiEntity* ui = world.contexts().ui().CreateEntity();
        // The refusal must come before Init changes anything. The checks below go through each of
        // its effects: the view's entity, the link, the retain, the destroy handler and the hash
        // code.
        EXPECT_THROW(view.Init(*ui), engine::EngineError);
        EXPECT_EQ(view.gameEntity(), nullptr);
        EXPECT_EQ(view.gameObject().GetComponent<EntityLink>(), nullptr);
        EXPECT_EQ(ui->retainCount(), 1) << "only its context holds it";
        EXPECT_EQ(ui->OnDestroyEntity().size(), 0u);
        EXPECT_FALSE(ui->hasHashCode());
    }
}

TEST_F(VistelAdvTest, TheLevelAndPoolBasesMarkTheirEntities) {
    struct Case {
        const char* name;
        std::function<VistelAdvGame&()> make;
        bool levelCleanup;
        bool poolObject;
    };
    const Case cases[] = {
        {"game view", [this]() -> VistelAdvGame& { return MakeView<GameView>("A"); }, false, false},
        {"level view", [this]() -> VistelAdvGame& { return MakeView<LevelView>("B"); }, true,
         false},
        {"pool view", [this]() -> VistelAdvGame& { return MakeView<PoolView>("C"); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VistelAdvGame& view = c.make();
        GameEntity* entity = game.CreateEntity();
        view.Init(*entity);
        EXPECT_EQ(entity->isGameLevelCleanup(), c.levelCleanup);
        EXPECT_EQ(entity->isPoolObject(), c.poolObject);
        EXPECT_EQ(view.isPoolObject, c.poolObject);
        // Only the pool case passes the cast; the others skip the typed accessor.
        if (auto* pool = dynamic_cast<PoolView*>(&view)) {
            EXPECT_EQ(pool->entity(), entity);
        }
    }
}

TEST_F(VistelAdvTest, DestroyingTheObjectFirstLeavesTheEntityWithoutAHandler) {
    GameView& view = MakeView<GameView>("Enemy");
    GameEntity* entity = game.CreateEntity();
    view.Init(*entity);
    // Taken with the link in place, so the count after the object has gone must be exactly one
    // lower: the context's hold remains and the link's does not.
    const int retained = entity->retainCount();

    engine::Object::Destroy(view.gameObject());
    world.Pass();  // the view is freed at the end of the frame
    ASSERT_EQ(entity->OnDestroyEntity().size(), 0u) << "nothing points into the freed view";
    EXPECT_EQ(entity->retainCount(), retained - 1) << "the link let go";
    // The component stays on the entity and only its handle goes empty. Code that reads a
    // transform therefore has to test the value as well as the component.
    ASSERT_TRUE(entity->hasTransform());
    EXPECT_FALSE(entity->transform().value) << "the handle reads empty";
    entity->Destroy();
    EXPECT_EQ(game.count(), 0);
}

}  // namespace

namespace {

class UiView : public Core::Extension::VistelAdvUi {};

TEST(VistelAdvUiTest, BindsAUiEntityWithItsRectangleTransform) {
    coretest::World world{coretest::World::Assets::Own};
    UiContext& ui = world.contexts().ui();
    // A UI object comes with the RectTransform that a UI view requires; CreateGameObject, used for
    // the last case below, gives none.
    engine::GameObject& object = world.engine().scene().CreateUIObject("Screen", nullptr);
    UiView& view = object.AddComponent<UiView>();
    UiEntity* entity = ui.CreateEntity();
    view.Init(*entity);

    EXPECT_EQ(view.uiEntity(), entity);
    EXPECT_EQ(entity->rectTransform().value.get(), object.GetComponent<engine::RectTransform>());
    EXPECT_EQ(ContextsExtensions::GetEntityWithHashCode(ui, object.GetHashCode()), entity);
    entity->Destroy();
    EXPECT_TRUE(object.isDestroyed());

    // A Game entity, or an object without a rectangle transform, is refused.
    UiView& other = world.engine().scene().CreateUIObject("Other", nullptr).AddComponent<UiView>();
    EXPECT_THROW(other.Init(*world.contexts().game().CreateEntity()), engine::EngineError);
    UiView& plain = world.engine().scene().CreateGameObject("Plain").AddComponent<UiView>();
    // The entity is of the right context here, so the missing rectangle transform alone causes the
    // refusal.
    EXPECT_THROW(plain.Init(*ui.CreateEntity()), engine::EngineError);
}

}  // namespace

namespace {

// The reverse of the usual teardown. The view still refers to an entity whose context is freed,
// and destroying the scene must not reach through that reference.
TEST(VistelAdvLifetimeTest, ASceneTornDownAfterItsWorldLeavesTheFreedEntitiesAlone) {
    auto engine = std::make_unique<engine::Engine>();
    auto contexts = std::make_shared<Contexts>();
    GameView& view = engine->scene().CreateGameObject("Enemy").AddComponent<GameView>();
    view.Init(*contexts->game().CreateEntity());
    // The only owner of the contexts here, so the reset destroys them and their entities at once.
    contexts.reset();  // the world goes first, the bound view is still in the scene
    EXPECT_NO_FATAL_FAILURE(engine.reset());
}

}  // namespace
