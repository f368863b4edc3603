#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ecs/Matcher.h"

namespace ecs {

class Entity;
struct IComponent;
class IGroup;

enum class GroupEvent { Added, Removed, AddedOrRemoved };

// Hears a group's membership events. A replace on a member is reported as
// Removed with the old component, Added with the new one, then Updated.
class IGroupObserver {
public:
    virtual ~IGroupObserver() = default;
    virtual void OnEntityAdded(IGroup& group, Entity& entity, int index, IComponent* component) {
        (void)group, (void)entity, (void)index, (void)component;
    }
    virtual void OnEntityRemoved(IGroup& group, Entity& entity, int index, IComponent* component) {
        (void)group, (void)entity, (void)index, (void)component;
    }
    virtual void OnEntityUpdated(IGroup& group, Entity& entity, int index, IComponent* previous,
                                 IComponent* current) {
        (void)group, (void)entity, (void)index, (void)previous, (void)current;
    }

    // An observer that may refuse a change says so here; before such a change is made, it
    // hears the check for it and refuses by throwing, and then nothing is changed.
    virtual bool checksChanges() const { return false; }
    virtual void CheckEntityAdded(IGroup& group, Entity& entity, int index, IComponent* component) {
        (void)group, (void)entity, (void)index, (void)component;
    }
    virtual void CheckEntityUpdated(IGroup& group, Entity& entity, int index, IComponent* previous,
                                    IComponent* current) {
        (void)group, (void)entity, (void)index, (void)previous, (void)current;
    }
};

// The live set of a context's entities that match a matcher, in the order
// they entered it.
class IGroup {
public:
    explicit IGroup(Matcher matcher) : matcher_(std::move(matcher)) {}
    virtual ~IGroup() = default;
    IGroup(const IGroup&) = delete;
    IGroup& operator=(const IGroup&) = delete;

    const Matcher& matcher() const { return matcher_; }
    int count() const { return static_cast<int>(entities_.size()); }
    bool ContainsEntity(const Entity& entity) const;
    std::string ToString() const { return "Group(" + matcher_.ToString() + ")"; }

    void AddObserver(IGroupObserver* observer);
    void RemoveObserver(IGroupObserver* observer);

    // Context side: membership changes happen first (silently), events after.
    enum class Change : std::uint8_t { None, Added, Removed, Updated };
    Change UpdateMembership(Entity& entity);
    bool IsMember(const Entity& entity) const;
    void RaiseAdded(Entity& entity, int index, IComponent* component);
    void RaiseRemoved(Entity& entity, int index, IComponent* component);
    void RaiseUpdated(Entity& entity, int index, IComponent* previous, IComponent* current);
    void AddSilently(Entity& entity);
    void RemoveSilently(Entity& entity);
    // Whether an observer may refuse a change, and the checks that let it.
    bool hasCheckers() const { return checkers_ > 0; }
    void CheckAdded(Entity& entity, int index, IComponent* component);
    void CheckUpdated(Entity& entity, int index, IComponent* previous, IComponent* current);

    // Expires with the owning context; observers that outlive it check it.
    const std::weak_ptr<void>& lifetime() const { return lifetime_; }
    void lifetime(std::weak_ptr<void> token) { lifetime_ = std::move(token); }

protected:
    Entity* SingleEntityBase() const;
    std::vector<Entity*> entities_;

private:
    void CompactObservers();

    Matcher matcher_;
    std::vector<std::uint8_t> members_;  // by entity slot
    std::vector<IGroupObserver*> observers_;
    std::weak_ptr<void> lifetime_;
    int dispatching_ = 0;
    int checkers_ = 0;
    bool observersDirty_ = false;
};

template <class TEntity>
class Group final : public IGroup {
public:
    using IGroup::IGroup;

    // A fresh array of the entities, in group order.
    std::vector<TEntity*> GetEntities() const {
        std::vector<TEntity*> out;
        GetEntities(out);
        return out;
    }
    // The entities copied into the caller's list, which is emptied first.
    void GetEntities(std::vector<TEntity*>& buffer) const {
        buffer.clear();
        buffer.reserve(entities_.size());
        for (Entity* e : entities_)
            buffer.push_back(static_cast<TEntity*>(e));
    }
    // None, the one entity, or an error for two or more.
    TEntity* GetSingleEntity() const { return static_cast<TEntity*>(SingleEntityBase()); }

    // Direct iteration; do not change membership while iterating.
    class iterator {
    public:
        explicit iterator(std::vector<Entity*>::const_iterator it) : it_(it) {}
        TEntity* operator*() const { return static_cast<TEntity*>(*it_); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return it_ != other.it_; }

    private:
        std::vector<Entity*>::const_iterator it_;
    };
    iterator begin() const { return iterator(entities_.cbegin()); }
    iterator end() const { return iterator(entities_.cend()); }
};

}  // namespace ecs
