#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ecs/ReactiveSystem.h"

namespace Core::Extension {

// A reactive system that acts on every entity its collector gathered. It owns the filter and
// the entry point, so a system names neither and cannot hide the framework's Execute().
template <class TEntity>
class AcceptAllReactiveSystem : public ecs::ReactiveSystem<TEntity> {
public:
    using ecs::ReactiveSystem<TEntity>::ReactiveSystem;
    using ecs::ReactiveSystem<TEntity>::Execute;

protected:
    // The gathered entities, in collection order.
    virtual void ExecuteCollected(const std::vector<TEntity*>& entities) = 0;

private:
    bool Filter(TEntity&) final { return true; }
    void Execute(const std::vector<TEntity*>& entities) final { ExecuteCollected(entities); }
};

}  // namespace Core::Extension
