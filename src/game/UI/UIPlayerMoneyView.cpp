/*
 * Marks its UI entity as a money display, then answers the show, hide and value events by
 * switching the game object or writing the number.
 */
#include "UI/UIPlayerMoneyView.h"

#include <string>

#include "ContentError.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace UI {

void UIPlayerMoneyView::Init(ecs::Entity& iEntity) {
    UIElement::Init(iEntity);
    UiEntity* entity = uiEntity();
    // Puts the entity in the group that the UIPlayerMoney systems walk; without it no request
    // would reach this view.
    entity->isUIPlayerMoney(true);
    Listen<IUIPlayerMoneyShowListener>(*entity, this);
    Listen<IUIPlayerMoneyHideListener>(*entity, this);
    Listen<IUIPlayerMoneyValueListener>(*entity, this);
    // Checked after the listeners are set, so showing and hiding work without a label.
    if (!moneyTextField) {
        LogContentError("UIPlayerMoneyView", gameObject().name(), "moneyTextField is not set",
                        "the money is not shown");
    }
}

void UIPlayerMoneyView::OnUIPlayerMoneyShow(UiEntity&) {
    gameObject().SetActive(true);
}

void UIPlayerMoneyView::OnUIPlayerMoneyHide(UiEntity&) {
    gameObject().SetActive(false);
}

void UIPlayerMoneyView::OnUIPlayerMoneyValue(UiEntity&, std::int32_t value) {
    if (engine::Text* text = moneyTextField.get())
        text->text(std::to_string(value));
}

}  // namespace UI
