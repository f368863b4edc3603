#include "UI/UIRootSchemaInitializeSystem.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ContentError.h"
#include "Core/UI/UIElement.h"
#include "Core/UI/UIScreen.h"
#include "Dbg.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"

namespace UI {

namespace {

// An empty or repeated slot is a set-up error: it is reported and skipped, the others still work.
void ReportEmptySlot(const Core::UI::UIRootSchema& schema, const char* list, std::size_t slot) {
    LogContentError("UIRootSchema", schema.gameObject().name(),
                    std::string(list) + "[" + std::to_string(slot) + "] is empty",
                    "the slot is skipped");
}

void ReportRepeatedSlot(const Core::UI::UIRootSchema& schema, const char* list, std::size_t slot,
                        std::size_t first) {
    LogContentError("UIRootSchema", schema.gameObject().name(),
                    std::string(list) + "[" + std::to_string(slot) + "] repeats " + list + "[" +
                        std::to_string(first) + "]",
                    "the slot is skipped");
}

// Gives each view of the list a fresh entity; a view can stand for one entity only, so a
// repeat is caught before an entity is made for it.
template <class TView>
void InitEach(UiContext& uiContext, const Core::UI::UIRootSchema& schema, const char* list,
              const std::vector<engine::Ref<TView>>& views) {
    for (std::size_t i = 0; i < views.size(); ++i) {
        TView* view = views[i].get();
        if (view == nullptr) {
            ReportEmptySlot(schema, list, i);
            continue;
        }
        const auto first = std::find_if(views.begin(), views.begin() + static_cast<long>(i),
                                        [view](const auto& ref) { return ref.get() == view; });
        if (first != views.begin() + static_cast<long>(i)) {
            ReportRepeatedSlot(schema, list, i, static_cast<std::size_t>(first - views.begin()));
            continue;
        }
        view->Init(*uiContext.CreateEntity());
    }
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
    InitEach(_uiContext, uiRootSchema, "uiScreens", uiRootSchema.UIScreens());
}

void UIRootSchemaInitializeSystem::InitElements(Core::UI::UIRootSchema& uiRootSchema) {
    InitEach(_uiContext, uiRootSchema, "uiElements", uiRootSchema.UIElements());
}

}  // namespace UI
