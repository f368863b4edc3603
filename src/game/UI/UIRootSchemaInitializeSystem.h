#pragma once

#include "Core/UI/UIRootSchema.h"
#include "Generated/Ui/Ui.h"
#include "ecs/Systems.h"

namespace UI {

// Registers the scene's root schema when built, and gives every listed screen, then every
// listed element, an entity of its own.
class UIRootSchemaInitializeSystem final : public ecs::IInitializeSystem {
public:
    explicit UIRootSchemaInitializeSystem(UiContext& uiContext);
    void Initialize() override;

private:
    void InitScreens(Core::UI::UIRootSchema& uiRootSchema);
    void InitElements(Core::UI::UIRootSchema& uiRootSchema);

    UiContext& _uiContext;
};

}  // namespace UI
