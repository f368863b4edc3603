/*
 * Ends the run when the player's collider enters: the camera is attached to the helicopter, the
 * player is marked as finished and the helicopters are told to rise. Start must have fetched the
 * context and its groups before a trigger can have an effect.
 */
#include "Game/FinishLogick.h"

#include "Game/LinkedGameEntity.h"
#include "Generated/Contexts.h"
#include "engine/Transform.h"

void FinishLogick::Start() {
    _gameContext = &Contexts::sharedInstance()->game();
    _contextLifetime = _gameContext->lifetime();
    _helGroup = &_gameContext->GetGroup(GameMatcher::Helicopter());
    _cameraGroup = &_gameContext->GetGroup(GameMatcher::GameCamera());
    _levelGroup = &_gameContext->GetGroup(GameMatcher::Level());
}

void FinishLogick::OnTriggerEnter(engine::Collider& other) {
    // The group pointers belong to the context, so they may be used only while it lives; the null
    // test covers a trigger that comes before Start.
    if (_gameContext == nullptr || _contextLifetime.expired())
        return;
    if (!other.CompareTag("Player"))
        return;
    GameEntity* player = LinkedGameEntity(other);
    if (player == nullptr || !player->isPlayer())
        return;
    OffCamera();
    player->isPlayerEndGame(true);
    for (GameEntity* helicopter : _helGroup->GetEntities())
        helicopter->isHelicopterMoveUp(true);
}

void FinishLogick::OffCamera() {
    for (GameEntity* camera : _cameraGroup->GetEntities()) {
        if (!camera->hasTransform() || !camera->transform().value)
            continue;
        for (GameEntity* helicopter : _helGroup->GetEntities()) {
            if (!helicopter->hasTransform() || !helicopter->transform().value)
                continue;
            // Each pass sets the parent anew, so with several helicopters the camera stays with
            // the last one.
            camera->transform().value->SetParent(helicopter->transform().value.get(), true);
        }
    }
}
