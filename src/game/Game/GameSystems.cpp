#include "Game/GameSystems.h"

#include <memory>

#include "Game/GameCamera/GameCameraSystems.h"
#include "Game/GameLoadPlayerDataCompleteReactSystem.h"
#include "UI/UISystems.h"

GameSystems::GameSystems(Contexts& contexts, GameConfig& gameConfig) : ecs::Systems("GameSystems") {
    (void)gameConfig;  // each system fetches the config itself
    Add(std::make_unique<GameLoadPlayerDataCompleteReactSystem>(contexts.game(), contexts.level()));
    Add(std::make_unique<UI::UISystems>(contexts.game(), contexts.state(), contexts.ui()));
    Add(std::make_unique<GameCamera::GameCameraSystems>(contexts.game()));
}
