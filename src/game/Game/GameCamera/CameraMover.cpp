/*
 * Moves the object each frame by a share of the distance still left.
 */
#include "Game/GameCamera/CameraMover.h"

#include <algorithm>

#include "engine/Time.h"

void CameraMover::Update() {
    engine::Transform* target = _target.get();
    if (target == nullptr)
        return;
    // At 3 s the share is 0.3.
    const float t = std::clamp(engine::Time::time() * 0.1f, 0.0f, 1.0f);
    const engine::Vector3 position = transform().position();
    transform().position(position + (target->position() - position) * t);
}
