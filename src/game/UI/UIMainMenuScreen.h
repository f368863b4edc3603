#pragma once

#include "Core/UI/UIScreen.h"
#include "Generated/State/State.h"

namespace UI {

// The main menu, with the start button.
class UIMainMenuScreen final : public Core::UI::UIScreen, public IAnyMainMenuListener {
public:
    void Init(ecs::Entity& iEntity) override;
    void OnAnyMainMenu(StateEntity& entity) override;
};

}  // namespace UI
