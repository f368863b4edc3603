#include "Game/GameSystems.h"

#include <memory>

#include "UI/UISystems.h"

GameSystems::GameSystems(Contexts& contexts, GameConfig& gameConfig) : ecs::Systems("GameSystems") {
    (void)gameConfig;
    Add(std::make_unique<UI::UISystems>(contexts.game(), contexts.state(), contexts.ui()));
}
