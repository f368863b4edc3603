#pragma once

#include "Core/Extension/VistelAdv.h"
#include "Core/UI/ListenerRegistrations.h"

namespace Core::UI {

// Base of the user-interface elements that the root schema initialises.
class UIElement : public Extension::VistelAdvUi {
public:
    // Listener registrations made for this element, undone when it goes.
    ListenerRegistrations& listeners() { return _listeners; }

protected:
    UIElement() = default;
    void OnDestroy() override { _listeners.RemoveAll(); }

private:
    ListenerRegistrations _listeners;
};

}  // namespace Core::UI
