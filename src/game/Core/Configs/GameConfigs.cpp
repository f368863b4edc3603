#include "Core/Configs/GameConfigs.h"

#include <stdexcept>

namespace Core::GameLevels {

const engine::Prefab& GameLevel::LevelSchema() const {
    if (!levelSchema) throw std::runtime_error("GameLevel does not contain reference to LevelSchema!");
    return *levelSchema;
}

}  // namespace Core::GameLevels
