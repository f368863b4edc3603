#include "Core/GameLevels/LevelSchema.h"

namespace Core::GameLevels {

void LevelSchema::Init(ecs::Entity& iEntity) {
    VistelAdvGameLevelCleanup::Init(iEntity);
    gameEntity()->isLevel(true);
}

}  // namespace Core::GameLevels
