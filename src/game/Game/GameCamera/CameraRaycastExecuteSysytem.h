#pragma once

#include "Core/Configs/GameConfigs.h"
#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "engine/Physics.h"
#include "engine/Ray.h"

namespace GameCamera {

// Casts a ray from each game camera through the pointer and keeps the last ray and hit.
// Nothing in the game builds it.
class CameraRaycastExecuteSysytem final : public ecs::IInitializeSystem,
                                          public ecs::IExecuteSystem {
public:
    CameraRaycastExecuteSysytem() = default;
    void Initialize() override;
    void Execute() override;

    GameContext* _gameContext = nullptr;
    GameConfig* _gameConfig = nullptr;
    ecs::Group<GameEntity>* _cameraGroup = nullptr;
    engine::RaycastHit hit;
    engine::Ray ray;
};

}  // namespace GameCamera
