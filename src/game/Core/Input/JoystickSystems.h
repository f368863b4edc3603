#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Core/Input/Joystick.h"
#include "Generated/Game/Game.h"
#include "Generated/Input/Input.h"
#include "Generated/State/State.h"
#include "Generated/Ui/Ui.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"
#include "engine/Ref.h"

namespace Core::Input {

// Makes the joystick entity for the scene's joystick view, before the first pass.
class JoystickInitializeSystem final : public ecs::IInitializeSystem {
public:
    explicit JoystickInitializeSystem(GameContext& gameContext);
    void Initialize() override;

private:
    GameContext& _gameContext;
    const engine::Ref<Joystick> _joystick;
    const bool _initialized;
};

// The finger goes down: the joystick appears under it, centred.
class JoystickTouchBeganReactSystem final : public ecs::ReactiveSystem<InputEntity> {
public:
    JoystickTouchBeganReactSystem(InputContext& inputContext, GameContext& gameContext);
    using ecs::ReactiveSystem<InputEntity>::Execute;

protected:
    bool Filter(InputEntity& entity) override;
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    ecs::Group<GameEntity>& _joystickGroup;
    std::vector<GameEntity*> _buffer;
};

// The game starts with a finger already down: the joystick appears where it was last seen.
class JoystickBeganReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    JoystickBeganReactSystem(InputContext& inputContext, GameContext& gameContext,
                             StateContext& stateContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    ecs::Group<GameEntity>& _joystickGroup;
    ecs::Group<InputEntity>& _inputGroup;
    InputContext& inputContext;
    GameContext& gameContext;
    StateContext& stateContext;
    std::vector<GameEntity*> _buffer;
};

// The finger moves or rests: the input is its offset from the background's centre.
class JoystickTouchMovedReactSystem final : public ecs::ReactiveSystem<InputEntity> {
public:
    JoystickTouchMovedReactSystem(InputContext& inputContext, GameContext& gameContext);
    using ecs::ReactiveSystem<InputEntity>::Execute;

protected:
    bool Filter(InputEntity& entity) override;
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    ecs::Group<GameEntity>& _joystickGroup;
    std::vector<GameEntity*> _buffer;
};

// The finger is lifted: the joystick hides and lets go.
class JoystickTouchEndedReactSystem final : public ecs::ReactiveSystem<InputEntity> {
public:
    JoystickTouchEndedReactSystem(InputContext& inputContext, GameContext& gameContext);
    using ecs::ReactiveSystem<InputEntity>::Execute;

protected:
    bool Filter(InputEntity& entity) override;
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    ecs::Group<GameEntity>& _joystickGroup;
    std::vector<GameEntity*> _buffer;
};

// The axes and the direction follow the input.
class JoystickRefreshAxisSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    explicit JoystickRefreshAxisSystem(GameContext& context);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;
};

// The first game start wakes the joystick for the rest of the run.
class JoystickActivateOnGameStartReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    JoystickActivateOnGameStartReactSystem(StateContext& stateContext, GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    ecs::Group<GameEntity>& _joystickGroup;
    std::vector<GameEntity*> _buffer;
};

class JoystickSystems final : public ecs::Systems {
public:
    JoystickSystems(GameContext& gameContext, InputContext& inputContext,
                    StateContext& stateContext, UiContext& uiContext);
};

}  // namespace Core::Input
