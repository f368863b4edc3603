#pragma once

#include <vector>

#include "GameTypes.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"

namespace Core::UI {

class UIScreen;
class UIElement;

// The scene's list of screens and elements to initialise, in order. An empty slot is a
// set-up error, reported when the user interface is initialised.
class UIRootSchema final : public engine::Behaviour {
public:
    const std::vector<engine::Ref<UIScreen>>& UIScreens() const { return uiScreens; }
    const std::vector<engine::Ref<UIElement>>& UIElements() const { return uiElements; }

private:
    friend void ::RegisterGameTypes(engine::TypeRegistry& types);

    std::vector<engine::Ref<UIScreen>> uiScreens;
    std::vector<engine::Ref<UIElement>> uiElements;
};

}  // namespace Core::UI
