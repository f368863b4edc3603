#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ecs/Aerc.h"
#include "ecs/Collector.h"
#include "ecs/Component.h"
#include "ecs/Entity.h"
#include "ecs/EntityIndex.h"
#include "ecs/Room.h"
#include "ecs/Group.h"
#include "ecs/Matcher.h"

namespace ecs {

// Creates, recycles and reference-counts entities; owns their component
// objects, the per-index pools, the groups and the entity indices.
class Context {
public:
    using EntityFactory = std::unique_ptr<Entity> (*)();

    Context(int totalComponents, int startCreationIndex, ContextInfo contextInfo,
            AercFactory aercFactory, EntityFactory entityFactory);
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    int totalComponents() const { return totalComponents_; }
    const ContextInfo& contextInfo() const { return contextInfo_; }
    const std::string& name() const { return contextInfo_.name; }
    int count() const { return static_cast<int>(entities_.size()); }
    int reusableEntitiesCount() const { return static_cast<int>(reusable_.size()); }
    int retainedEntitiesCount() const { return retainedCount_; }

    bool HasEntity(const Entity& entity) const;
    std::vector<Entity*> GetEntitiesBase() const { return entities_; }
    void DestroyAllEntities();
    // Destroys all entities and starts the creation index over.
    void Reset();
    void ResetCreationIndex() { creationIndex_ = startCreationIndex_; }

    std::vector<IComponent*>& GetComponentPool(int index);
    IComponent* CreateComponent(int index);
    void ClearComponentPools();

    void AddEntityIndex(std::unique_ptr<IEntityIndex> entityIndex);
    IEntityIndex& GetEntityIndex(const std::string& name) const;

    // Expires when the context is destroyed; lets collectors and indices that
    // outlive it detach safely.
    std::weak_ptr<void> lifetime() const { return lifetime_; }

protected:
    Entity& CreateEntityBase();
    IGroup& GetGroupBase(const Matcher& matcher, std::unique_ptr<IGroup> (*make)(const Matcher&));

private:
    friend class Entity;

    void CheckIndex(int index) const;
    const ComponentType* TypeOf(int index) const;
    [[noreturn]] void ThrowForeignPooled(int index) const;
    void OnComponentAdded(Entity& entity, int index, IComponent* component);
    void OnComponentRemoved(Entity& entity, int index, IComponent* previous);
    void OnComponentReplaced(Entity& entity, int index, IComponent* previous,
                             IComponent* replacement);
    // One step of a destroy, whose room PrepareDestroy made.
    void RemovePrepared(Entity& entity, int index, IComponent* previous);
    void OnEntityDestroyed(Entity& entity);
    void OnEntityReleased(Entity& entity);

    struct PendingEvent {
        IGroup* group;
        IGroup::Change change;
    };
    // Field by field: the event was just pushed, and a load wider than the store that wrote
    // the change (the struct's padded second word) waits for the store to finish.
    PendingEvent Pending(std::size_t k) const { return {pending_[k].group, pending_[k].change}; }
    // Room in the pending list for every change one step over the index can make.
    void ReservePending(std::size_t start, int index) {
        ReserveFor(pending_, start + groupsForIndex_[static_cast<std::size_t>(index)].size());
    }
    // Also makes room in every group the entity enters; whether an observer checks a change.
    bool CollectChanges(Entity& entity, int index);
    void PreparePending(std::size_t start, Entity& entity, int index, IComponent* previous,
                        IComponent* current);
    void PrepareDestroy(Entity& entity);
    void ApplyPending(std::size_t start, Entity& entity);
    void RaisePending(std::size_t start, Entity& entity, int index, IComponent* previous,
                      IComponent* current);
    void FinishRemoval(std::size_t start, Entity& entity, int index, IComponent* previous);
    // The object a change took stays on its pool until the change is made.
    void TakeOffPool(int index, IComponent* component) {
        auto& pool = pools_[static_cast<std::size_t>(index)];
        if (!pool.empty() && pool.back() == component)
            pool.pop_back();
    }
    // Pools an object taken off an entity, into room made before the change.
    [[gnu::always_inline]] void PoolPrevious(int index, IComponent* previous) noexcept {
        auto& pool = pools_[static_cast<std::size_t>(index)];
        if (pool.size() < pool.capacity()) [[likely]] {
            pool.push_back(previous);
            return;
        }
        PoolWithoutRoom(pool, previous);
    }
    static void PoolWithoutRoom(std::vector<IComponent*>& pool, IComponent* previous) noexcept;

    const int totalComponents_;
    const int startCreationIndex_;
    int creationIndex_;
    ContextInfo contextInfo_;
    AercFactory aercFactory_;
    EntityFactory entityFactory_;

    std::vector<std::unique_ptr<Entity>> allEntities_;  // owner of every entity object; slot order
    std::vector<Entity*> entities_;                     // live entities
    std::vector<int> positions_;                        // by slot: position in entities_, or -1
    std::vector<Entity*> reusable_;                     // released entities, reused LIFO
    int retainedCount_ = 0;                             // destroyed but still retained

    std::vector<std::vector<IComponent*>> pools_;
    std::vector<std::unique_ptr<IComponent>> ownedComponents_;  // made by the factories
    // Objects of one index are made side by side in blocks that grow as the index needs.
    struct Block {
        void* memory;
        std::size_t align;
    };
    struct Arena {
        std::byte* next = nullptr;
        std::size_t left = 0;
        std::size_t nextBlock = 8;  // objects in the next block
    };
    IComponent* MakeInArena(int index, const ComponentType& type);
    std::vector<Arena> arenas_;
    std::vector<Block> blocks_;
    std::vector<IComponent*> arenaComponents_;

    std::vector<std::unique_ptr<IGroup>> groups_;
    std::unordered_map<Matcher, IGroup*, MatcherHash> groupsByMatcher_;
    std::vector<std::vector<IGroup*>> groupsForIndex_;
    std::vector<PendingEvent> pending_;
    struct Departure {
        IGroup* group;
        int index;  // the component whose removal takes the entity out of the group
    };
    std::vector<Departure> departures_;  // scratch of PrepareDestroy

    std::unordered_map<std::string, std::unique_ptr<IEntityIndex>> entityIndices_;
    std::shared_ptr<int> lifetime_;
};

// A root that holds several contexts.
class IContexts {
public:
    virtual ~IContexts() = default;
    virtual std::vector<Context*> allContexts() const = 0;
};

template <class TEntity>
class ContextT : public Context {
public:
    using Context::Context;

    TEntity* CreateEntity() { return static_cast<TEntity*>(&CreateEntityBase()); }

    Group<TEntity>& GetGroup(const Matcher& matcher) {
        return static_cast<Group<TEntity>&>(GetGroupBase(matcher, &MakeGroup));
    }

    std::vector<TEntity*> GetEntities() const {
        std::vector<TEntity*> out;
        for (Entity* e : GetEntitiesBase())
            out.push_back(static_cast<TEntity*>(e));
        return out;
    }

    // A collector gathering entities that enter (by default) the group of a matcher.
    std::unique_ptr<Collector<TEntity>> CreateCollector(const Matcher& matcher,
                                                        GroupEvent groupEvent = GroupEvent::Added) {
        return std::make_unique<Collector<TEntity>>(GetGroup(matcher), groupEvent);
    }
    std::unique_ptr<Collector<TEntity>> CreateCollector(
        const std::vector<TriggerOnEvent>& triggers) {
        std::vector<Group<TEntity>*> groups;
        std::vector<GroupEvent> events;
        for (const auto& t : triggers) {
            groups.push_back(&GetGroup(t.matcher));
            events.push_back(t.groupEvent);
        }
        return std::make_unique<Collector<TEntity>>(groups, events);
    }

private:
    static std::unique_ptr<IGroup> MakeGroup(const Matcher& matcher) {
        return std::make_unique<Group<TEntity>>(matcher);
    }
};

}  // namespace ecs
