/*
 * Carries application state changes over to the Game, Level and State contexts. The initialize
 * system sets up the two single entities, and each listener then reacts to one state component by
 * writing a flag or creating a request. The listeners use those single entities without a null
 * check, so the initialize step has to come before the first pass.
 */
#include "Core/ApplicationStates/ApplicationStateTransitionSystems.h"

namespace Core::ApplicationStates {

ApplicationInitializeSystem::ApplicationInitializeSystem(GameContext& gameContext,
                                                         StateContext& stateContext)
    : _gameContext(gameContext), _stateContext(stateContext) {}

void ApplicationInitializeSystem::Initialize() {
    // These flags are set on the contexts themselves, with no entity at hand yet; the listeners
    // later write through currentGameEntity() and appStateEntity().
    _gameContext.isStaticCurrentGame(true);
    _stateContext.isStaticAppState(true);
}

StartGameTransitionListenerSystem::StartGameTransitionListenerSystem(StateContext& stateContext,
                                                                     GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Game())),
      _gameContext(gameContext) {}

void StartGameTransitionListenerSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    // The collected entities serve only as a trigger; the effect goes to the one current-game
    // entity.
    _gameContext.currentGameEntity()->isGameStarted(true);
}

VictoryTransitionListenerSystem::VictoryTransitionListenerSystem(StateContext& stateContext,
                                                                 GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Victory())),
      _gameContext(gameContext) {}

void VictoryTransitionListenerSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    _gameContext.currentGameEntity()->isGameStarted(false);
}

DefeatTransitionListenerSystem::DefeatTransitionListenerSystem(StateContext& stateContext,
                                                               GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Defeat())),
      _gameContext(gameContext) {}

void DefeatTransitionListenerSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    // Same effect as a victory: both endings clear the flag that the Game state sets.
    _gameContext.currentGameEntity()->isGameStarted(false);
}

RestartLevelTransitionListenerSystem::RestartLevelTransitionListenerSystem(
    StateContext& stateContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Restart())),
      _stateContext(stateContext) {}

void RestartLevelTransitionListenerSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    // A restart goes by way of the main menu and makes no level request, which is what sets it
    // apart from completing a level.
    _stateContext.appStateEntity()->transitionMainMenu(true);
}

CompleteLevelTransitionListenerSystem::CompleteLevelTransitionListenerSystem(
    StateContext& stateContext, LevelContext& levelContext)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::CompleteLevel())),
      _stateContext(stateContext),
      _levelContext(levelContext) {}

void CompleteLevelTransitionListenerSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    // Requested before the menu transition is set, so the request already exists for whatever
    // reacts to that transition. One run creates one request, even if two CompleteLevel entities
    // were collected.
    _levelContext.CreateEntity()->eventLoadNextGameLevel(true);
    _stateContext.appStateEntity()->transitionMainMenu(true);
}

ApplicationStateTransitionSystems::ApplicationStateTransitionSystems(GameContext& gameContext,
                                                                     LevelContext& levelContext,
                                                                     StateContext& stateContext) {
    Add(std::make_unique<ApplicationInitializeSystem>(gameContext, stateContext));
    // Order counts when several states are collected in one pass: with Game and Victory together,
    // the start listener sets the flag to true and the victory listener, added later, leaves it
    // false.
    Add(std::make_unique<StartGameTransitionListenerSystem>(stateContext, gameContext));
    Add(std::make_unique<VictoryTransitionListenerSystem>(stateContext, gameContext));
    Add(std::make_unique<DefeatTransitionListenerSystem>(stateContext, gameContext));
    Add(std::make_unique<RestartLevelTransitionListenerSystem>(stateContext));
    Add(std::make_unique<CompleteLevelTransitionListenerSystem>(stateContext, levelContext));
}

}  // namespace Core::ApplicationStates
