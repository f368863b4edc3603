/*
 * Turns pointer and joystick input into a velocity and a rotation on each player entity. Every
 * pass updates the touch flag first, then the extra speed, then the direction, because the
 * velocity is built from all three. Heading, direction and extra speed live in the system rather
 * than on the player, so they carry over between passes and are shared by all players. Initialize
 * must have fetched the groups and the config before Execute runs.
 */
#include "Game/MovePlayerWithJoystickExecuteSystem.h"

#include <algorithm>
#include <cmath>

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/GameplayGate.h"
#include "Game/GameplayHelpers.h"
#include "Generated/Contexts.h"
#include "engine/Input.h"
#include "engine/Rigidbody.h"
#include "engine/Time.h"

namespace {

constexpr float kRad2Deg = 57.29578f;

}  // namespace

void MovePlayerWithJoystickExecuteSystem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _playerGroup = &_gameContext->GetGroup(GameMatcher::Player());
    _joyStickGroup = &_gameContext->GetGroup(GameMatcher::Joystick());
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
}

void MovePlayerWithJoystickExecuteSystem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;

    // Down and up in one frame leave the pointer released.
    if (engine::Input::GetMouseButtonDown(0))
        _touch = true;
    if (engine::Input::GetMouseButtonUp(0))
        _touch = false;

    const float target = _touch ? _gameConfig->_addSpeedPlayer : 0.0f;
    const float rate = _touch ? _gameConfig->_accelerateUp : _gameConfig->_accelerateDown;
    const float factor = std::clamp(rate * engine::Time::deltaTime(), 0.0f, 1.0f);
    // Eases towards the target instead of jumping. With a target of 4, a rate of 5 and a frame of
    // 0.02 s the factor is 0.1, so the extra speed goes from 0 to 0.4 and then to 0.76. The clamp
    // keeps a long frame from passing the target.
    addSpeed += (target - addSpeed) * factor;

    _playerGroup->GetEntities(_players);
    for (GameEntity* player : _players) {
        // A touch frees the player from the trap before the velocity check below, so it can move
        // in this same pass.
        if (_touch && player->isPlayerOnTrap())
            player->isPlayerOnTrap(false);

        // A joystick at rest ends the look-up: the player keeps its last direction.
        _joyStickGroup->GetEntities(_joysticks);
        for (GameEntity* joystick : _joysticks) {
            if (!joystick->hasJoystickDirection())
                break;
            const engine::Vector2 direction = joystick->joystickDirection().value;
            // A zero direction would turn the heading to 0 degrees.
            if (direction.sqrMagnitude() < kRestSqrMagnitude)
                break;
            // With x given first, the angle is measured from the y axis: (0, 1) gives 0 degrees
            // and (1, 0) gives 90.
            newAngle = std::atan2(direction.x, direction.y) * kRad2Deg;
            _dir = direction.normalized();
        }

        // No PlayerDown yet in the first play pass of a level: only the extra speed moves.
        float baseSpeed = 0.0f;
        if (player->hasPlayerDown()) {
            if (player->playerDown().value) {
                baseSpeed = _gameConfig->_maxSpeedDownPlayer;
                // While the player is down the extra speed is wiped each pass and has to build up
                // again from zero afterwards.
                addSpeed = 0.0f;
            } else {
                baseSpeed = _gameConfig->_maxSpeedPlayer;
            }
        }
        const float speed = baseSpeed + addSpeed;
        // Gravity keeps the vertical velocity; a body that is gone has none.
        const engine::Rigidbody* body =
            player->hasRigidbody() ? player->rigidbody().value.get() : nullptr;
        const float fall = body != nullptr ? body->velocity().y : 0.0f;
        _newVectorVelocity = {_dir.x * speed, fall, _dir.y * speed};

        player->ReplaceEnemyUpdate(0);
        // A trapped player, or one with UnitDead, gets no new velocity but is still turned below.
        if (!player->isPlayerOnTrap() && !player->hasUnitDead())
            player->ReplaceVelocityChange(_touch ? _newVectorVelocity : engine::Vector3::zero());
        player->ReplaceRotation(engine::Quaternion::Euler(0.0f, newAngle, 0.0f));
    }
}
