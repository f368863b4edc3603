#pragma once

#include <vector>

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

class StartGameTransitionListenerSystem final : public ecs::ReactiveSystem<StateEntity> {
public:
    StartGameTransitionListenerSystem(StateContext& stateContext, GameContext& gameContext);
    using ecs::ReactiveSystem<StateEntity>::Execute;

protected:
    bool Filter(StateEntity&) override { return true; }
    void Execute(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

class VictoryTransitionListenerSystem final : public ecs::ReactiveSystem<StateEntity> {
public:
    VictoryTransitionListenerSystem(StateContext& stateContext, GameContext& gameContext);
    using ecs::ReactiveSystem<StateEntity>::Execute;

protected:
    bool Filter(StateEntity&) override { return true; }
    void Execute(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

class DefeatTransitionListenerSystem final : public ecs::ReactiveSystem<StateEntity> {
public:
    DefeatTransitionListenerSystem(StateContext& stateContext, GameContext& gameContext);
    using ecs::ReactiveSystem<StateEntity>::Execute;

protected:
    bool Filter(StateEntity&) override { return true; }
    void Execute(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

class RestartLevelTransitionListenerSystem final : public ecs::ReactiveSystem<StateEntity> {
public:
    explicit RestartLevelTransitionListenerSystem(StateContext& stateContext);
    using ecs::ReactiveSystem<StateEntity>::Execute;

protected:
    bool Filter(StateEntity&) override { return true; }
    void Execute(const std::vector<StateEntity*>& entities) override;

private:
    StateContext& _stateContext;
};

class CompleteLevelTransitionListenerSystem final : public ecs::ReactiveSystem<StateEntity> {
public:
    CompleteLevelTransitionListenerSystem(StateContext& stateContext, LevelContext& levelContext);
    using ecs::ReactiveSystem<StateEntity>::Execute;

protected:
    bool Filter(StateEntity&) override { return true; }
    void Execute(const std::vector<StateEntity*>& entities) override;

private:
    StateContext& _stateContext;
    LevelContext& _levelContext;
};

// Turns transitions into their direct consequences: gameplay on or off, a
// return to the main menu, a level load request.
class ApplicationStateTransitionSystems final : public ecs::Systems {
public:
    ApplicationStateTransitionSystems(GameContext& gameContext, LevelContext& levelContext,
                                      StateContext& stateContext);
};

}  // namespace Core::ApplicationStates
