#pragma once

#include "Core/UI/UIScreen.h"
#include "Generated/State/State.h"

namespace UI {

// Shown while loading; nothing raises that transition.
class UILoadingScreen final : public Core::UI::UIScreen, public IAnyLoadingListener {
public:
    void Init(ecs::Entity& iEntity) override;
    void OnAnyLoading(StateEntity& entity) override;
};

}  // namespace UI
