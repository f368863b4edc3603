/*
 * Connects camera entities with the requests made to them: two systems set the target and the live
 * state of virtual cameras, one hands out the rendering camera and one copies its tilt to other
 * entities. The reactive systems run on the entities their collectors gathered, while the tilt is
 * recomputed on every Execute. All of them communicate only through components and the groups of
 * one GameContext.
 */
#include "Game/GameCamera/GameCameraSystems.h"

#include <memory>

#include "engine/Camera.h"
#include "engine/Transform.h"

namespace GameCamera {

VirtualCameraSetTargetReactSystem::VirtualCameraSetTargetReactSystem(GameContext& gameContext)
    : ecs::ReactiveSystem<GameEntity>(
          gameContext.CreateCollector(GameMatcher::VirtualCameraTarget())),
      _virtualCamerasGroup(gameContext.GetGroup(
          GameMatcher::AllOf({GameMatcher::VirtualCamera(), GameMatcher::VirtualCameraIndex()}))) {}

void VirtualCameraSetTargetReactSystem::Execute(const std::vector<GameEntity*>& entities) {
    if (entities.empty())
        return;
    // Reading the transform needs no test here, because Filter has let through only entities that
    // have one.
    const auto target = entities.front()->transform().value;
    for (GameEntity* camera : _virtualCamerasGroup.GetEntities()) {
        if (camera->virtualCameraIndex().value != 0)
            continue;
        camera->ReplaceVirtualCameraFollowTarget(target);
        camera->ReplaceVirtualCameraLookAtTarget(target);
        // Only the first camera found with index 0 gets the target.
        return;
    }
}

CalculateXAxisAngleFromCameraSystem::CalculateXAxisAngleFromCameraSystem(GameContext& gameContext)
    : _camerasGroup(gameContext.GetGroup(GameMatcher::GameRendererCamera())),
      _elementsGroup(gameContext.GetGroup(GameMatcher::XAxisRotation())) {}

void CalculateXAxisAngleFromCameraSystem::Execute() {
    for (GameEntity* entity : _camerasGroup.GetEntities()) {
        // A camera that is gone has no rotation to give.
        engine::Camera* camera = entity->gameRendererCamera().value.get();
        if (camera == nullptr)
            continue;
        float angle = 0.0f;
        engine::Vector3 axis;
        // Only the angle is used and the axis is dropped, so a camera turned by 40 degrees about y
        // also gives a tilt of 40 degrees about x.
        camera->transform().rotation().ToAngleAxis(angle, axis);
        const engine::Quaternion tilt =
            engine::Quaternion::AngleAxis(angle, engine::Vector3{1.0f, 0.0f, 0.0f});
        // Each live camera overwrites the same elements, so with several the last one decides.
        for (GameEntity* element : _elementsGroup.GetEntities())
            element->ReplaceXAxisRotation(tilt);
    }
}

WantToGetGameRendererCameraReactSystem::WantToGetGameRendererCameraReactSystem(
    GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<GameEntity>(
          gameContext.CreateCollector(GameMatcher::WantToGetGameRendererCamera())),
      _gameRendererCameraGroup(gameContext.GetGroup(GameMatcher::GameRendererCamera())) {}

void WantToGetGameRendererCameraReactSystem::ExecuteCollected(
    const std::vector<GameEntity*>& entities) {
    for (GameEntity* entity : entities) {
        // The request is used up before the search, so it is gone even when no entity holds a
        // camera yet; the asker must then ask again.
        entity->isWantToGetGameRendererCamera(false);
        const auto holders = _gameRendererCameraGroup.GetEntities();
        if (holders.empty())
            continue;
        entity->ReplaceGameRendererCamera(holders.front()->gameRendererCamera().value);
    }
}

VirtualCameraLiveReactSystem::VirtualCameraLiveReactSystem(GameContext& gameContext)
    : Core::Extension::AcceptAllReactiveSystem<GameEntity>(
          gameContext.CreateCollector(GameMatcher::RequestSetVirtualCameraLive())),
      _virtualCamerasGroup(gameContext.GetGroup(
          GameMatcher::AllOf({GameMatcher::VirtualCamera(), GameMatcher::VirtualCameraIndex(),
                              GameMatcher::VirtualCameraPriority()}))) {}

void VirtualCameraLiveReactSystem::ExecuteCollected(const std::vector<GameEntity*>& entities) {
    for (GameEntity* request : entities) {
        const std::int32_t index = request->requestSetVirtualCameraLive().value;
        const auto cameras = _virtualCamerasGroup.GetEntities();
        // The index is checked against the number of cameras: with three, 0 to 2 go on and 3
        // changes no camera.
        if (index >= static_cast<std::int32_t>(cameras.size()))
            return;
        for (GameEntity* camera : cameras) {
            const bool live = camera->virtualCameraIndex().value == index;
            camera->isVirtualCameraLive(live);
            // Every camera is written, not just the chosen one, so the former live camera drops
            // back to 0. If a pass holds several valid requests, the last one stands.
            camera->ReplaceVirtualCameraPriority(live ? 1 : 0);
        }
    }
}

GameCameraSystems::GameCameraSystems(GameContext& gameContext) : ecs::Systems("GameCameraSystems") {
    // The systems are owned here, but they keep references to groups of gameContext, which
    // therefore has to outlive them.
    Add(std::make_unique<VirtualCameraSetTargetReactSystem>(gameContext));
    Add(std::make_unique<CalculateXAxisAngleFromCameraSystem>(gameContext));
    Add(std::make_unique<WantToGetGameRendererCameraReactSystem>(gameContext));
    Add(std::make_unique<VirtualCameraLiveReactSystem>(gameContext));
}

}  // namespace GameCamera
