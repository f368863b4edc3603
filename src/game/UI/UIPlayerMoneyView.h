#pragma once

#include <cstdint>

#include "Core/UI/UIElement.h"
#include "Generated/Ui/Ui.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace UI {

// Shows the user's money; hidden at victory, defeat and loading, shown at the main menu and
// in play.
class UIPlayerMoneyView final : public Core::UI::UIElement,
                                public IUIPlayerMoneyShowListener,
                                public IUIPlayerMoneyHideListener,
                                public IUIPlayerMoneyValueListener {
public:
    engine::Ref<engine::Text> moneyTextField;

    void Init(ecs::Entity& iEntity) override;
    void OnUIPlayerMoneyShow(UiEntity& entity) override;
    void OnUIPlayerMoneyHide(UiEntity& entity) override;
    void OnUIPlayerMoneyValue(UiEntity& entity, std::int32_t value) override;
};

}  // namespace UI
