#pragma once

#include "Core/UI/UIScreen.h"
#include "Generated/State/State.h"

namespace UI {

// The screen shown during play.
class UIGameScreen final : public Core::UI::UIScreen, public IAnyGameListener {
public:
    void Init(ecs::Entity& iEntity) override;
    void OnAnyGame(StateEntity& entity) override;
};

}  // namespace UI
