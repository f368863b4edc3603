/*
 * Counts down the player's loss interval while enemies touch, takes hit points from the user-data
 * entity when it runs out, and marks the player dead at zero. Initialize must run before Execute,
 * which uses the groups and config it stores. UnitDead set here is what PlayerView::OnUnitDead
 * answers with the defeat and the removal of the player.
 */
#include "Game/PlayerDeadExecuteSystem.h"

#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Game/GameplayGate.h"
#include "Generated/Contexts.h"
#include "engine/Time.h"
#include "engine/Transform.h"

void PlayerDeadExecuteSystem::Initialize() {
    _gameContext = &Contexts::sharedInstance()->game();
    _playerGroup = &_gameContext->GetGroup(GameMatcher::Player());
    _cameraGroup = &_gameContext->GetGroup(GameMatcher::GameCamera());
    _levelGroup = &_gameContext->GetGroup(GameMatcher::Level());
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
}

void PlayerDeadExecuteSystem::Execute() {
    if (!IsGameplayRunning(_gameContext))
        return;

    // Hit points and stamina live on the user-data entity.
    GameEntity* userData = _gameContext->userDataEntity();
    if (userData == nullptr)
        return;

    const GameConfig& config = *_gameConfig;
    _playerGroup->GetEntities(_players);
    for (GameEntity* player : _players) {
        const int contacts = player->hasCountCollision() ? player->countCollision().value : 0;
        if (contacts <= 0) {
            // Without contact the interval is full again, so a brief touch costs nothing and does
            // not shorten the next one.
            player->ReplaceHpTimer(config._DelayDownEachHp);
        } else {
            const float left =
                player->hasHpTimer() ? player->hpTimer().value : config._DelayDownEachHp;
            // With an interval of 0.5 and passes of 0.2 the timer goes 0.3, 0.1, -0.1, and the
            // third pass takes the loss.
            const float t = left - engine::Time::deltaTime();
            player->ReplaceHpTimer(t);
            // One loss per interval however many enemies touch; an overshoot is not carried.
            if (t <= 0.0f && userData->hasHp()) {
                const float h = userData->hp().value - config._GetHpPlayerByEnemy;
                userData->ReplaceHp(h);
                player->ReplaceHpTimer(config._DelayDownEachHp);
                if (h <= 0.0f)
                    DeadLogick(*player);
            }
        }
        // Exact comparison works because StaminaControlExecuteSystem clamps the rate to 0.0f.
        if (userData->hasStaminaRate())
            player->ReplacePlayerDown(userData->staminaRate().value == 0.0f);
    }
}

void PlayerDeadExecuteSystem::DeadLogick(GameEntity& _plEnt) {
    if (!_gameConfig->_deadPlayer)
        return;
    // The camera stays where it is when the player's scene object goes away.
    for (GameEntity* camera : _cameraGroup->GetEntities()) {
        engine::Transform* cameraTransform =
            camera->hasTransform() ? camera->transform().value.get() : nullptr;
        if (cameraTransform == nullptr)
            continue;
        for (GameEntity* level : _levelGroup->GetEntities()) {
            engine::Transform* levelTransform =
                level->hasTransform() ? level->transform().value.get() : nullptr;
            // A level below the camera cannot become its parent, as that would close a loop in the
            // hierarchy.
            if (levelTransform == nullptr || levelTransform->IsChildOf(*cameraTransform))
                continue;
            cameraTransform->SetParent(levelTransform, true);
        }
    }
    // Comes after the camera is moved, because the death ends with the player's object destroyed.
    _plEnt.ReplaceUnitDead(true);
}
