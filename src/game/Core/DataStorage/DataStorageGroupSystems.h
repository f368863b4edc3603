#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Generated/Game/Game.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

class DebugLogConfig;

namespace Core::DataStorage {

// Restores an entity's savable components from the preference store.
class LoadDataSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    LoadDataSystem(GameContext& gameContext, const DebugLogConfig& debugLogConfig);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override { return entity.hasDataKey(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    void Load(GameEntity& entity);

    const DebugLogConfig& _debugLogConfig;
    // Full type name -> Game index, for the components that are saved.
    std::vector<std::pair<std::string, int>> _savable;
};

// Writes an entity's savable components, in index order, as one compact JSON object.
class SaveDataSystem final : public ecs::ReactiveSystem<GameEntity> {
public:
    SaveDataSystem(GameContext& gameContext, const DebugLogConfig& debugLogConfig);
    using ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override { return entity.hasDataKey(); }
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    const DebugLogConfig& _debugLogConfig;
};

class DataStorageGroupSystems final : public ecs::Systems {
public:
    DataStorageGroupSystems(GameContext& gameContext, const DebugLogConfig& debugLogConfig);
};

}  // namespace Core::DataStorage
