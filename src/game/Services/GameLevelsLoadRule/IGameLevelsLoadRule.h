#pragma once

namespace engine {
class Prefab;
}

namespace Services::GameLevelsLoadRule {

// Chooses the level template to instantiate for a level index. The template's
// root carries the level's LevelSchema view.
class IGameLevelsLoadRule {
public:
    virtual ~IGameLevelsLoadRule() = default;
    virtual const engine::Prefab& GetNextLevel(int currentIndex) = 0;
};

}  // namespace Services::GameLevelsLoadRule
