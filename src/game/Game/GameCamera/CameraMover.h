#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// Eases the object onto its target; the pull grows with the time since start-up, so the
// object sits on the target from ten seconds on.
class CameraMover final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> _target;

protected:
    void Update() override;
};
