#pragma once

#include "Generated/Game/Game.h"
#include "Generated/State/State.h"
#include "Generated/Ui/Ui.h"
#include "ecs/Systems.h"

namespace UI {

// Every user-interface system, run after the gameplay logic of the same pass.
class UISystems final : public ecs::Systems {
public:
    UISystems(GameContext& gameContext, StateContext& stateContext, UiContext& uiContext);
};

}  // namespace UI
