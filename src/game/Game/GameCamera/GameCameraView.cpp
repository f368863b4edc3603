/*
 * Creates the camera entity in Start and then follows its position component. Awake has to come
 * first, as it fills the static reference that Start gives to the entity.
 */
#include "Game/GameCamera/GameCameraView.h"

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Generated/Contexts.h"

namespace GameCamera {

void GameCameraView::Awake() {
    _mainCamera = gameRendererCamera;
}

void GameCameraView::Start() {
    _gameconfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    GameEntity* entity = Contexts::sharedInstance()->game().CreateEntity();
    Init(*entity);
    entity->isGameCamera(true);
    if (isCleanupOnLevelDestroy)
        entity->isGameLevelCleanup(true);
    entity->AddGameRendererCamera(_mainCamera);
    Listen<ICameraPositionListener>(*entity, this);
    // Set after the listener is registered, so that the configured position can reach
    // OnCameraPosition.
    entity->ReplaceCameraPosition(_gameconfig->_positionCamera);
}

void GameCameraView::CreateVirtualCameras(GameContext&) {}

void GameCameraView::OnCameraPosition(GameEntity&, const engine::Vector3& value) {
    transform().localPosition(value);
}

}  // namespace GameCamera
