#include "Core/UI/UIButton.h"

#include <stdexcept>

#include "ContentError.h"
#include "Generated/Contexts.h"
#include "engine/Debug.h"

namespace Core::UI {

namespace {

// Only the button flags may be made by a press: any other Input component would clash with
// the touch-data entity or carry values no press can give. The generator checks that the
// Button components are flags at exactly these indices (`span` in Input.ecs).
bool IsButtonFlag(int index) {
    return index >= InputComponentsLookup::ButtonCompleteGame &&
           index <= InputComponentsLookup::ButtonStartGame;
}

}  // namespace

int UIButton::Index() const {
    if (componentName.empty())
        return 0;
    const auto& names = InputComponentsLookup::componentNames();
    const auto count = InputComponentsLookup::componentTypes().size();
    for (std::size_t i = 0; i < count && i < names.size(); ++i) {
        if (names[i] == componentName)
            return static_cast<int>(i) + 1;
    }
    return 0;
}

void UIButton::Index(int value) {
    if (value < 1) {
        componentName.clear();
        return;
    }
    const auto& names = InputComponentsLookup::componentNames();
    if (static_cast<std::size_t>(value) > names.size()) {
        throw std::out_of_range("UIButton.Index: " + std::to_string(value) + " is past the " +
                                std::to_string(names.size()) + " Input components");
    }
    componentName = names[static_cast<std::size_t>(value - 1)];
}

void UIButton::OnPointerDown(const engine::PointerEventData&) {
    if (reactOn == ActionType::PointerDown)
        Reaction();
}

void UIButton::OnPointerUp(const engine::PointerEventData&) {
    if (reactOn == ActionType::PointerUp)
        Reaction();
}

void UIButton::Reaction() {
    if (componentName.empty()) {
        engine::Debug::LogError("Отсутсвует компонент для кнопки");
        return;
    }
    const int index = Index() - 1;
    if (index < 0) {
        LogContentError("UIButton", name(), "no Input component is named '" + componentName + "'",
                        "the press does nothing");
        return;
    }
    if (!IsButtonFlag(index)) {
        LogContentError("UIButton", name(), "'" + componentName + "' is not a button component",
                        "the press does nothing");
        return;
    }
    InputContext& input = Contexts::sharedInstance()->input();
    _inputEntity = input.CreateEntity();
    _inputEntity->AddComponent(index, _inputEntity->CreateComponent(index));
}

}  // namespace Core::UI
