#pragma once

#include "Core/Configs/GameConfigs.h"
#include "Core/Extension/VistelAdv.h"
#include "Generated/Game/Game.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

// The escape helicopter: it descends towards its landing point one step per descent tick and,
// once the player is aboard, rises and wins the level.
class HelView : public Core::Extension::VistelAdvGameLevelCleanup,
                public IHelicopterMoveDownListener,
                public IHelicopterMoveUpListener {
public:
    engine::Vector3 _downPosition;
    engine::Ref<engine::Transform> _downTarget;
    GameConfig* _gameConfig = nullptr;
    float k = 1;

    void Init(ecs::Entity& iEntity) override;
    void OnHelicopterMoveDown(GameEntity& entity, const engine::Vector3& value) override;
    void OnHelicopterMoveUp(GameEntity& entity) override;

    engine::Routine MoveUp();

private:
    // True when the step has arrived as near as floats get (the rise then snaps onto the point).
    bool MoveTowardsTarget();
};
