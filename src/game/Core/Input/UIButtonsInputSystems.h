/*
 * Declares the systems that link UI buttons to the application state, and the group that builds
 * them. Each passes its base class a collector for one Button component and receives the gathered
 * entities in ExecuteCollected. They hold references to the contexts, which therefore must outlive
 * them.
 */
#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Input/Input.h"
#include "Generated/Level/Level.h"
#include "Generated/State/State.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::Input {

// Button presses become application state transitions, in the pass after the press.

class ButtonOpenMainMenuReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<InputEntity> {
public:
    ButtonOpenMainMenuReactSystem(InputContext& inputContext, StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<InputEntity*>& entities) override;

private:
    // The context is kept rather than the application state entity, so the entity is looked up
    // when a press is handled and may be missing until then.
    StateContext& _stateContext;
};

class ButtonStartGameReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<InputEntity> {
public:
    ButtonStartGameReactSystem(InputContext& inputContext, StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<InputEntity*>& entities) override;

private:
    StateContext& _stateContext;
};

// However many presses came in, one level request per pass.
class ButtonRestartGameReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<InputEntity> {
public:
    ButtonRestartGameReactSystem(InputContext& inputContext, LevelContext& levelContext,
                                 StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<InputEntity*>& entities) override;

private:
    StateContext& _stateContext;
    // Receives a new entity carrying the level request; the other three systems need no level
    // context.
    LevelContext& _levelContext;
};

class ButtonCompleteGameReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<InputEntity> {
public:
    ButtonCompleteGameReactSystem(InputContext& inputContext, StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<InputEntity*>& entities) override;

private:
    StateContext& _stateContext;
};

// Creates and owns the four systems; the level context is passed on to restart alone.
class UIButtonsInputSystems final : public ecs::Systems {
public:
    UIButtonsInputSystems(InputContext& inputContext, LevelContext& levelContext,
                          StateContext& stateContext);
};

}  // namespace Core::Input
