/*
 * Declares the camera systems and the GameCameraSystems collection that builds and owns them. Each
 * system takes its groups from the context in its constructor and keeps them as references, so
 * none can be rebound to another context later.
 */
#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Game/Game.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace GameCamera {

// Hands a target to the virtual camera with index 0; only the first request of a pass counts.
class VirtualCameraSetTargetReactSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    explicit VirtualCameraSetTargetReactSystem(GameContext& gameContext);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    // Execute reads the transform of the first entity untested and relies on this check.
    bool Filter(GameEntity& entity) override { return entity.hasTransform(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    ecs::Group<GameEntity>& _virtualCamerasGroup;
};

// Turns the size of the rendering camera's rotation into a tilt about x.
class CalculateXAxisAngleFromCameraSystem final : public ecs::IExecuteSystem {
public:
    explicit CalculateXAxisAngleFromCameraSystem(GameContext& gameContext);
    void Execute() override;

private:
    ecs::Group<GameEntity>& _camerasGroup;
    ecs::Group<GameEntity>& _elementsGroup;
};

// Answers a one-time request: the asking entity loses its flag and receives the camera of the
// first entity that holds one.
class WantToGetGameRendererCameraReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<GameEntity> {
public:
    explicit WantToGetGameRendererCameraReactSystem(GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<GameEntity*>& entities) override;

private:
    ecs::Group<GameEntity>& _gameRendererCameraGroup;
};

// Makes the virtual camera with the requested index live and all others in its group not live.
class VirtualCameraLiveReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<GameEntity> {
public:
    explicit VirtualCameraLiveReactSystem(GameContext& gameContext);

protected:
    void ExecuteCollected(const std::vector<GameEntity*>& entities) override;

private:
    // Holds only cameras that have both an index and a priority, since the index is read and the
    // priority replaced.
    ecs::Group<GameEntity>& _virtualCamerasGroup;
};

class GameCameraSystems final : public ecs::Systems {
public:
    explicit GameCameraSystems(GameContext& gameContext);
};

}  // namespace GameCamera
