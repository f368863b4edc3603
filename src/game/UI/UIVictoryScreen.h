#pragma once

#include "Core/UI/UIScreen.h"
#include "GameTypes.h"
#include "Generated/State/State.h"
#include "UI/UIPlayerMoneyRewardView.h"
#include "engine/Ref.h"

namespace UI {

// Shown when the level is won, with the complete button and the reward labels.
class UIVictoryScreen final : public Core::UI::UIScreen, public IAnyVictoryListener {
public:
    void Init(ecs::Entity& iEntity) override;
    void OnAnyVictory(StateEntity& entity) override;

private:
    friend void ::RegisterGameTypes(engine::TypeRegistry& types);

    engine::Ref<UIPlayerMoneyRewardView> _uiPlayerMoneyrewardView;
};

}  // namespace UI
