/*
 * Maps a level index to a level template, in list order first and then by dealing reusable levels
 * without repeats within a cycle. The constructor collects the reusable indices, and GetNextLevel
 * draws from _availableIndexes until it runs out and is refilled. Only the latest dealt index is
 * remembered, so asking for 4, 5 and 4 again deals three times.
 */
#include "Services/GameLevelsLoadRule/RandomLoopedChainGameLevelsLoadRule.h"

#include <stdexcept>

#include "engine/Random.h"

namespace Services::GameLevelsLoadRule {

RandomLoopedChainGameLevelsLoadRule::RandomLoopedChainGameLevelsLoadRule(
    const std::vector<Core::GameLevels::GameLevel>& gameLevels)
    : _gameLevels(gameLevels), _gameLevelsCount(static_cast<int>(gameLevels.size())) {
    for (int i = 0; i < _gameLevelsCount; ++i) {
        if (_gameLevels[static_cast<std::size_t>(i)].Reusable()) _loopedGameLevels.push_back(i);
    }
    _availableIndexes = _loopedGameLevels;
}

const engine::Prefab& RandomLoopedChainGameLevelsLoadRule::GetNextLevel(int currentIndex) {
    if (currentIndex < 0) {
        throw std::out_of_range(
            "RandomLoopedChainGameLevelsLoadRule.GetNextLevel() currentIndex out of bounds!");
    }
    if (currentIndex < _gameLevelsCount) {
        return _gameLevels[static_cast<std::size_t>(currentIndex)].LevelSchema();
    }
    if (_loopedGameLevels.empty()) {
        if (_gameLevelsCount == 0) {
            throw std::out_of_range(
                "RandomLoopedChainGameLevelsLoadRule.GetNextLevel() no levels are configured!");
        }
        return _gameLevels.back().LevelSchema();
    }
    // Checked before dealing, so a restart does not use up a level.
    if (currentIndex == _lastRequestedIndex) {
        return _gameLevels[static_cast<std::size_t>(_lastReturnedRandomIndex)].LevelSchema();
    }

    int n = static_cast<int>(_availableIndexes.size());
    int pos = 0;
    if (n == 0) {
        _availableIndexes = _loopedGameLevels;
    } else if (n >= 2) {
        pos = engine::Random::Range(0, n);
    }
    const int item = _availableIndexes[static_cast<std::size_t>(pos)];
    // With reusable levels 1 and 3, dealing 3 leaves 1; dealing 1 then refills both, so the next
    // cycle may start with 1 again.
    if (n < 2) {
        _availableIndexes = _loopedGameLevels;  // a new cycle begins
    } else {
        _availableIndexes.erase(_availableIndexes.begin() + pos);
    }
    _lastRequestedIndex = currentIndex;
    _lastReturnedRandomIndex = item;
    return _gameLevels[static_cast<std::size_t>(item)].LevelSchema();
}

}  // namespace Services::GameLevelsLoadRule
