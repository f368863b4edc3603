/*
 * Builds a square grid of cell objects around the spawner and lists their transforms by distance,
 * so that taking them from the front fills the nearest places first. The sort runs on a local list
 * before anything reaches _allSpawnPosition.
 */
#include "Game/SpawnCountHelper.h"

#include <algorithm>
#include <stdexcept>

#include "ContentError.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

std::int64_t SpawnCountHelper::CellCount() const {
    // A negative side builds no cells, though its square is positive.
    if (_Cell <= 0)
        return 0;
    // Widened before multiplying: a side of 50000 gives 2500000000, too large for a 32-bit int.
    return static_cast<std::int64_t>(_Cell) * _Cell;
}

void SpawnCountHelper::GenerateGrid() {
    _gameConfig = &Core::Configs::ConfigsCatalogsManager::GetConfig<GameConfig>();
    std::vector<preTrDist> cells;
    // Tested before the first cell is made, so a failure leaves no partial grid; an empty grid
    // needs no prefab.
    if (_Cell > 0 && !_gameConfig->_gridPrefab) {
        throw std::runtime_error(ContentError("SpawnCountHelper", gameObject().name(),
                                              "GameConfig._gridPrefab is not set",
                                              "the level is not loaded"));
    }
    const float d = _diametrUnit;
    // Integer half: at spacing 2, three cells lie at -2, 0, 2, but four at -4, -2, 0, 2, one step
    // further to the negative side.
    const int h = _Cell / 2;
    const engine::Vector3 origin = transform().position();
    const engine::Quaternion rotation = transform().rotation();
    for (int i = 0; i < _Cell; ++i) {
        for (int j = 0; j < _Cell; ++j) {
            // World axes and a fixed height: the grid does not turn with the spawner.
            const engine::Vector3 position{origin.x + d * i - d * h, 1.0f,
                                           origin.z + d * j - d * h};
            engine::GameObject& cell = engine::Object::Instantiate(
                *_gameConfig->_gridPrefab, position, rotation, &transform());
            cells.push_back(
                preTrDist{engine::RefTo(cell.transform()),
                          engine::Vector3::Distance(cell.transform().position(), origin)});
        }
    }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const preTrDist& a, const preTrDist& b) { return a.dist < b.dist; });
    for (const preTrDist& cell : cells)
        _allSpawnPosition.push_back(cell._tr);
}
