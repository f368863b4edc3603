#pragma once

#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "engine/Math.h"

// Turns the joystick direction into the player's velocity and heading while the pointer is
// held; holding it also builds up an extra speed.
class MovePlayerWithJoystickExecuteSystem final : public ecs::IInitializeSystem,
                                                  public ecs::IExecuteSystem {
public:
    MovePlayerWithJoystickExecuteSystem() = default;
    void Initialize() override;
    void Execute() override;

private:
    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _playerGroup = nullptr;
    ecs::Group<GameEntity>* _joyStickGroup = nullptr;
    GameConfig* _gameConfig = nullptr;
    // Heading in degrees and direction, both kept from the last joystick input.
    float newAngle = 0.0f;
    engine::Vector3 _newVectorVelocity;
    bool _touch = false;
    float addSpeed = 0.0f;
    engine::Vector2 _dir;
    std::vector<GameEntity*> _players;
    std::vector<GameEntity*> _joysticks;
};
