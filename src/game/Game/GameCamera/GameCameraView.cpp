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
    entity->AddCameraPositionListener(this);
    _listenedEntity = entity;
    _contextLifetime = entity->context().lifetime();
    entity->ReplaceCameraPosition(_gameconfig->_positionCamera);
}

void GameCameraView::OnDestroy() {
    if (_listenedEntity != nullptr && !_contextLifetime.expired())
        _listenedEntity->RemoveCameraPositionListener(this);
    _listenedEntity = nullptr;
}

void GameCameraView::OnDestroyEntity(ecs::Entity& iEntity) {
    _listenedEntity = nullptr;
    VistelAdvGame::OnDestroyEntity(iEntity);
}

void GameCameraView::CreateVirtualCameras(GameContext&) {}

void GameCameraView::OnCameraPosition(GameEntity&, const engine::Vector3& value) {
    transform().localPosition(value);
}

}  // namespace GameCamera
