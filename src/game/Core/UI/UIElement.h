#pragma once

#include "Core/Extension/VistelAdv.h"

namespace Core::UI {

// Base of the user-interface elements that the root schema initialises.
class UIElement : public Extension::VistelAdvUi {
protected:
    UIElement() = default;
};

}  // namespace Core::UI
