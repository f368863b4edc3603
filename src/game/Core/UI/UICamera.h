#pragma once

#include "engine/Behaviour.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"

// Marks the camera that draws the user interface.
class UICamera : public engine::Behaviour {
public:
    // The camera on this object, or none.
    engine::Camera* GetCamera() const { return gameObject().GetComponent<engine::Camera>(); }
};

namespace Core::UI {
using ::UICamera;
}  // namespace Core::UI
