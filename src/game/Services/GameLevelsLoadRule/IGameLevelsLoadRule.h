#pragma once

#include "engine/Ref.h"

namespace Core::GameLevels {
class LevelSchema;
}

namespace Services::GameLevelsLoadRule {

class IGameLevelsLoadRule {
public:
    virtual ~IGameLevelsLoadRule() = default;
    virtual engine::Ref<Core::GameLevels::LevelSchema> GetNextLevel(int currentIndex) = 0;
};

}  // namespace Services::GameLevelsLoadRule
