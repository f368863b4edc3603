#include "UI/UIMainMenuScreen.h"

#include "Generated/Contexts.h"

namespace UI {

void UIMainMenuScreen::Init(ecs::Entity& iEntity) {
    UIScreen::Init(iEntity);
    StateEntity* state = Contexts::sharedInstance()->state().CreateEntity();
    state->AddAnyMainMenuListener(this);
    listeners().Add(*state, [this, state] {
        if (state->hasAnyMainMenuListener())
            state->RemoveAnyMainMenuListener(this);
    });
}

void UIMainMenuScreen::OnAnyMainMenu(StateEntity&) {
    Open();
}

}  // namespace UI
