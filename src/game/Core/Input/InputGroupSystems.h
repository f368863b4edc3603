#pragma once

#include "Generated/Contexts.h"
#include "ecs/Systems.h"

namespace Core::Input {

// Every input system: the touch is recorded first, the joystick follows it, and button
// presses come last.
class InputGroupSystems final : public ecs::Systems {
public:
    explicit InputGroupSystems(Contexts& contexts);
};

}  // namespace Core::Input
