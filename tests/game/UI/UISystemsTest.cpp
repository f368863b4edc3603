// The places of the user-interface systems: last but one in the gameplay group, the root schema
// first, then the money display's three systems.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>
#include <vector>

#include "Game/GameSystems.h"
#include "UI/UISystems.h"
#include "game/UI/UITestSupport.h"

namespace {

using Names = std::vector<std::string>;

// A group's own name, else the class name without its namespace.
std::string NameOf(const ecs::ISystem& system) {
    // A group without a name falls through to its class name, as does a system that is no group.
    if (const auto* group = dynamic_cast<const ecs::Systems*>(&system);
        group != nullptr && !group->name().empty()) {
        return group->name();
    }
    int status = 0;
    // The demangler allocates the result with malloc and leaves it to the caller to free. On
    // failure it returns null with a non-zero status; the raw type name is used then, and freeing
    // null does nothing.
    char* demangled = abi::__cxa_demangle(typeid(system).name(), nullptr, nullptr, &status);
    std::string name = status == 0 ? demangled : typeid(system).name();
    std::free(demangled);
    // Cuts after the last "::", so "UI::UISystems" has it at 2 and keeps the text from 4,
    // "UISystems". A class in the global namespace is returned whole.
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Lists direct children only, in running order. Passing a system that is not a group throws
// std::bad_cast.
Names Children(const ecs::ISystem& system) {
    Names out;
    for (const auto& child : dynamic_cast<const ecs::Systems&>(system).children())
        out.push_back(NameOf(*child));
    return out;
}

TEST(UISystemsTest, TheGameplayGroupRunsTheUserInterfaceInItsOrder) {
    uitest::UiWorld ui;
    ASSERT_NE(ui.core->systems(), nullptr) << ui.core->startupError();
    // The gameplay group is picked by position, so a system added before it in the root shifts the
    // index; the type check below then stops the test.
    const ecs::ISystem& game = *ui.core->systems()->children()[10];
    ASSERT_NE(dynamic_cast<const GameSystems*>(&game), nullptr);
    const Names gameplay = Children(game);
    // Guards the step back by two from the end, which needs at least two names.
    ASSERT_GE(gameplay.size(), 2u);
    EXPECT_EQ(Names(gameplay.end() - 2, gameplay.end()), (Names{"UISystems", "GameCameraSystems"}));

    const auto& children = dynamic_cast<const ecs::Systems&>(game).children();
    const auto& uiSystems = *children[children.size() - 2];
    // A group's name is free text, so matching it above does not prove the class; this does.
    ASSERT_NE(dynamic_cast<const UI::UISystems*>(&uiSystems), nullptr);
    EXPECT_EQ(Children(uiSystems), (Names{"UIRootSchemaInitializeSystem", "UIPlayerMoneySystems"}));
    EXPECT_EQ(Children(*dynamic_cast<const ecs::Systems&>(uiSystems).children()[1]),
              (Names{"UIPlayerMoneyShowReactSystem", "UIPlayerMoneyHideReactSystem",
                     "UIPlayerMoneyValueReactSystem"}));
}

}  // namespace
