#pragma once

#include <algorithm>

#include "engine/Math.h"

// One frame of a button's press motion with `remaining` seconds left of `duration`: the model
// eases `depth` below its rest position in the first half and back up in the second.
inline engine::Vector3 ButtonPressStep(engine::Vector3 position, engine::Vector3 rest,
                                       float remaining, float duration, float deltaTime,
                                       float speed, float depth) {
    const float f = std::clamp(deltaTime * speed, 0.0f, 1.0f);
    const engine::Vector3 target =
        remaining > duration * 0.5f ? rest + engine::Vector3::down() * depth : rest;
    return engine::Vector3::LerpUnclamped(position, target, f);
}
