#pragma once

#include <cstdint>
#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Game/Game.h"
#include "Generated/State/State.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::UserData {

// Creates the user-data entity when constructed, gives it its initial values
// and asks for the first load.
class UserDataInitializeSystem final : public ecs::IInitializeSystem {
public:
    explicit UserDataInitializeSystem(GameContext& gameContext);
    void Initialize() override;

private:
    GameContext& _gameContext;
};

// Nothing stored: write the initial values and carry on as after a load.
class UserDataLoadFailedSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    explicit UserDataLoadFailedSystem(GameContext& gameContext);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override { return entity.isUserData(); }
    void Execute(const std::vector<GameEntity*>& entities) override;
};

class UserDataLoadCompleteSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    UserDataLoadCompleteSystem(GameContext& gameContext, StateContext& stateContext);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override { return entity.isUserData(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    StateContext& _stateContext;
};

class StartPlayGameLevelReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<GameEntity> {
public:
    explicit StartPlayGameLevelReactSystem(GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

class UserWonTheGameReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    UserWonTheGameReactSystem(StateContext& stateContext, GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

class UserFailedTheGameLevelReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    UserFailedTheGameLevelReactSystem(StateContext& stateContext, GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

class UserRestartCurrentGameLevelReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    UserRestartCurrentGameLevelReactSystem(StateContext& stateContext, GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    GameContext& _gameContext;
};

class UserDataSystems final : public ecs::Systems {
public:
    UserDataSystems(GameContext& gameContext, StateContext& stateContext);
};

// Arithmetic of the saved counters, defined for every input.
namespace Counters {
// 2^31 - 3 starts the count over; every other value gains 1, wrapping.
std::int32_t NextGameLevelCount(std::int32_t count);
// Gains 1 and stays at the largest value instead of overflowing.
std::int32_t NextGameLevel(std::int32_t level);
// Seconds truncated toward zero, limited to the 32-bit range (NaN gives 0).
std::int32_t WholeSeconds(float seconds);
// a + b limited to the 32-bit range.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b);
}  // namespace Counters

}  // namespace Core::UserData
