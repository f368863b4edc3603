#pragma once

#include <cstdint>

#include "Core/UI/UIElement.h"
#include "Generated/Game/Game.h"
#include "engine/Ref.h"
#include "engine/Text.h"

namespace UI {

// The labels of the victory screen; the screen registers it for the level index.
class UIPlayerMoneyRewardView final : public Core::UI::UIElement,
                                      public IUserDataMoneyRewardListener,
                                      public IUserDataCurrentGameLevelListener {
public:
    engine::Ref<engine::Text> levelMoneyRewardTextField;
    engine::Ref<engine::Text> levelCompleteTmp;

    void OnUserDataMoneyReward(GameEntity& entity, std::int32_t value) override;
    void OnUserDataCurrentGameLevel(GameEntity& entity, std::int32_t value) override;
};

}  // namespace UI
