#pragma once

#include "Core/UI/UIScreen.h"
#include "Generated/State/State.h"

namespace UI {

// Shown when the level is lost, with the restart button.
class UIDefeatScreen final : public Core::UI::UIScreen, public IAnyDefeatListener {
public:
    void Init(ecs::Entity& iEntity) override;
    void OnAnyDefeat(StateEntity& entity) override;
};

}  // namespace UI
