/*
 * Opens the main menu on the main-menu event, heard through a state entity that Init creates for
 * listening.
 */
#include "UI/UIMainMenuScreen.h"

#include "Generated/Contexts.h"

namespace UI {

void UIMainMenuScreen::Init(ecs::Entity& iEntity) {
    UIScreen::Init(iEntity);
    StateEntity* state = Contexts::sharedInstance()->state().CreateEntity();
    Listen<IAnyMainMenuListener>(*state, this);
}

void UIMainMenuScreen::OnAnyMainMenu(StateEntity&) {
    Open();
}

}  // namespace UI
