#include "ecs/Context.h"

#include "ecs/Exceptions.h"

namespace ecs {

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
    Entity* entity = nullptr;
    if (!reusable_.empty()) {
        entity = reusable_.back();
        reusable_.pop_back();
        entity->Reactivate(creationIndex_++);
    } else {
        auto created = entityFactory_();
        entity = created.get();
        const int slot = static_cast<int>(allEntities_.size());
        allEntities_.push_back(std::move(created));
        positions_.push_back(-1);
        // The default counting lives in the entity itself.
        std::unique_ptr<IAERC> aerc =
            aercFactory_ == &MakeSafeAERC ? nullptr : aercFactory_(*entity);
        entity->Initialize(this, slot, creationIndex_++, totalComponents_, pools_.data(),
                           std::move(aerc));
    }
    entity->Retain(this);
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

IComponent* Context::CreateComponent(int index) {
    CheckIndex(index);
    auto& pool = pools_[static_cast<std::size_t>(index)];
    if (!pool.empty()) {
        IComponent* component = pool.back();
        pool.pop_back();
        return component;
    }
    if (contextInfo_.componentTypes == nullptr ||
        static_cast<std::size_t>(index) >= contextInfo_.componentTypes->size() ||
        (*contextInfo_.componentTypes)[static_cast<std::size_t>(index)].create == nullptr) {
        throw EntityException("Cannot create a component for index " + std::to_string(index) +
                                  " in context '" + name() + "'!",
                              "The context has no type record for this index.");
    }
    const ComponentType& type = (*contextInfo_.componentTypes)[static_cast<std::size_t>(index)];
    if (type.construct != nullptr && type.size > 0)
        return MakeInArena(index, type);
    IComponent* component = type.create();
    ownedComponents_.emplace_back(component);
    return component;
}

namespace {

template <typename T>
void ReserveOneMore(std::vector<T>& list) {
    if (list.size() == list.capacity())
        list.reserve(list.capacity() < 16 ? 16 : list.capacity() * 2);
}

}  // namespace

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
    for (int index : raw->matcher().indices()) {
        groupsForIndex_[static_cast<std::size_t>(index)].push_back(raw);
    }
    groupsByMatcher_.emplace(raw->matcher(), raw);
    groups_.push_back(std::move(group));
    return *raw;
}

bool Context::CollectChanges(Entity& entity, int index) {
    bool checked = false;
    for (IGroup* g : groupsForIndex_[static_cast<std::size_t>(index)]) {
        const bool member = g->IsMember(entity);
        const bool matches = entity.isEnabled() && g->matcher().Matches(entity);
        if (matches != member) {
            pending_.push_back({g, matches ? IGroup::Change::Added : IGroup::Change::Removed});
            checked = checked || g->hasCheckers();
        }
    }
    return checked;
}

void Context::CheckPending(std::size_t start, Entity& entity, int index, IComponent* previous,
                           IComponent* current) {
    try {
        for (std::size_t k = start; k < pending_.size(); ++k) {
            const PendingEvent ev = pending_[k];
            if (!ev.group->hasCheckers())
                continue;
            if (ev.change == IGroup::Change::Added) {
                ev.group->CheckAdded(entity, index, current);
            } else if (ev.change == IGroup::Change::Updated) {
                ev.group->CheckUpdated(entity, index, previous, current);
            }
        }
    } catch (...) {
        pending_.resize(start);
        throw;
    }
}

void Context::ApplyPending(std::size_t start, Entity& entity) {
    for (std::size_t k = start; k < pending_.size(); ++k) {
        const PendingEvent ev = pending_[k];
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
            const PendingEvent ev = pending_[k];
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

// The changes an add or remove makes, checked (a refusal undoes the entity's side and
// throws) and then made in the groups.
template <class Undo>
void Context::CollectAndCheck(std::size_t start, Entity& entity, int index, IComponent* previous,
                              IComponent* current, Undo&& undo) {
    if (CollectChanges(entity, index)) {
        try {
            CheckPending(start, entity, index, previous, current);
        } catch (...) {
            undo();
            throw;
        }
    }
    ApplyPending(start, entity);
}

// Each change is made in three steps: the groups work out what it changes, observers that
// may refuse it check it (a refusal puts the entity back as it was), and only then do the
// groups change and raise their events.
void Context::OnComponentAdded(Entity& entity, int index, IComponent* component) {
    const std::size_t start = pending_.size();
    CollectAndCheck(start, entity, index, component, component, [&] {
        entity.components_[static_cast<std::size_t>(index)] = nullptr;
        --entity.componentCount_;
        pools_[static_cast<std::size_t>(index)].push_back(component);
    });
    RaisePending(start, entity, index, component, component);
}

void Context::OnComponentRemoved(Entity& entity, int index, IComponent* previous) {
    const std::size_t start = pending_.size();
    CollectAndCheck(start, entity, index, previous, previous, [&] {
        entity.components_[static_cast<std::size_t>(index)] = previous;
        ++entity.componentCount_;
    });
    auto& pool = pools_[static_cast<std::size_t>(index)];
    try {
        RaisePending(start, entity, index, previous, previous);
    } catch (...) {
        pool.push_back(previous);
        throw;
    }
    pool.push_back(previous);
}

void Context::OnComponentReplaced(Entity& entity, int index, IComponent* previous,
                                  IComponent* replacement) {
    // Presence does not change, so neither does membership: every group holding the
    // entity sees it updated.
    const std::size_t start = pending_.size();
    bool checked = false;
    for (IGroup* g : groupsForIndex_[static_cast<std::size_t>(index)]) {
        if (g->IsMember(entity)) {
            pending_.push_back({g, IGroup::Change::Updated});
            checked = checked || g->hasCheckers();
        }
    }
    auto& pool = pools_[static_cast<std::size_t>(index)];
    if (checked) {
        try {
            CheckPending(start, entity, index, previous, replacement);
        } catch (...) {
            entity.components_[static_cast<std::size_t>(index)] = previous;
            if (replacement != previous)
                pool.push_back(replacement);
            throw;
        }
    }
    try {
        RaisePending(start, entity, index, previous, replacement);
    } catch (...) {
        if (previous != replacement)
            pool.push_back(previous);
        throw;
    }
    if (previous != replacement)
        pool.push_back(previous);
}

void Context::OnEntityDestroyed(Entity& entity) {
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
