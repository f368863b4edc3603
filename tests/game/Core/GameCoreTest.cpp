// The root behaviour: the shape of the root group, the engine callbacks that drive it, the
// focus and pause events, and a pass that fails half way.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "Core/GameCore.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "game/Core/CoreTestSupport.h"

namespace {

using coretest::Heard;
using coretest::Transitions;
using coretest::World;
using engine::LogCapture;
using engine::LogType;

// A group's own name, else its class name without the namespace.
std::string PlaceName(const ecs::ISystem& system) {
    // A system that is no group gives a null pointer and a nameless group fails the second test,
    // so both fall through to the class name below.
    if (const auto* group = dynamic_cast<const ecs::Systems*>(&system);
        group != nullptr && !group->name().empty()) {
        return group->name();
    }
    int status = 0;
    // The demangler returns a buffer from malloc, or null when it fails. The text is therefore
    // copied into a string before the free, and a failure leaves the raw type name; freeing null
    // is harmless.
    char* demangled = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : typeid(system).name();
    std::free(demangled);
    // The last "::" is the one that counts, so nested namespaces all go: "A::B::InputSystem"
    // becomes "InputSystem", the 2 stepping over both colons.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

TEST(GameCoreTest, TheRootGroupHoldsItsTwentyFourPlacesInOrder) {
    World world;
    Core::GameCore& core = world.LoadMain();
    ASSERT_NE(core.systems(), nullptr);
    const auto& children = core.systems()->children();
    std::vector<std::string> names;
    for (const auto& child : children)
        names.push_back(PlaceName(*child));
    // Typed here, not taken from the code's own table, so that a wrong entry there shows.
    const std::vector<std::string> expected = {
        "InAppPurchaseSystems",
        "AdvertisementsSystems",
        "AnalyticSystems",
        "EditorInputSystem",
        "DataStorageGroupSystems",
        "InputGroupSystems",
        "AudioSystems",
        "UserDataSystems",
        "ApplicationStateTransitionSystems",
        "GameLevelsSystems",
        "GameSystems",
        "AdvertisementEventSystems",
        "AdvertisementCleanupSystems",
        "AnalyticEventSystems",
        "AnalyticCleanupSystems",
        "InAppPurchaseEventSystems",
        "GameEventSystems",
        "GameCleanupSystems",
        "InputCleanupSystems",
        "InputEventSystems",
        "StateEventSystems",
        "StateCleanupSystems",
        "UiEventSystems",
        "UiCleanupSystems",
    };
    EXPECT_EQ(names, expected);

    // Places count from one, as in the list above: 5 is DataStorageGroupSystems, 8 is
    // UserDataSystems and 9 is ApplicationStateTransitionSystems. The name check would also pass
    // for an empty group, so these three are opened to see that they hold systems.
    for (int place : {5, 8, 9}) {
        SCOPED_TRACE(place);
        const auto* group = dynamic_cast<const ecs::Systems*>(children[place - 1].get());
        ASSERT_NE(group, nullptr);
        EXPECT_FALSE(group->children().empty());
    }
}

// Splits start-up in two. Loading builds the root group, which makes a bare user data entity; the
// first pass must then fill that same entity, hence the pointer comparison, and create the state
// and current game entities.
TEST(GameCoreTest, ConstructionMakesTheUserDataEntityAndInitialisationTheRest) {
    World world;
    world.LoadMain();
    GameEntity* user = world.contexts().game().userDataEntity();
    ASSERT_NE(user, nullptr) << "made when the root group is built";
    EXPECT_FALSE(user->hasDataKey()) << "values come with the initialisation";
    EXPECT_EQ(world.contexts().state().appStateEntity(), nullptr);
    EXPECT_EQ(world.contexts().game().currentGameEntity(), nullptr);

    world.Pass();
    EXPECT_EQ(world.contexts().game().userDataEntity(), user);
    EXPECT_TRUE(user->hasDataKey());
    EXPECT_NE(world.contexts().state().appStateEntity(), nullptr);
    EXPECT_NE(world.contexts().game().currentGameEntity(), nullptr);
}

// Disconnects when the test ends, pass or fail: the events outlive every engine.
struct Subscription {
    Core::GameCore::OnAppFocus& event;
    Core::GameCore::OnAppFocus::Id id;
    ~Subscription() { event.Disconnect(id); }
};

TEST(GameCoreTest, FocusAndPauseReachEachSubscriberOnceInSubscriptionOrder) {
    // One row per event. The accessor is static and the changes are member pointers, so the same
    // steps run for both events, each time with the other signal as the one that must stay
    // unheard.
    struct Case {
        const char* name;
        Core::GameCore::OnAppFocus& (*event)();
        void (engine::Engine::*change)(bool);
        void (engine::Engine::*otherChange)(bool);
    };
    const Case cases[] = {
        {"focus", &Core::GameCore::AppFocus, &engine::Engine::SetFocus, &engine::Engine::SetPause},
        {"pause", &Core::GameCore::AppPause, &engine::Engine::SetPause, &engine::Engine::SetFocus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World world;
        world.LoadMain();
        world.Passes(2);  // past the first save
        // Opened after the start-up passes, so that the emptiness check below concerns the unheard
        // change and its pass alone.
        LogCapture log;

        // Nobody listening: nothing happens.
        (world.engine().*c.change)(false);
        world.Pass();
        EXPECT_TRUE(log.entries().empty());

        // Declared before the subscriptions because both lambdas write into it by reference.
        // Locals die in reverse order, so the listeners are disconnected before this vector and
        // the world go.
        std::vector<std::string> calls;
        Subscription first{c.event(), c.event().Connect([&](bool value) {
                               calls.push_back(std::string("first ") + (value ? "on" : "off"));
                           })};
        Subscription second{c.event(), c.event().Connect([&](bool value) {
                                calls.push_back(std::string("second ") + (value ? "on" : "off"));
                            })};
        (world.engine().*c.change)(false);
        world.Pass();
        EXPECT_EQ(calls, (std::vector<std::string>{"first off", "second off"}));
        (world.engine().*c.change)(true);
        (world.engine().*c.otherChange)(false);
        world.Pass();
        // The list is never cleared: two entries come from the "off" change and two from the "on"
        // change. Had the other signal reached these listeners as well, its false would show up as
        // further "off" entries.
        EXPECT_EQ(calls,
                  (std::vector<std::string>{"first off", "second off", "first on", "second on"}));
    }
    // The events are static and shared by every round, so zero here proves that each Subscription
    // took its listener out when its round ended.
    EXPECT_EQ(Core::GameCore::AppFocus().size(), 0u);
    EXPECT_EQ(Core::GameCore::AppPause().size(), 0u);
}

// Every entity of every context with its components, and the user's values.
std::vector<std::string> Snapshot(Contexts& contexts) {
    // Needs a pass to have run first, since the user entity and its three values are read without
    // a check. The result keeps the order of contexts and entities, so a reordering also counts as
    // a difference.
    std::vector<std::string> out;
    for (ecs::Context* context : contexts.allContexts()) {
        for (ecs::Entity* e : context->GetEntitiesBase()) {
            out.push_back(context->name() + " " + e->ToString());
        }
    }
    const GameEntity& user = *contexts.game().userDataEntity();
    out.push_back(std::to_string(user.userDataGameLevelCount().value) + " " +
                  std::to_string(user.userDataGameLevelPlayTime().value) + " " +
                  std::to_string(user.userDataCurrentGameLevel().value));
    return out;
}

TEST(GameCoreTest, TearDownChangesNoEntityAndNoComponent) {
    World world;
    Core::GameCore& core = world.LoadMain();
    Transitions transitions(world.contexts().state());
    world.engine().SetClock(4.0);
    world.Passes(2);
    world.contexts().state().appStateEntity()->transitionGame(true);
    world.Passes(2);  // a level has started
    const std::vector<std::string> before = Snapshot(world.contexts());

    engine::Object::Destroy(core.gameObject());
    EXPECT_EQ(Snapshot(world.contexts()), before);

    // And no pass runs any more.
    world.contexts().state().appStateEntity()->transitionVictory(true);
    // In a live game a pass would clear the transition flag in its cleanup. Here the flag stays up
    // and the current level stays 0, which shows that nothing handled the victory after the root
    // object was destroyed.
    world.Passes(2);
    EXPECT_TRUE(world.contexts().state().appStateEntity()->transitionVictory());
    EXPECT_EQ(world.contexts().game().userDataEntity()->userDataCurrentGameLevel().value, 0);
}

TEST(GameCoreTest, AnErrorEscapingAPassEndsThatFramesPassBeforeItsCleanup) {
    World world;
    world.LoadMain();
    Transitions transitions(world.contexts().state());
    bool thrown = false;
    transitions.onHeard = [&thrown](const std::string& name) {
        // Throws on the first hearing only, so that a later pass over the same flag can run to its
        // end.
        if (name == "MainMenu" && !thrown) {
            thrown = true;
            throw std::runtime_error("main menu listener failed");
        }
    };
    LogCapture log;

    // The call returns normally although the listener throws: the exception is caught on the way
    // and appears in the log as one Exception entry.
    world.Pass();
    EXPECT_EQ(log.messages(LogType::Exception),
              std::vector<std::string>{"main menu listener failed"});
    StateEntity& app = *world.contexts().state().appStateEntity();
    GameEntity& user = *world.contexts().game().userDataEntity();
    EXPECT_TRUE(app.transitionMainMenu()) << "the State cleanup did not run";
    EXPECT_TRUE(user.systemTriggerSaveData()) << "nor the Game cleanup";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("playerData"));

    // The next frame runs a whole pass: the pending save is written, then every flag goes.
    world.Pass();
    EXPECT_FALSE(app.transitionMainMenu());
    EXPECT_FALSE(user.systemTriggerSaveData());
    EXPECT_FALSE(user.systemTriggerLoadingDataSuccessful());
    EXPECT_EQ(World::Stored(), coretest::kInitialUserData);

    app.transitionGame(true);
    world.Pass();
    EXPECT_EQ(transitions.Take(), Heard{"Game"});
    // Still the single entry from the first frame: neither the recovery pass nor the new
    // transition raised another.
    EXPECT_EQ(log.messages(LogType::Exception).size(), 1u);
}

}  // namespace
