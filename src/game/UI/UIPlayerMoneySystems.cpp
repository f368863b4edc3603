/*
 * Turns game-state transitions and changes of the user's money into components on the UI entities
 * that are money displays. Each system pairs a collector, which gathers the changed entities, with
 * the group of displays to write to. The systems never touch a view: UIPlayerMoneyView listens on
 * its own entity and does the visible work.
 */
#include "UI/UIPlayerMoneySystems.h"

#include <memory>

namespace UI {

UIPlayerMoneyShowReactSystem::UIPlayerMoneyShowReactSystem(StateContext& stateContext,
                                                           UiContext& uiContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(stateContext.CreateCollector(
          StateMatcher::AnyOf({StateMatcher::MainMenu(), StateMatcher::Game()}))),
      _uiPlayerMoneyGroup(uiContext.GetGroup(UiMatcher::UIPlayerMoney())) {}

void UIPlayerMoneyShowReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    // Setting the request does not change who belongs to the group, which depends on UIPlayerMoney
    // alone, so it can be done while walking it.
    for (UiEntity* display : _uiPlayerMoneyGroup)
        display->isUIPlayerMoneyShow(true);
}

UIPlayerMoneyHideReactSystem::UIPlayerMoneyHideReactSystem(StateContext& stateContext,
                                                           UiContext& uiContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::AnyOf(
              {StateMatcher::Defeat(), StateMatcher::Victory(), StateMatcher::Loading()}))),
      _uiPlayerMoneyGroup(uiContext.GetGroup(UiMatcher::UIPlayerMoney())) {}

void UIPlayerMoneyHideReactSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    for (UiEntity* display : _uiPlayerMoneyGroup)
        display->isUIPlayerMoneyHide(true);
}

UIPlayerMoneyValueReactSystem::UIPlayerMoneyValueReactSystem(GameContext& gameContext,
                                                             UiContext& uiContext)
    : ecs::ReactiveSystem<GameEntity>(gameContext.CreateCollector(GameMatcher::UserDataMoney())),
      _uiPlayerMoneyGroup(uiContext.GetGroup(UiMatcher::UIPlayerMoney())) {}

void UIPlayerMoneyValueReactSystem::Execute(const std::vector<GameEntity*>& entities) {
    // Should several user entities be collected, the last one wins: with 5 and then 8, each
    // display is written twice and keeps 8.
    for (GameEntity* user : entities) {
        const std::int32_t money = user->userDataMoney().value;
        for (UiEntity* display : _uiPlayerMoneyGroup)
            display->ReplaceUIPlayerMoneyValue(money);
    }
}

UIPlayerMoneySystems::UIPlayerMoneySystems(GameContext& gameContext, StateContext& stateContext,
                                           UiContext& uiContext)
    : ecs::Systems("UIPlayerMoneySystems") {
    // Show comes before hide, so if one pass has collected transitions for both, the hide request
    // is raised last.
    Add(std::make_unique<UIPlayerMoneyShowReactSystem>(stateContext, uiContext));
    Add(std::make_unique<UIPlayerMoneyHideReactSystem>(stateContext, uiContext));
    Add(std::make_unique<UIPlayerMoneyValueReactSystem>(gameContext, uiContext));
}

}  // namespace UI
