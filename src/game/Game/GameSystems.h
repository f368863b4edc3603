#pragma once

#include "Core/Configs/GameConfigs.h"
#include "Generated/Contexts.h"
#include "ecs/Systems.h"

// The gameplay group. Its children stand at fixed places; the user interface runs after the
// gameplay logic of the same pass and before the game camera.
class GameSystems final : public ecs::Systems {
public:
    // Each system fetches the config itself when it initialises.
    GameSystems(Contexts& contexts, GameConfig& gameConfig);
};
