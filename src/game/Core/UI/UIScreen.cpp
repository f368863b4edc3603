/*
 * Hides each screen at initialisation and swaps the visible one on opening; one static handle,
 * shared by all screens, remembers the screen opened last.
 */
#include "Core/UI/UIScreen.h"

#include "engine/GameObject.h"
#include "engine/RectTransform.h"

namespace Core::UI {

engine::Ref<UIScreen>& UIScreen::CurrentOpenScreenRef() {
    static engine::Ref<UIScreen> current;
    return current;
}

UIScreen* UIScreen::currentOpenScreen() {
    return CurrentOpenScreenRef().get();
}

void UIScreen::ResetCurrentOpenScreen() {
    CurrentOpenScreenRef() = nullptr;
}

void UIScreen::Init(ecs::Entity& iEntity) {
    VistelAdvUi::Init(iEntity);
    gameObject().SetActive(false);
    uiEntity()->rectTransform().value->localPosition(engine::Vector3{0.0f, 0.0f, 0.0f});
}

void UIScreen::Open() {
    // A listener may still be called in the frame its screen was destroyed.
    if (isDestroyed())
        return;
    engine::Ref<UIScreen>& current = CurrentOpenScreenRef();
    // Opening the screen that is already current hides it and shows it again, so it is switched
    // off and on.
    if (UIScreen* previous = current.get())
        previous->gameObject().SetActive(false);
    current = engine::RefTo(*this);
    gameObject().SetActive(true);
}

}  // namespace Core::UI
