/*
 * Builds the input group from three child groups and hands each only the contexts it works with.
 * The joystick group collects touch components from the input context, so it follows the touch
 * group.
 */
#include "Core/Input/InputGroupSystems.h"

#include <memory>

#include "Core/Input/JoystickSystems.h"
#include "Core/Input/TouchDetectSystems.h"
#include "Core/Input/UIButtonsInputSystems.h"

namespace Core::Input {

InputGroupSystems::InputGroupSystems(Contexts& contexts) {
    Add(std::make_unique<TouchDetectSystems>(contexts.input()));
    Add(std::make_unique<JoystickSystems>(contexts.game(), contexts.input(), contexts.state(),
                                          contexts.ui()));
    Add(std::make_unique<UIButtonsInputSystems>(contexts.input(), contexts.level(),
                                                contexts.state()));
}

}  // namespace Core::Input
