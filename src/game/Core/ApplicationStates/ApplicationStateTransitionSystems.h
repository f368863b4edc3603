/*
 * Declares the systems that react to application states and the group that owns them. Each
 * listener takes its collector from the StateContext in its constructor and afterwards keeps just
 * the contexts it writes to. Those are held by reference, so the contexts must outlive the
 * systems.
 */
#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Game/Game.h"
#include "Generated/Level/Level.h"
#include "Generated/State/State.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::ApplicationStates {

// Creates the current-game and AppState entities before the first pass.
class ApplicationInitializeSystem final : public ecs::IInitializeSystem {
public:
    ApplicationInitializeSystem(GameContext& gameContext, StateContext& stateContext);
    void Initialize() override;

private:
    GameContext& _gameContext;
    StateContext& _stateContext;
};

// The transition listeners act once per run, however many entities were gathered.

class StartGameTransitionListenerSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    // The state context is needed only to make the collector and is not kept.
    StartGameTransitionListenerSystem(StateContext& stateContext, GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

// Switches gameplay off on a win by clearing the flag that StartGameTransitionListenerSystem sets.
class VictoryTransitionListenerSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    VictoryTransitionListenerSystem(StateContext& stateContext, GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

// Differs from VictoryTransitionListenerSystem only in the component it collects.
class DefeatTransitionListenerSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    DefeatTransitionListenerSystem(StateContext& stateContext, GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

// Answers a restart by sending the application to the main menu, without touching the Level
// context.
class RestartLevelTransitionListenerSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    explicit RestartLevelTransitionListenerSystem(StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    // Both source and target: the collector watches this context, and the transition is set on its
    // AppState entity.
    StateContext& _stateContext;
};

// Asks for the next level and then returns to the main menu, so it needs two contexts to write to.
class CompleteLevelTransitionListenerSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    CompleteLevelTransitionListenerSystem(StateContext& stateContext, LevelContext& levelContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    StateContext& _stateContext;
    // Receives a new request entity for each run.
    LevelContext& _levelContext;
};

// Turns transitions into their direct consequences: gameplay on or off, a
// return to the main menu, a level load request.
class ApplicationStateTransitionSystems final : public ecs::Systems {
public:
    // Hands the contexts on to its children and stores none itself.
    ApplicationStateTransitionSystems(GameContext& gameContext, LevelContext& levelContext,
                                      StateContext& stateContext);
};

}  // namespace Core::ApplicationStates
