#pragma once

#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "Services/GameLevelsLoadRule/IGameLevelsLoadRule.h"

namespace Services::GameLevelsLoadRule {

// Indices inside the configured list give that level; past it the reusable
// levels are dealt in random order, each once per cycle, and the same index
// asked again (a restart) gets the same level.
class RandomLoopedChainGameLevelsLoadRule final : public IGameLevelsLoadRule {
public:
    // Shares the caller's list (the config's own), which must outlive the rule; a temporary
    // would be gone before the first request.
    explicit RandomLoopedChainGameLevelsLoadRule(
        const std::vector<Core::GameLevels::GameLevel>& gameLevels);
    explicit RandomLoopedChainGameLevelsLoadRule(
        const std::vector<Core::GameLevels::GameLevel>&& gameLevels) = delete;

    // Throws for a negative index. Past the list with no reusable level, the
    // last configured level is played again (there is nothing to deal).
    const engine::Prefab& GetNextLevel(int currentIndex) override;

private:
    const std::vector<Core::GameLevels::GameLevel>& _gameLevels;
    std::vector<int> _loopedGameLevels;
    int _gameLevelsCount = 0;
    std::vector<int> _availableIndexes;
    int _lastRequestedIndex = -1;
    int _lastReturnedRandomIndex = 0;
};

}  // namespace Services::GameLevelsLoadRule
