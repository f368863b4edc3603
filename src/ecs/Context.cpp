#include "ecs/Context.h"

#include "ecs/Exceptions.h"

namespace ecs {

namespace {

// Runs f when the scope ends, however it ends.
template <class F>
class Finally {
public:
    explicit Finally(F f) : f_(std::move(f)) {}
    ~Finally() { f_(); }
    Finally(const Finally&) = delete;
    Finally& operator=(const Finally&) = delete;

private:
    F f_;
};

}  // namespace

Context::Context(int totalComponents, int startCreationIndex, ContextInfo contextInfo,
                 AercFactory aercFactory, EntityFactory entityFactory)
    : totalComponents_(totalComponents),
      startCreationIndex_(startCreationIndex),
      creationIndex_(startCreationIndex),
      contextInfo_(std::move(contextInfo)),
      aercFactory_(aercFactory != nullptr ? aercFactory : &MakeSafeAERC),
      entityFactory_(entityFactory),
      pools_(static_cast<std::size_t>(totalComponents)),
      arenas_(static_cast<std::size_t>(totalComponents)),
      groupsForIndex_(static_cast<std::size_t>(totalComponents)),
      lifetime_(std::make_shared<int>(0)) {}

Context::~Context() {
    // Observers that outlive the context (collectors of systems, say) see
    // the token expire and leave the entities alone.
    lifetime_.reset();
    entityIndices_.clear();
    for (IComponent* c : arenaComponents_)
        c->~IComponent();
    for (const Block& b : blocks_)
        ::operator delete (b.memory, std::align_val_t{b.align});
}

Entity& Context::CreateEntityBase() {
    // Everything that can fail comes before the first change.
    ReserveOneMore(entities_);
    Entity* entity = nullptr;
    if (!reusable_.empty()) {
        entity = reusable_.back();
        entity->Retain(this);
        reusable_.pop_back();
        entity->Reactivate(creationIndex_++);
    } else {
        ReserveOneMore(allEntities_);
        ReserveOneMore(positions_);
        // Each entity object is in the reuse list at most once, so with room for all of them
        // a release never has to grow it.
        ReserveFor(reusable_, allEntities_.capacity());
        auto created = entityFactory_();
        // The default counting lives in the entity itself.
        std::unique_ptr<IAERC> aerc =
            aercFactory_ == &MakeSafeAERC ? nullptr : aercFactory_(*created);
        created->Initialize(this, static_cast<int>(allEntities_.size()), creationIndex_,
                            totalComponents_, pools_.data(), std::move(aerc));
        created->Retain(this);
        entity = created.get();
        allEntities_.push_back(std::move(created));
        positions_.push_back(-1);
        ++creationIndex_;
    }
    positions_[static_cast<std::size_t>(entity->slot())] = static_cast<int>(entities_.size());
    entities_.push_back(entity);
    return *entity;
}

bool Context::HasEntity(const Entity& entity) const {
    const auto slot = static_cast<std::size_t>(entity.slot());
    return &entity.context() == this && slot < positions_.size() && positions_[slot] >= 0;
}

void Context::DestroyAllEntities() {
    const std::vector<Entity*> entities = entities_;
    for (Entity* e : entities) {
        // A destroy handler may already have destroyed a later one.
        if (e->isEnabled())
            e->Destroy();
    }
    if (retainedCount_ != 0) {
        throw ContextStillHasRetainedEntitiesException(name(), retainedCount_);
    }
}

void Context::Reset() {
    DestroyAllEntities();
    ResetCreationIndex();
}

void Context::CheckIndex(int index) const {
    if (index < 0 || index >= totalComponents_) {
        throw ComponentIndexOutOfRangeException(index, totalComponents_,
                                                "context '" + name() + "'");
    }
}

std::vector<IComponent*>& Context::GetComponentPool(int index) {
    CheckIndex(index);
    return pools_[static_cast<std::size_t>(index)];
}

const ComponentType* Context::TypeOf(int index) const {
    const auto* types = contextInfo_.componentTypes;
    if (types == nullptr || index < 0 || static_cast<std::size_t>(index) >= types->size())
        return nullptr;
    return &(*types)[static_cast<std::size_t>(index)];
}

void Context::ThrowForeignPooled(int index) const {
    throw InvalidCastException("The pool of component '" + contextInfo_.ComponentName(index) +
                                   "' of " + name() + " holds an object of another class!",
                               "Put only objects of the index's own class on its pool.");
}

IComponent* Context::CreateComponent(int index) {
    CheckIndex(index);
    auto& pool = pools_[static_cast<std::size_t>(index)];
    const ComponentType* type = TypeOf(index);
    if (!pool.empty()) {
        IComponent* component = pool.back();
        pool.pop_back();
        // Taken off either way, so that the index stays usable; whoever pooled a foreign
        // object still owns it. Without a type record there is nothing to check against.
        if (type != nullptr && type->isOfClass != nullptr && !type->isOfClass(*component))
            ThrowForeignPooled(index);
        return component;
    }
    if (type == nullptr || type->create == nullptr) {
        throw EntityException("Cannot create a component for index " + std::to_string(index) +
                                  " in context '" + name() + "'!",
                              "The context has no type record for this index.");
    }
    if (type->construct != nullptr && type->size > 0)
        return MakeInArena(index, *type);
    ReserveOneMore(ownedComponents_);
    IComponent* component = type->create();
    ownedComponents_.emplace_back(component);
    return component;
}

IComponent* Context::MakeInArena(int index, const ComponentType& type) {
    Arena& arena = arenas_[static_cast<std::size_t>(index)];
    // Room first, so that no push below throws; doubling, as one slot more copied the whole
    // list for every component.
    ReserveOneMore(arenaComponents_);
    if (arena.left == 0) {
        const std::size_t align =
            type.align < alignof(std::max_align_t) ? alignof(std::max_align_t) : type.align;
        ReserveOneMore(blocks_);
        void* memory = ::operator new (arena.nextBlock* type.size, std::align_val_t{align});
        blocks_.push_back({memory, align});
        arena.next = static_cast<std::byte*>(memory);
        arena.left = arena.nextBlock;
        if (arena.nextBlock < 256)
            arena.nextBlock *= 2;
    }
    IComponent* component = type.construct(arena.next);
    arena.next += type.size;
    --arena.left;
    arenaComponents_.push_back(component);
    return component;
}

void Context::ClearComponentPools() {
    for (auto& pool : pools_)
        pool.clear();
}

void Context::AddEntityIndex(std::unique_ptr<IEntityIndex> entityIndex) {
    const std::string key = entityIndex->name();
    if (entityIndices_.count(key) != 0) {
        throw ContextEntityIndexDoesAlreadyExistException(name(), key);
    }
    entityIndices_.emplace(key, std::move(entityIndex));
}

IEntityIndex& Context::GetEntityIndex(const std::string& indexName) const {
    auto it = entityIndices_.find(indexName);
    if (it == entityIndices_.end()) {
        throw ContextDoesNotHaveEntityIndexException(name(), indexName);
    }
    return *it->second;
}

IGroup& Context::GetGroupBase(const Matcher& matcher,
                              std::unique_ptr<IGroup> (*make)(const Matcher&)) {
    auto found = groupsByMatcher_.find(matcher);
    if (found != groupsByMatcher_.end())
        return *found->second;

    for (int index : matcher.indices()) {
        if (index < 0 || index >= totalComponents_) {
            throw ComponentIndexOutOfRangeException(
                index, totalComponents_,
                "the matcher " + matcher.ToString() + " of context '" + name() + "'");
        }
    }
    auto group = make(matcher);
    group->lifetime(lifetime_);
    for (Entity* e : entities_)
        group->UpdateMembership(*e);
    IGroup* raw = group.get();
    // Room in every list first; the map's insert is the last step that can fail.
    ReserveOneMore(groups_);
    for (int index : raw->matcher().indices())
        ReserveOneMore(groupsForIndex_[static_cast<std::size_t>(index)]);
    groupsByMatcher_.emplace(raw->matcher(), raw);
    for (int index : raw->matcher().indices())
        groupsForIndex_[static_cast<std::size_t>(index)].push_back(raw);
    groups_.push_back(std::move(group));
    return *raw;
}

bool Context::CollectChanges(Entity& entity, int index) {
    bool checked = false;
    for (IGroup* g : groupsForIndex_[static_cast<std::size_t>(index)]) {
        const bool member = g->IsMember(entity);
        const bool matches = entity.isEnabled() && g->matcher().Matches(entity);
        if (matches != member) {
            if (matches)
                g->ReserveMember(entity);
            pending_.push_back({g, matches ? IGroup::Change::Added : IGroup::Change::Removed});
            checked = checked || g->hasCheckers();
        }
    }
    return checked;
}

// Lets the observers of every group that changes check the change (an index may refuse
// it) and make their own room. Whatever it throws, nothing has changed yet.
void Context::PreparePending(std::size_t start, Entity& entity, int index, IComponent* previous,
                             IComponent* current) {
    for (std::size_t k = start; k < pending_.size(); ++k) {
        const PendingEvent ev = Pending(k);
        if (!ev.group->hasCheckers())
            continue;
        switch (ev.change) {
            case IGroup::Change::Added:
                ev.group->CheckAdded(entity, index, current);
                break;
            case IGroup::Change::Removed:
                ev.group->CheckRemoved(entity, index, previous);
                break;
            default:
                ev.group->CheckUpdated(entity, index, previous, current);
                break;
        }
    }
}

void Context::ApplyPending(std::size_t start, Entity& entity) {
    for (std::size_t k = start; k < pending_.size(); ++k) {
        const PendingEvent ev = Pending(k);
        if (ev.change == IGroup::Change::Added) {
            ev.group->AddSilently(entity);
        } else {
            ev.group->RemoveSilently(entity);
        }
    }
}

void Context::RaisePending(std::size_t start, Entity& entity, int index, IComponent* previous,
                           IComponent* current) {
    // Events of nested changes are pushed past `end` and popped by their own call.
    const std::size_t end = pending_.size();
    try {
        for (std::size_t k = start; k < end; ++k) {
            const PendingEvent ev = Pending(k);
            switch (ev.change) {
                case IGroup::Change::Added:
                    ev.group->RaiseAdded(entity, index, current);
                    break;
                case IGroup::Change::Removed:
                    ev.group->RaiseRemoved(entity, index, previous);
                    break;
                default:
                    ev.group->RaiseUpdated(entity, index, previous, current);
                    break;
            }
        }
    } catch (...) {
        pending_.resize(start);
        throw;
    }
    pending_.resize(start);
}

// Only when a nested change (a listener's) used the room up: without the memory, the object
// stays with the context that made it, unused.
void Context::PoolWithoutRoom(std::vector<IComponent*>& pool, IComponent* previous) noexcept {
    try {
        pool.push_back(previous);
    } catch (const std::bad_alloc&) {
    }
}

// Each change is made in three steps: room is made in every list it touches and the
// observers that may refuse it check it (a failure or a refusal puts the entity back as it
// was), then the groups change, then they raise their events. The object a change takes
// stays on its pool until the groups change. An index no group watches needs none of it.
void Context::OnComponentAdded(Entity& entity, int index, IComponent* component) {
    if (groupsForIndex_[static_cast<std::size_t>(index)].empty()) {
        entity.Put(index, component);
        TakeOffPool(index, component);
        return;
    }
    const std::size_t start = pending_.size();
    Finally endChange([&entity] { entity.pendingOwners_ = 0; });
    ReservePending(start, index);
    entity.Put(index, component);
    try {
        if (CollectChanges(entity, index))
            PreparePending(start, entity, index, component, component);
    } catch (...) {
        pending_.resize(start);
        entity.Clear(index);
        entity.ReturnToPool(index, component);
        throw;
    }
    TakeOffPool(index, component);
    ApplyPending(start, entity);
    RaisePending(start, entity, index, component, component);
}

void Context::OnComponentRemoved(Entity& entity, int index, IComponent* previous) {
    ReserveOneMore(pools_[static_cast<std::size_t>(index)]);
    if (groupsForIndex_[static_cast<std::size_t>(index)].empty()) {
        entity.Clear(index);
        PoolPrevious(index, previous);
        return;
    }
    const std::size_t start = pending_.size();
    Finally endChange([&entity] { entity.pendingOwners_ = 0; });
    ReservePending(start, index);
    entity.Clear(index);
    try {
        if (CollectChanges(entity, index))
            PreparePending(start, entity, index, previous, previous);
    } catch (...) {
        pending_.resize(start);
        entity.Put(index, previous);
        throw;
    }
    FinishRemoval(start, entity, index, previous);
}

void Context::RemovePrepared(Entity& entity, int index, IComponent* previous) {
    if (groupsForIndex_[static_cast<std::size_t>(index)].empty()) {
        PoolPrevious(index, previous);
        return;
    }
    const std::size_t start = pending_.size();
    CollectChanges(entity, index);
    FinishRemoval(start, entity, index, previous);
}

// The object taken off goes to the pool after the events, whose observers still read it.
void Context::FinishRemoval(std::size_t start, Entity& entity, int index, IComponent* previous) {
    ApplyPending(start, entity);
    try {
        RaisePending(start, entity, index, previous, previous);
    } catch (...) {
        PoolPrevious(index, previous);
        throw;
    }
    PoolPrevious(index, previous);
}

void Context::OnComponentReplaced(Entity& entity, int index, IComponent* previous,
                                  IComponent* replacement) {
    const auto at = static_cast<std::size_t>(index);
    const bool swaps = previous != replacement;  // the same object again pools nothing
    if (swaps)
        ReserveOneMore(pools_[at]);
    auto& groups = groupsForIndex_[at];
    if (groups.empty()) {
        entity.components_[at] = replacement;
        TakeOffPool(index, replacement);
        if (swaps)
            PoolPrevious(index, previous);
        return;
    }
    // Presence does not change, so neither does membership: every group holding the
    // entity sees it updated.
    const std::size_t start = pending_.size();
    Finally endChange([&entity] { entity.pendingOwners_ = 0; });
    ReservePending(start, index);
    entity.components_[at] = replacement;
    try {
        for (IGroup* g : groups) {
            if (g->IsMember(entity)) {
                pending_.push_back({g, IGroup::Change::Updated});
                // Collectors that already have the room need not hear the check.
                if (g->hasCheckers() && !g->CheckUpdatedInPlace(entity))
                    g->CheckUpdated(entity, index, previous, replacement);
            }
        }
    } catch (...) {
        pending_.resize(start);
        entity.components_[at] = previous;
        if (swaps)
            entity.ReturnToPool(index, replacement);
        throw;
    }
    TakeOffPool(index, replacement);
    // RaisePending for events that are all updates. Nested changes push past `end`.
    const std::size_t end = pending_.size();
    try {
        for (std::size_t k = start; k < end; ++k)
            pending_[k].group->RaiseUpdated(entity, index, previous, replacement);
    } catch (...) {
        pending_.resize(start);
        if (swaps)
            PoolPrevious(index, previous);
        throw;
    }
    pending_.resize(start);
    if (swaps)
        PoolPrevious(index, previous);
}

// Room for every step of a destroy, and the checks of every group the entity leaves, before
// the first step: the entity leaves each group at the first of its components (in index
// order) that the group's matcher names.
void Context::PrepareDestroy(Entity& entity) {
    std::size_t widest = 0;
    departures_.clear();
    entity.EachHeld([&](int i) {
        ReserveOneMore(pools_[static_cast<std::size_t>(i)]);
        const auto& groups = groupsForIndex_[static_cast<std::size_t>(i)];
        if (groups.empty())
            return;
        widest = groups.size() > widest ? groups.size() : widest;
        for (IGroup* g : groups) {
            if (!g->IsMember(entity))
                continue;
            bool seen = false;
            for (const Departure& d : departures_)
                seen = seen || d.group == g;
            if (!seen)
                departures_.push_back({g, i});
        }
    });
    if (widest == 0)
        return;
    ReserveFor(pending_, pending_.size() + widest);
    for (const Departure& d : departures_) {
        if (d.group->hasCheckers()) {
            d.group->CheckRemoved(entity, d.index,
                                  entity.components_[static_cast<std::size_t>(d.index)]);
        }
    }
}

void Context::OnEntityDestroyed(Entity& entity) {
    Finally endChange([&entity] { entity.pendingOwners_ = 0; });
    PrepareDestroy(entity);
    const auto slot = static_cast<std::size_t>(entity.slot());
    const int pos = positions_[slot];
    if (pos >= 0) {
        Entity* last = entities_.back();
        entities_[static_cast<std::size_t>(pos)] = last;
        positions_[static_cast<std::size_t>(last->slot())] = pos;
        entities_.pop_back();
        positions_[slot] = -1;
    }
    entity.InternalDestroy();
    ++retainedCount_;
    entity.Release(this);
}

void Context::OnEntityReleased(Entity& entity) {
    if (entity.isEnabled())
        return;
    --retainedCount_;
    reusable_.push_back(&entity);
}

}  // namespace ecs
