#pragma once

#include <array>
#include <vector>

#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "engine/Math.h"
#include "engine/Plane.h"
#include "engine/Ray.h"

// Points the screen arrow at the nearest live enemy and asks for it to be shown only while no
// live enemy is in the camera's view.
class HelperArrowExecuteSystem final : public ecs::IInitializeSystem, public ecs::IExecuteSystem {
public:
    HelperArrowExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    static engine::Quaternion GetIconRotation(int indexPlane);

    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _playerGroup = nullptr;
    ecs::Group<GameEntity>* _enemyGroup = nullptr;
    ecs::Group<GameEntity>* _cameraGroup = nullptr;
    engine::Ray _ray;
    std::array<engine::Plane, 6> planes;
    float veryMinPos = 0.0f;
    // One entry per live enemy, in group order.
    std::vector<float> _allDistanceCamera;
    std::vector<engine::Ray> _allRays;
    std::vector<int> _allPlaneIndex;
    std::vector<float> _allVPE;
    int _targetIndexPlane = -1;
    engine::Vector3 newPos;
    // Carries over from level to level: a new level's arrow glides from the last point.
    engine::Vector3 nowPos;
    std::vector<GameEntity*> _players;
    std::vector<GameEntity*> _cameras;
    std::vector<GameEntity*> _enemies;
};
