#pragma once

#include "Core/Configs/GameConfigs.h"
#include "Core/Extension/VistelAdv.h"
#include "Generated/Game/Game.h"
#include "engine/Camera.h"
#include "engine/Ref.h"

namespace GameCamera {

// Publishes the rendering camera as the game camera entity.
class GameCameraView final : public Core::Extension::VistelAdvGame, public ICameraPositionListener {
public:
    engine::Ref<engine::Camera> gameRendererCamera;
    bool isCleanupOnLevelDestroy = false;

    static const engine::Ref<engine::Camera>& MainCamera() { return _mainCamera; }

    void Awake() override;
    void Start() override;
    void OnCameraPosition(GameEntity& entity, const engine::Vector3& value) override;

private:
    // No rig here makes virtual cameras; kept for one that would.
    void CreateVirtualCameras(GameContext& gameContext);

    static inline engine::Ref<engine::Camera> _mainCamera;
    GameConfig* _gameconfig = nullptr;
};

}  // namespace GameCamera
