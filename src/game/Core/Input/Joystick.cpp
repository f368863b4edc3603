/*
 * Applies the joystick entity's display components to two scene rectangles: Init fixes their
 * pivots and the handle's anchors, then each listener method copies one value. A rectangle whose
 * reference is empty is skipped.
 */
#include "Core/Input/Joystick.h"

#include "engine/GameObject.h"

namespace Core::Input {

void Joystick::Init(ecs::Entity& iEntity) {
    VistelAdvGame::Init(iEntity);
    // The systems measure the input from the background's centre.
    if (auto* rect = background.get())
        rect->pivot({0.5f, 0.5f});
    if (auto* rect = handle.get()) {
        // With centred anchors and pivot, an anchored position of (0, 0) puts the handle in the
        // middle of its parent, the rest position the systems write.
        rect->anchorMin({0.5f, 0.5f});
        rect->anchorMax({0.5f, 0.5f});
        rect->pivot({0.5f, 0.5f});
    }
}

void Joystick::OnJoystickHandleAnchoredPosition(GameEntity&, const engine::Vector2& value) {
    if (auto* rect = handle.get())
        rect->anchoredPosition(value);
}

void Joystick::OnJoystickBackgroundAnchoredPosition(GameEntity&, const engine::Vector2& value) {
    if (auto* rect = background.get())
        rect->anchoredPosition(value);
}

void Joystick::OnJoystickHandleSetActive(GameEntity&, bool value) {
    if (auto* rect = handle.get())
        rect->gameObject().SetActive(value);
}

void Joystick::OnJoystickBackgroundSetActive(GameEntity&, bool value) {
    if (auto* rect = background.get())
        rect->gameObject().SetActive(value);
}

}  // namespace Core::Input
