/*
 * Takes over from the enemy arrow when no live enemy is left, and guides the player to the
 * helicopter instead. Initialize fetches the groups; Execute then casts from player to helicopter
 * for each camera and writes a separate set of arrow components to the current level. If several
 * players, cameras or helicopters exist, the last combination handled is the one that stays.
 */
#include "Game/HelperHelArrowExecuteSystem.h"

#include "Game/GameplayGate.h"
#include "Game/GameplayHelpers.h"
#include "Game/HelperArrowRay.h"
#include "Generated/Contexts.h"
#include "engine/Camera.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void HelperHelArrowExecuteSystem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _playerGroup = &_gameContext->GetGroup(GameMatcher::Player());
    _hellGroup = &_gameContext->GetGroup(GameMatcher::Helicopter());
    _cameraGroup = &_gameContext->GetGroup(GameMatcher::GameCamera());
    // This filter has to match the one in the enemy arrow system, otherwise both arrows could be
    // driven in one pass, or neither.
    _enemyGroup = &_gameContext->GetGroup(
        GameMatcher::AnyOf({GameMatcher::Enemy()}).NoneOf({GameMatcher::UnitDead()}));
}

engine::Quaternion HelperHelArrowExecuteSystem::GetIconRotation(int indexPlane) {
    return HelperArrowRay::IconRotation(indexPlane);
}

void HelperHelArrowExecuteSystem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;
    // A level without any enemies also gets past this check.
    if (_enemyGroup->count() > 0)
        return;
    GameEntity* level = _gameContext->currentGameLevelEntity();
    if (level == nullptr)
        return;

    // The enemy arrow stays hidden from now on.
    level->ReplaceArrowHide(false);

    // The enemy arrow is switched off before these look-ups, so it goes even when no player,
    // camera or helicopter is found.
    _playerGroup->GetEntities(_players);
    _cameraGroup->GetEntities(_cameras);
    _hellGroup->GetEntities(_helicopters);
    for (GameEntity* player : _players) {
        const engine::Transform* playerTransform = TransformOf(*player);
        if (playerTransform == nullptr)
            continue;
        for (GameEntity* cameraEntity : _cameras) {
            const engine::Camera* camera = RenderingCameraOf(*cameraEntity);
            if (camera == nullptr)
                continue;
            for (GameEntity* helicopter : _helicopters) {
                const engine::Transform* helicopterTransform = TransformOf(*helicopter);
                if (helicopterTransform == nullptr)
                    continue;
                planes = engine::GeometryUtility::CalculateFrustumPlanes(*camera);
                const HelperArrowRay cast = HelperArrowRay::Cast(
                    playerTransform->position(), helicopterTransform->position(), planes);
                _ray = cast.ray;
                // The point is held between the player and the helicopter: it lies on the edge of
                // the view when the helicopter is outside, and on its raised target point when
                // inside.
                newPos = camera->WorldToScreenPoint(cast.point());
                nowPos = HelperArrowRay::Smooth(nowPos, newPos, engine::Time::time());
                level->ReplaceArrowPositionHel(nowPos);
                // As with the enemy arrow, true means shown.
                level->ReplaceArrowHideHel(!cast.inside);
                level->ReplaceArrowRotationHel(GetIconRotation(cast.planeIndex));
            }
        }
    }
}
