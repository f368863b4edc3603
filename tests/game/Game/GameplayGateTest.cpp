// The gameplay group's places, and the gate that holds its systems outside play.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Core/GameCore.h"
#include "Game/ActivateEnemyExecuteSystem.h"
#include "Game/GameSystems.h"
#include "Game/HelperArrowExecuteSystem.h"
#include "Game/HelperHelArrowExecuteSystem.h"
#include "Game/MovePlayerWithJoystickExecuteSystem.h"
#include "Game/PlayerDeadExecuteSystem.h"
#include "Game/SearchEnemyExecuteSystem.h"
#include "Game/StaminaControlExecuteSystem.h"
#include "Game/WinLoseLogikcExecuteSystem.h"
#include "engine/KeyCode.h"
#include "engine/TouchPhase.h"
#include "game/Game/GameplayTestSupport.h"

namespace {

using Names = std::vector<std::string>;

// A group's own name, else the class name without its namespace.
std::string NameOf(const ecs::ISystem& system) {
    // A group with an empty name falls through to the class name, so each system still gets a
    // label that can be compared.
    if (const auto* group = dynamic_cast<const ecs::Systems*>(&system);
        group != nullptr && !group->name().empty()) {
        return group->name();
    }
    int status = 0;
    // The demangler allocates the buffer with malloc and hands it over, so it has to be released
    // with free. The text is copied into the string before that. On failure the pointer is null,
    // which free accepts, and the raw type name is used.
    char* demangled = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : typeid(system).name();
    std::free(demangled);
    // Cuts after the last scope separator: "GameCamera::GameCameraSystems" becomes
    // "GameCameraSystems". The 2 skips both colons.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

TEST(GameplayGroupTest, TheGameplaySystemsStandAtTheirPlaces) {
    coretest::World world;
    Core::GameCore& core = world.LoadMain();
    ASSERT_NE(core.systems(), nullptr) << core.startupError();
    const GameSystems* gameplay = nullptr;
    for (const auto& child : core.systems()->children()) {
        if (const auto* group = dynamic_cast<const GameSystems*>(child.get()))
            gameplay = group;
    }
    ASSERT_NE(gameplay, nullptr);
    Names names;
    for (const auto& child : gameplay->children())
        names.push_back(NameOf(*child));

    // The whole list is compared, so adding, removing or moving a gameplay system means editing it
    // here. Nested groups count as one entry each; their own children are not listed.
    EXPECT_EQ(names,
              (Names{"GameLoadPlayerDataCompleteReactSystem", "MovePlayerWithJoystickExecuteSystem",
                     "SearchEnemyExecuteSystem", "ActivateEnemyExecuteSystem",
                     "HelperArrowExecuteSystem", "HelperHelArrowExecuteSystem",
                     "StaminaControlExecuteSystem", "TurretShootingExecuteSystem",
                     "EnemyExplosiveReactiveSystem", "PlayerDeadExecuteSystem",
                     "WinLoseLogikcExecuteSystem", "UISystems", "GameCameraSystems"}));
}

// Gives the table a plain function pointer per system type, so that each round can build a new
// system after its field exists.
template <class T>
std::unique_ptr<ecs::ISystem> Make() {
    return std::make_unique<T>();
}

// Everything the gameplay systems read, ready to be written.
struct Stage {
    // Needs a field whose unique entities already stand, because the level and user data are
    // dereferenced while the members are initialised.
    explicit Stage(gameplaytest::Field& field, bool withEnemy)
        : player(field.Player({0.0f, 0.0f, 10.0f})),
          helicopter(field.Helicopter({0.0f, 0.0f, 50.0f})),
          level(*field.game.currentGameLevelEntity()),
          userData(*field.game.userDataEntity()) {
        field.Camera();
        field.Joystick({1.0f, 0.0f});
        // Without an enemy the pointer stays null, so a row that reads it in its check must ask
        // for one.
        if (withEnemy)
            enemy = &field.Enemy({0.0f, 0.0f, 11.0f});
        // Setting the flag is what makes the unique touch entity exist; the next line fetches it,
        // so the two cannot be swapped.
        field.input.isTouchData(true);
        field.input.touchDataEntity()->AddTouchPhase(engine::TouchPhase::Began);
        // The rates go on the user data and not on the player, so a stamina rate found on the
        // player must have been written by the system.
        userData.AddStaminaRate(5.0f);
        userData.AddHp(30.0f);
        field.BodyOf(player).velocity({0.0f, 0.0f, 1.0f});
    }

    GameEntity& player;
    GameEntity& helicopter;
    GameEntity& level;
    GameEntity& userData;
    GameEntity* enemy = nullptr;
};

TEST(GameplayGateTest, NothingRunsOutsidePlay) {
    // One row names a system, how to build it, whether an enemy stands on the field, and a check
    // for a component that the stage itself never adds.
    struct Case {
        const char* name;
        std::unique_ptr<ecs::ISystem> (*make)();
        bool withEnemy;
        std::function<bool(const Stage&)> wrote;
    };
    const Case cases[] = {
        {"movement", &Make<MovePlayerWithJoystickExecuteSystem>, true,
         [](const Stage& s) { return s.player.hasVelocityChange(); }},
        {"enemy tick", &Make<SearchEnemyExecuteSystem>, true,
         [](const Stage& s) { return s.enemy->hasEnemyUpdate(); }},
        {"chase and contacts", &Make<ActivateEnemyExecuteSystem>, true,
         [](const Stage& s) { return s.player.hasCountCollision(); }},
        {"enemy arrow", &Make<HelperArrowExecuteSystem>, true,
         [](const Stage& s) { return s.level.hasArrowPosition(); }},
        {"helicopter arrow", &Make<HelperHelArrowExecuteSystem>, false,
         [](const Stage& s) { return s.level.hasArrowPositionHel(); }},
        {"stamina", &Make<StaminaControlExecuteSystem>, true,
         [](const Stage& s) { return s.player.hasStaminaRate(); }},
        {"hit points", &Make<PlayerDeadExecuteSystem>, true,
         [](const Stage& s) { return s.player.hasHpTimer() || s.player.hasPlayerDown(); }},
        {"helicopter descent", &Make<WinLoseLogikcExecuteSystem>, false,
         [](const Stage& s) { return s.helicopter.hasHelicopterMoveDown(); }},
    };
    // The first two states must both stop a system: no current game entity at all, and one that
    // has not started. The open state is the control, proving that the same stage does make the
    // system write, so silence in the other two means something.
    enum class Gate { NoCurrentGame, Closed, Open };
    for (const Case& c : cases) {
        for (Gate gate : {Gate::NoCurrentGame, Gate::Closed, Gate::Open}) {
            SCOPED_TRACE(testing::Message() << c.name << ", gate " << static_cast<int>(gate));
            // Built anew for each of the 24 rounds. The checks only ask whether a component is
            // present, so one left from an open round would spoil the next.
            gameplaytest::Field field;
            const Stage stage(field, c.withEnemy);
            // Removes the entity altogether. Gate would dereference it, so that call belongs only
            // to the other two states.
            if (gate == Gate::NoCurrentGame)
                field.game.isStaticCurrentGame(false);
            else
                field.Gate(gate == Gate::Open);
            const std::unique_ptr<ecs::ISystem> system = c.make();
            // Casting to a reference throws if the system lacks the interface, so a wrong table
            // entry fails the test instead of being skipped.
            dynamic_cast<ecs::IInitializeSystem&>(*system).Initialize();
            auto& execute = dynamic_cast<ecs::IExecuteSystem&>(*system);
            // Two frames offer both kinds of input, first the pointer and then the key, with one
            // Execute after each. A system that reacts to either gets its chance before the single
            // check.
            field.Press();
            execute.Execute();
            field.Key(engine::KeyCode::R);
            execute.Execute();
            // An equality tests both directions: a write behind a shut gate fails, and so does a
            // missing write behind an open one.
            EXPECT_EQ(c.wrote(stage), gate == Gate::Open);
        }
    }
}

}  // namespace
