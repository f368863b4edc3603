#pragma once

#include <memory>

#include "Generated/Game/Game.h"
#include "ecs/Group.h"
#include "engine/Behaviour.h"
#include "engine/Collider.h"

// The finish trigger: the player who reaches it boards the helicopter, which takes the camera
// along and rises.
class FinishLogick : public engine::Behaviour, public engine::ITriggerHandler {
public:
    ecs::Group<GameEntity>* _helGroup = nullptr;
    GameContext* _gameContext = nullptr;
    ecs::Group<GameEntity>* _cameraGroup = nullptr;
    ecs::Group<GameEntity>* _levelGroup = nullptr;

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Start() override;

private:
    void OffCamera();

    // The groups belong to the context that was shared when this started.
    std::weak_ptr<void> _contextLifetime;
};
