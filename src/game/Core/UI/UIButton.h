#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"
#include "engine/EventSystem.h"

class InputEntity;

namespace Core::UI {

// A press never calls logic: it makes an Input entity carrying the button flag the button
// names, for the systems of the next pass.
class UIButton : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler {
public:
    enum class ActionType : std::uint8_t {
        PointerUp = 0,
        PointerDown = 1,
    };

    // The lookup name of the Input component to make; empty for none.
    std::string componentName;
    ActionType reactOn = ActionType::PointerUp;

    // The Input component index of componentName plus one; 0 for none.
    int Index() const;
    // From 1 names the component of that index minus one; anything lower clears the name.
    void Index(int value);

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

private:
    void Reaction();

    InputEntity* _inputEntity = nullptr;
};

}  // namespace Core::UI
