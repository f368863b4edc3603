/*
 * While gameplay runs, casts a physics ray through the pointer for each camera entity and leaves
 * the result in the public ray and hit members. Initialize must run before Execute, which uses the
 * group it fetches. With several cameras the last one's result remains.
 */
#include "Game/GameCamera/CameraRaycastExecuteSysytem.h"

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/GameplayGate.h"
#include "Game/GameplayHelpers.h"
#include "Generated/Contexts.h"
#include "engine/Camera.h"
#include "engine/Input.h"

namespace GameCamera {

void CameraRaycastExecuteSysytem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _cameraGroup = &_gameContext->GetGroup(GameMatcher::GameCamera());
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
}

void CameraRaycastExecuteSysytem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;
    for (GameEntity* camera : _cameraGroup->GetEntities()) {
        // A camera entity without a live rendering camera has nothing to cast from.
        const engine::Camera* rendering = RenderingCameraOf(*camera);
        if (rendering == nullptr)
            continue;
        ray = rendering->ScreenPointToRay(engine::Input::mousePosition());
        // Reset first, so that a miss does not leave the previous camera's or frame's hit behind.
        hit = engine::RaycastHit{};
        engine::Physics::Raycast(ray, hit);
    }
}

}  // namespace GameCamera
