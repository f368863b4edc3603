#include "UI/UIRootSchemaInitializeSystem.h"

#include <string>

#include "Core/UI/UIElement.h"
#include "Core/UI/UIScreen.h"
#include "Dbg.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"

namespace UI {

namespace {

// An empty slot is a set-up error: it is reported and skipped, the others still work.
void ReportEmptySlot(const Core::UI::UIRootSchema& schema, const char* list, std::size_t slot) {
    engine::Debug::LogError("UIRootSchema on " + schema.gameObject().name() + ": " + list + "[" +
                            std::to_string(slot) + "] is empty and is skipped");
}

}  // namespace

UIRootSchemaInitializeSystem::UIRootSchemaInitializeSystem(UiContext& uiContext)
    : _uiContext(uiContext) {
    if (auto* schema = engine::Object::FindObjectOfType<Core::UI::UIRootSchema>()) {
        _uiContext.SetUIRootSchema(engine::RefTo(*schema));
    }
}

void UIRootSchemaInitializeSystem::Initialize() {
    if (_uiContext.uIRootSchemaEntity() == nullptr) {
        Dbg::Log("<color=#D00000>UiRootSchema not found on scene</color>");
        return;
    }
    Core::UI::UIRootSchema* schema = _uiContext.uIRootSchema().value.get();
    if (schema == nullptr) {
        // Destroyed between the building of the root group and its initialisation.
        Dbg::Log("<color=#D00000>UiRootSchema not found on scene</color>");
        return;
    }
    InitScreens(*schema);
    InitElements(*schema);
}

void UIRootSchemaInitializeSystem::InitScreens(Core::UI::UIRootSchema& uiRootSchema) {
    const auto& screens = uiRootSchema.UIScreens();
    for (std::size_t i = 0; i < screens.size(); ++i) {
        Core::UI::UIScreen* screen = screens[i].get();
        if (screen == nullptr) {
            ReportEmptySlot(uiRootSchema, "uiScreens", i);
            continue;
        }
        screen->Init(*_uiContext.CreateEntity());
    }
}

void UIRootSchemaInitializeSystem::InitElements(Core::UI::UIRootSchema& uiRootSchema) {
    const auto& elements = uiRootSchema.UIElements();
    for (std::size_t i = 0; i < elements.size(); ++i) {
        Core::UI::UIElement* element = elements[i].get();
        if (element == nullptr) {
            ReportEmptySlot(uiRootSchema, "uiElements", i);
            continue;
        }
        element->Init(*_uiContext.CreateEntity());
    }
}

}  // namespace UI
