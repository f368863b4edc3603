/*
 * Assembles the UI systems, with the root schema ahead of the money systems because its views
 * supply the displays they write to.
 */
#include "UI/UISystems.h"

#include <memory>

#include "UI/UIPlayerMoneySystems.h"
#include "UI/UIRootSchemaInitializeSystem.h"

namespace UI {

UISystems::UISystems(GameContext& gameContext, StateContext& stateContext, UiContext& uiContext)
    : ecs::Systems("UISystems") {
    Add(std::make_unique<UIRootSchemaInitializeSystem>(uiContext));
    Add(std::make_unique<UIPlayerMoneySystems>(gameContext, stateContext, uiContext));
}

}  // namespace UI
