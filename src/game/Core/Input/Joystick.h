/*
 * Declares the scene side of the joystick. JoystickInitializeSystem reads the settings once and
 * copies them to the entity, so a setting changed on the view later does not reach the systems by
 * itself. After that, data flows the other way, from the entity through the four listener
 * interfaces to the images.
 */
#pragma once

#include <cmath>

#include "Core/Extension/VistelAdv.h"
#include "Core/Input/AxisOptions.h"
#include "GameTypes.h"
#include "Generated/Game/Game.h"
#include "engine/RectTransform.h"
#include "engine/Ref.h"

namespace Core::Input {

// The on-screen joystick: the editor settings and the two images. Its state lives on the
// joystick entity; the view only applies the entity's display components.
class Joystick final : public Extension::VistelAdvGame,
                       public IJoystickHandleAnchoredPositionListener,
                       public IJoystickBackgroundAnchoredPositionListener,
                       public IJoystickHandleSetActiveListener,
                       public IJoystickBackgroundSetActiveListener {
public:
    float HandleRange() const { return handleRange; }
    float DeadZone() const { return deadZone; }
    float MoveThreshold() const { return moveThreshold; }
    // Keeps the threshold from going negative: -2 is stored as 2.
    void MoveThreshold(float value) { moveThreshold = std::fabs(value); }
    ::Core::Input::AxisOptions AxisOptions() const { return axisOptions; }
    bool SnapX() const { return snapX; }
    bool SnapY() const { return snapY; }
    // May be null, as may Handle; JoystickInitializeSystem makes no joystick when either is.
    engine::RectTransform* Background() const { return background.get(); }
    engine::RectTransform* Handle() const { return handle.get(); }
    bool IsDynamic() const { return isDynamic; }

    void Init(ecs::Entity& iEntity) override;

    void OnJoystickHandleAnchoredPosition(GameEntity& entity,
                                          const engine::Vector2& value) override;
    void OnJoystickBackgroundAnchoredPosition(GameEntity& entity,
                                              const engine::Vector2& value) override;
    void OnJoystickHandleSetActive(GameEntity& entity, bool value) override;
    void OnJoystickBackgroundSetActive(GameEntity& entity, bool value) override;

private:
    // Gives the type registration access to the private settings, most of which have no setter.
    friend void ::RegisterGameTypes(engine::TypeRegistry& types);

    // Scales the handle's travel: at 1 a full input along one axis puts its centre on the
    // background's edge, at 0.5 halfway there.
    float handleRange = 1.0f;
    float deadZone = 0.0f;
    // Measured in half-sizes of the background: at 1 a dynamic background starts to follow once
    // the finger passes its edge.
    float moveThreshold = 1.0f;
    ::Core::Input::AxisOptions axisOptions = ::Core::Input::AxisOptions::Both;
    bool snapX = false;
    bool snapY = false;
    engine::Ref<engine::RectTransform> background;
    engine::Ref<engine::RectTransform> handle;
    // True lets the background follow the finger; false leaves it where the touch placed it.
    bool isDynamic = false;
};

}  // namespace Core::Input
