/*
 * Finds the live enemy nearest to the player, works out where the line to it leaves the camera's
 * view, and writes the arrow's position, visibility and rotation to the current level. Initialize
 * has to run first, since it fetches the groups that Execute reads. Execute then casts a ray for
 * each enemy through HelperArrowRay, picks one result and smooths its screen point. With several
 * players or cameras, the last pair handled decides what the level holds.
 */
#include "Game/HelperArrowExecuteSystem.h"

#include <algorithm>
#include <iterator>

#include "Game/GameplayGate.h"
#include "Game/GameplayHelpers.h"
#include "Game/HelperArrowRay.h"
#include "Generated/Contexts.h"
#include "engine/Camera.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void HelperArrowExecuteSystem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _playerGroup = &_gameContext->GetGroup(GameMatcher::Player());
    // An enemy drops out of this group as soon as it has UnitDead, so the arrow moves on to the
    // next one.
    _enemyGroup = &_gameContext->GetGroup(
        GameMatcher::AnyOf({GameMatcher::Enemy()}).NoneOf({GameMatcher::UnitDead()}));
    _cameraGroup = &_gameContext->GetGroup(GameMatcher::GameCamera());
}

engine::Quaternion HelperArrowExecuteSystem::GetIconRotation(int indexPlane) {
    return HelperArrowRay::IconRotation(indexPlane);
}

void HelperArrowExecuteSystem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;
    GameEntity* level = _gameContext->currentGameLevelEntity();
    if (level == nullptr)
        return;

    _playerGroup->GetEntities(_players);
    _cameraGroup->GetEntities(_cameras);
    for (GameEntity* player : _players) {
        const engine::Transform* playerTransform = TransformOf(*player);
        if (playerTransform == nullptr)
            continue;
        for (GameEntity* cameraEntity : _cameras) {
            const engine::Camera* camera = RenderingCameraOf(*cameraEntity);
            if (camera == nullptr)
                continue;
            planes = engine::GeometryUtility::CalculateFrustumPlanes(*camera);
            // The four lists are parallel: one index means the same enemy in each. They are
            // cleared together and filled together, and skipped enemies add to none of them.
            _allDistanceCamera.clear();
            _allRays.clear();
            _allPlaneIndex.clear();
            _allVPE.clear();
            bool anyInside = false;
            _enemyGroup->GetEntities(_enemies);
            for (GameEntity* enemy : _enemies) {
                // An enemy whose scene object is gone has nothing to point at.
                const engine::Transform* enemyTransform = TransformOf(*enemy);
                if (enemyTransform == nullptr)
                    continue;
                const HelperArrowRay cast = HelperArrowRay::Cast(
                    playerTransform->position(), enemyTransform->position(), planes);
                _allDistanceCamera.push_back(cast.distance);
                _allRays.push_back(cast.ray);
                _allPlaneIndex.push_back(cast.planeIndex);
                _allVPE.push_back(cast.targetDistance);
                // One enemy in view is enough to hide the arrow, even if it is not the nearest.
                anyInside = anyInside || cast.inside;
            }
            // No live enemy: the helicopter arrow takes over.
            if (_allVPE.empty())
                return;

            // The nearest enemy; ties go to the first in group order.
            const auto a = static_cast<std::size_t>(
                std::distance(_allVPE.begin(), std::min_element(_allVPE.begin(), _allVPE.end())));
            // Nearest is judged by distance from the player, not by where the ray leaves the view.
            // With distances of 12, 7 and 7, index 1 is taken, and its ray, plane and arrow point
            // follow from it.
            veryMinPos = _allDistanceCamera[a];
            _ray = _allRays[a];
            _targetIndexPlane = _allPlaneIndex[a];

            newPos = camera->WorldToScreenPoint(_ray.GetPoint(veryMinPos));
            nowPos = HelperArrowRay::Smooth(nowPos, newPos, engine::Time::time());

            level->ReplaceArrowPosition(nowPos);
            // True asks for the arrow to be shown, false for it to be hidden, whatever the
            // component's name suggests.
            level->ReplaceArrowHide(!anyInside);
            level->ReplaceArrowRotation(GetIconRotation(_targetIndexPlane));
        }
    }
}
