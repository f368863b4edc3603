#pragma once

#include "Core/UI/UIElement.h"
#include "Generated/Game/Game.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace UI {

// Fills an image with the level's progress.
class UILevelProgressView final : public Core::UI::UIElement,
                                  public IUserDataGameLevelProgressListener {
public:
    engine::Ref<engine::Image> progress;

    void OnUserDataGameLevelProgress(GameEntity& entity, float value) override;
};

}  // namespace UI
