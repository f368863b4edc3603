/*
 * Registers the screen as a listener on a new state entity and opens it when a defeat is reported.
 */
#include "UI/UIDefeatScreen.h"

#include "Generated/Contexts.h"

namespace UI {

void UIDefeatScreen::Init(ecs::Entity& iEntity) {
    UIScreen::Init(iEntity);
    StateEntity* state = Contexts::sharedInstance()->state().CreateEntity();
    Listen<IAnyDefeatListener>(*state, this);
}

void UIDefeatScreen::OnAnyDefeat(StateEntity&) {
    Open();
}

}  // namespace UI
