/*
 * Opens the screen on the victory event and connects the reward view to the user-data entity. Init
 * looks that entity up once, so it must exist by then.
 */
#include "UI/UIVictoryScreen.h"

#include "ContentError.h"
#include "Generated/Contexts.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace UI {

void UIVictoryScreen::Init(ecs::Entity& iEntity) {
    UIScreen::Init(iEntity);
    StateEntity* state = Contexts::sharedInstance()->state().CreateEntity();
    Listen<IAnyVictoryListener>(*state, this);

    // Without its reward view the screen still opens; only its labels stay as they are.
    UIPlayerMoneyRewardView* view = _uiPlayerMoneyrewardView.get();
    if (view == nullptr) {
        LogContentError("UIVictoryScreen", gameObject().name(),
                        "_uiPlayerMoneyrewardView is not set", "no reward view listens");
        return;
    }
    GameEntity* user = Contexts::sharedInstance()->game().userDataEntity();
    if (user == nullptr) {
        LogContentError("UIVictoryScreen", gameObject().name(),
                        "there is no user-data entity to listen on", "no reward view listens");
        return;
    }
    // Registered through the view's own Listen, with the view as listener. The level index serves
    // only as a trigger: the view ignores its value and writes a fixed text.
    view->Listen<IUserDataCurrentGameLevelListener>(*user, view);
}

void UIVictoryScreen::OnAnyVictory(StateEntity&) {
    Open();
}

}  // namespace UI
