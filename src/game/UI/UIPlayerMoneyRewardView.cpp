#include "UI/UIPlayerMoneyRewardView.h"

#include <string>

namespace UI {

// An unset label is skipped: a throwing listener would end every pass that reaches it.

void UIPlayerMoneyRewardView::OnUserDataMoneyReward(GameEntity&, std::int32_t value) {
    if (engine::Text* text = levelMoneyRewardTextField.get())
        text->text("+" + std::to_string(value));
}

void UIPlayerMoneyRewardView::OnUserDataCurrentGameLevel(GameEntity&, std::int32_t) {
    if (engine::Text* text = levelCompleteTmp.get())
        text->text("Level\n Complete");
}

}  // namespace UI
