#pragma once

#include "Generated/Game/GameEntity.h"
#include "engine/Camera.h"
#include "engine/Transform.h"

// Below this squared length a joystick direction or a velocity is at rest (1e-5 squared, in
// single precision).
inline constexpr float kRestSqrMagnitude = 9.9999994e-11f;

// The entity's scene transform, or none when it has none or the object is gone.
inline engine::Transform* TransformOf(const GameEntity& entity) {
    return entity.hasTransform() ? entity.transform().value.get() : nullptr;
}

// The entity's rendering camera, or none when it has none or the camera is gone.
inline engine::Camera* RenderingCameraOf(const GameEntity& entity) {
    return entity.hasGameRendererCamera() ? entity.gameRendererCamera().value.get() : nullptr;
}
