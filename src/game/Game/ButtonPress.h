#pragma once

#include <algorithm>
#include <memory>

#include "Core/Configs/GameConfigs.h"
#include "engine/Collider.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Routine.h"
#include "engine/Transform.h"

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

// With buttons as triggers, an idle button starts its cycle while the player's own body (tagged
// "Player" and bound to the player entity) stands on it.
bool PlayerStartsButton(const GameConfig* config, bool busy, const engine::Collider& other);

// Shows the button's state; a button without a renderer shows nothing.
void ShowButtonMaterial(const engine::Ref<engine::Renderer>& renderer,
                        const std::shared_ptr<engine::Material>& material);

// The press motion of a trap or gun button's model: one step a frame for `duration` seconds,
// then back to its rest position.
engine::Routine ButtonPressMotion(engine::Ref<engine::Transform> model, engine::Vector3 rest,
                                  float duration, float speed, float depth);
