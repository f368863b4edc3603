#pragma once

#include <array>
#include <vector>

#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "engine/Math.h"
#include "engine/Plane.h"
#include "engine/Ray.h"

// Once no enemy lives, hides the enemy arrow and points a second one at the helicopter while
// the helicopter is out of the camera's view.
class HelperHelArrowExecuteSystem final : public ecs::IInitializeSystem,
                                          public ecs::IExecuteSystem {
public:
    HelperHelArrowExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    static engine::Quaternion GetIconRotation(int indexPlane);

    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _playerGroup = nullptr;
    ecs::Group<GameEntity>* _hellGroup = nullptr;
    ecs::Group<GameEntity>* _cameraGroup = nullptr;
    ecs::Group<GameEntity>* _enemyGroup = nullptr;
    engine::Ray _ray;
    std::array<engine::Plane, 6> planes;
    engine::Vector3 newPos;
    // Its own, apart from the enemy arrow's.
    engine::Vector3 nowPos;
    std::vector<GameEntity*> _players;
    std::vector<GameEntity*> _cameras;
    std::vector<GameEntity*> _helicopters;
};
