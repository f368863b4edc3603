#pragma once

#include <cstdint>
#include <vector>

#include "Core/Configs/GameConfigs.h"
#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

// A grid cell while the cells are sorted by their distance from the spawner.
struct preTrDist {
    engine::Ref<engine::Transform> _tr;
    float dist = 0;
};

// A spawner of the level: a square grid of cells around it, on which the level schema places
// its enemies, nearest cell first.
class SpawnCountHelper : public engine::Behaviour {
public:
    std::uint8_t enemyCountSpawn = 0;
    std::vector<engine::Ref<engine::Transform>> _allSpawnPosition;
    int _Cell = 0;
    float _diametrUnit = 2;
    GameConfig* _gameConfig = nullptr;

    // The number of cells the grid has, and so the most enemies the spawner can hold.
    std::int64_t CellCount() const;

    // Builds the cells under this spawner and appends them to _allSpawnPosition, nearest
    // first; equally near cells keep their creation order.
    void GenerateGrid();
};
