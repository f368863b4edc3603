/*
 * Opens the loading screen on the loading event, heard through a state entity that Init creates
 * for listening.
 */
#include "UI/UILoadingScreen.h"

#include "Generated/Contexts.h"

namespace UI {

void UILoadingScreen::Init(ecs::Entity& iEntity) {
    UIScreen::Init(iEntity);
    StateEntity* state = Contexts::sharedInstance()->state().CreateEntity();
    Listen<IAnyLoadingListener>(*state, this);
}

void UILoadingScreen::OnAnyLoading(StateEntity&) {
    Open();
}

}  // namespace UI
