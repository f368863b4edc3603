#include "UI/UIGameScreen.h"

#include "Generated/Contexts.h"

namespace UI {

void UIGameScreen::Init(ecs::Entity& iEntity) {
    UIScreen::Init(iEntity);
    StateEntity* state = Contexts::sharedInstance()->state().CreateEntity();
    state->AddAnyGameListener(this);
    listeners().Add(*state, [this, state] {
        if (state->hasAnyGameListener())
            state->RemoveAnyGameListener(this);
    });
}

void UIGameScreen::OnAnyGame(StateEntity&) {
    Open();
}

}  // namespace UI
