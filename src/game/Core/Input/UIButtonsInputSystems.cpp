/*
 * Four reactive systems that each watch one Button component in the Input context and answer by
 * raising a transition flag on the application state entity. They change no screens themselves;
 * the flag is their whole output, apart from restart, which also asks for a level. When there is
 * no application state entity, the press has no effect here.
 */
#include "Core/Input/UIButtonsInputSystems.h"

#include <memory>

namespace Core::Input {

ButtonOpenMainMenuReactSystem::ButtonOpenMainMenuReactSystem(InputContext& inputContext,
                                                             StateContext& stateContext)
    : Core::Extension::AcceptAllReactiveSystem<InputEntity>(
          inputContext.CreateCollector(InputMatcher::ButtonOpenMainMenu())),
      _stateContext(stateContext) {}

void ButtonOpenMainMenuReactSystem::ExecuteCollected(const std::vector<InputEntity*>& entities) {
    // Only the number of entities matters, their contents are not read. UIButton makes a new
    // entity for each press, so two presses in one pass run this twice and raise the same flag
    // again.
    for (std::size_t i = 0; i < entities.size(); ++i) {
        // Looked up anew on each turn, because the entity may not exist; the press is then
        // dropped.
        if (StateEntity* appState = _stateContext.appStateEntity())
            appState->transitionMainMenu(true);
    }
}

ButtonStartGameReactSystem::ButtonStartGameReactSystem(InputContext& inputContext,
                                                       StateContext& stateContext)
    : Core::Extension::AcceptAllReactiveSystem<InputEntity>(
          inputContext.CreateCollector(InputMatcher::ButtonStartGame())),
      _stateContext(stateContext) {}

void ButtonStartGameReactSystem::ExecuteCollected(const std::vector<InputEntity*>& entities) {
    for (std::size_t i = 0; i < entities.size(); ++i) {
        // Same rule as for the main menu: without an application state entity nothing is started
        // and the press is not kept for later.
        if (StateEntity* appState = _stateContext.appStateEntity())
            appState->transitionGame(true);
    }
}

ButtonRestartGameReactSystem::ButtonRestartGameReactSystem(InputContext& inputContext,
                                                           LevelContext& levelContext,
                                                           StateContext& stateContext)
    : Core::Extension::AcceptAllReactiveSystem<InputEntity>(
          inputContext.CreateCollector(InputMatcher::ButtonRestartGame())),
      _stateContext(stateContext),
      _levelContext(levelContext) {}

void ButtonRestartGameReactSystem::ExecuteCollected(const std::vector<InputEntity*>&) {
    StateEntity* appState = _stateContext.appStateEntity();
    // Leaving before the level entity is created keeps the two effects together: no level is
    // requested unless the restart transition can be raised too.
    if (appState == nullptr)
        return;
    // The level is requested before the restart is heard.
    _levelContext.CreateEntity()->eventLoadNextGameLevel(true);
    appState->transitionRestart(true);
}

ButtonCompleteGameReactSystem::ButtonCompleteGameReactSystem(InputContext& inputContext,
                                                             StateContext& stateContext)
    : Core::Extension::AcceptAllReactiveSystem<InputEntity>(
          inputContext.CreateCollector(InputMatcher::ButtonCompleteGame())),
      _stateContext(stateContext) {}

// The entities are ignored, so several presses collected in one pass raise the flag once.
void ButtonCompleteGameReactSystem::ExecuteCollected(const std::vector<InputEntity*>&) {
    if (StateEntity* appState = _stateContext.appStateEntity())
        appState->transitionCompleteLevel(true);
}

UIButtonsInputSystems::UIButtonsInputSystems(InputContext& inputContext, LevelContext& levelContext,
                                             StateContext& stateContext) {
    // The systems watch different components, and UIButton puts a single flag on each entity it
    // makes, so one such press reaches just one of these four.
    Add(std::make_unique<ButtonOpenMainMenuReactSystem>(inputContext, stateContext));
    Add(std::make_unique<ButtonStartGameReactSystem>(inputContext, stateContext));
    Add(std::make_unique<ButtonRestartGameReactSystem>(inputContext, levelContext, stateContext));
    Add(std::make_unique<ButtonCompleteGameReactSystem>(inputContext, stateContext));
}

}  // namespace Core::Input
