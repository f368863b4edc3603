#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Matcher.h"

namespace ecs {

class IGroup;

enum class GroupEvent { Added, Removed, AddedOrRemoved };

// The room an observer keeps for gathering entities, each at most once, where its check of an
// update does nothing but make that room: a group reads it to tell whether the check would
// find the room already made, without calling the observer.
class GatherRoom {
public:
    // Whether gathering the entity needs no more memory of the observer; counts in `owners`
    // the reference gathering it would add.
    bool HasRoomFor(const Entity& entity, int& owners) const {
        const auto slot = static_cast<std::size_t>(entity.slot());
        if (slot >= marks_.size())
            return false;
        if (marks_[slot] != 0)
            return true;  // already gathered
        ++owners;
        return spare_ > 0;
    }

protected:
    std::vector<std::uint8_t> marks_;  // by entity slot
    std::size_t spare_ = 0;            // room left in the gathered list
};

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

    // An observer that may refuse a change, or that needs room for what a change makes it
    // record, says so here; before such a change is made, it hears the check for it, makes
    // its room, and refuses by throwing (a failed allocation too), and then nothing is
    // changed. A change may be checked and then not made.
    virtual bool checksChanges() const { return false; }
    // An observer whose check of an update only makes room for gathering, as GatherRoom tells.
    virtual const GatherRoom* gatherRoom() const { return nullptr; }
    virtual void CheckEntityAdded(IGroup& group, Entity& entity, int index, IComponent* component) {
        (void)group, (void)entity, (void)index, (void)component;
    }
    virtual void CheckEntityRemoved(IGroup& group, Entity& entity, int index,
                                    IComponent* component) {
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
    int count() const { return static_cast<int>(entities_.size()) - holes_; }
    bool ContainsEntity(const Entity& entity) const;
    std::string ToString() const { return "Group(" + matcher_.ToString() + ")"; }

    // Room for one more observer, so that the next AddObserver cannot fail.
    void ReserveObserver();
    void AddObserver(IGroupObserver* observer);
    void RemoveObserver(IGroupObserver* observer);

    // Context side: membership changes happen first (silently), events after.
    enum class Change : std::uint8_t { None, Added, Removed, Updated };
    Change UpdateMembership(Entity& entity);
    bool IsMember(const Entity& entity) const {
        const auto slot = static_cast<std::size_t>(entity.slot());
        return slot < positions_.size() && positions_[slot] >= 0;
    }
    void RaiseAdded(Entity& entity, int index, IComponent* component);
    void RaiseRemoved(Entity& entity, int index, IComponent* component);
    void RaiseUpdated(Entity& entity, int index, IComponent* previous, IComponent* current);
    // Room for the entity, so that AddSilently cannot fail.
    void ReserveMember(const Entity& entity) {
        if (static_cast<std::size_t>(entity.slot()) >= positions_.size() ||
            entities_.size() == entities_.capacity()) [[unlikely]]
            GrowFor(entity);
    }
    void AddSilently(Entity& entity);
    void RemoveSilently(Entity& entity);
    // Whether an observer may refuse a change, and the checks that let it.
    bool hasCheckers() const { return checkers_ > 0; }
    void CheckAdded(Entity& entity, int index, IComponent* component);
    void CheckRemoved(Entity& entity, int index, IComponent* component);
    void CheckUpdated(Entity& entity, int index, IComponent* previous, IComponent* current);
    // Counts for the entity what the checks of an update would, when each of them would find
    // its room made; false, and nothing counted, when one has to be heard.
    bool CheckUpdatedInPlace(Entity& entity) const {
        if (gatherers_.size() != static_cast<std::size_t>(checkers_))
            return false;
        int owners = 0;
        for (const GatherRoom* g : gatherers_) {
            if (!g->HasRoomFor(entity, owners))
                return false;
        }
        return owners == 0 || entity.ReserveRetainInPlace(owners);
    }

    // Expires with the owning context; observers that outlive it check it.
    const std::weak_ptr<void>& lifetime() const { return lifetime_; }
    void lifetime(std::weak_ptr<void> token) { lifetime_ = std::move(token); }

protected:
    Entity* SingleEntityBase() const;
    // In the order of entering; a member that left is a hole (none) until the holes are
    // many enough to close, so leaving costs the same wherever the member stands.
    std::vector<Entity*> entities_;
    int holes_ = 0;
    // Counts membership changes, so that a cached list knows when it is out of date.
    std::uint64_t membershipVersion() const { return membershipVersion_; }

private:
    std::uint64_t membershipVersion_ = 0;
    template <class F>
    void EachObserver(F&& f);
    void CompactObservers();
    void CloseHoles();
    void GrowFor(const Entity& entity);

    Matcher matcher_;
    std::vector<int> positions_;  // by entity slot: index in entities_, or -1
    std::vector<IGroupObserver*> observers_;
    std::vector<const GatherRoom*> gatherers_;  // of the checkers, those GatherRoom describes
    std::weak_ptr<void> lifetime_;
    int dispatching_ = 0;
    int checkers_ = 0;
    bool observersDirty_ = false;
};

template <class TEntity>
class Group final : public IGroup {
public:
    using IGroup::IGroup;

    // A view of the entities in group order. The group keeps the list and rebuilds it only
    // after its membership changed. A held view stays as it was even if the membership
    // changes meanwhile (the next list is then built in another buffer), so a caller may
    // create and destroy entities while it loops. A view must not outlive its group.
    class Entities {
    public:
        using value_type = TEntity*;
        using iterator = TEntity* const*;
        using const_iterator = iterator;

        Entities(const Entities& other) : list_(other.list_) { Pin(); }
        Entities& operator=(const Entities& other) {
            if (this != &other) {
                Unpin();
                list_ = other.list_;
                Pin();
            }
            return *this;
        }
        ~Entities() { Unpin(); }

        iterator begin() const { return list_->entities.data(); }
        iterator end() const { return list_->entities.data() + list_->entities.size(); }
        std::size_t size() const { return list_->entities.size(); }
        bool empty() const { return list_->entities.empty(); }
        TEntity* operator[](std::size_t i) const { return list_->entities[i]; }
        TEntity* at(std::size_t i) const { return list_->entities.at(i); }
        TEntity* front() const { return list_->entities.front(); }
        TEntity* back() const { return list_->entities.back(); }
        // A copy of its own, for a caller that keeps the list.
        operator std::vector<TEntity*>() const { return list_->entities; }
        friend bool operator==(const Entities& a, const std::vector<TEntity*>& b) {
            return a.list_->entities == b;
        }

    private:
        friend class Group;
        struct List {
            std::vector<TEntity*> entities;
            int views = 0;
        };
        explicit Entities(List* list) : list_(list) { Pin(); }
        void Pin() { ++list_->views; }
        void Unpin() { --list_->views; }
        List* list_;
    };

    Entities GetEntities() const {
        if (current_ == nullptr || builtAt_ != membershipVersion()) {
            // The list in use is rebuilt in place only when no view holds it.
            typename Entities::List* target = current_;
            if (target == nullptr || target->views > 0) {
                target = nullptr;
                for (const auto& list : lists_) {
                    if (list->views == 0) {
                        target = list.get();
                        break;
                    }
                }
                if (target == nullptr)
                    target = lists_.emplace_back(std::make_unique<typename Entities::List>()).get();
            }
            GetEntities(target->entities);
            current_ = target;
            builtAt_ = membershipVersion();
        }
        return Entities(current_);
    }
    // The entities copied into the caller's list, which is emptied first.
    void GetEntities(std::vector<TEntity*>& buffer) const {
        buffer.clear();
        buffer.reserve(static_cast<std::size_t>(count()));
        for (Entity* e : entities_) {
            if (e != nullptr)
                buffer.push_back(static_cast<TEntity*>(e));
        }
    }
    // None, the one entity, or an error for two or more.
    TEntity* GetSingleEntity() const { return static_cast<TEntity*>(SingleEntityBase()); }

    // Direct iteration; do not change membership while iterating.
    class iterator {
    public:
        iterator(Entity* const* at, Entity* const* end) : at_(at), end_(end) { Skip(); }
        TEntity* operator*() const { return static_cast<TEntity*>(*at_); }
        iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        void Skip() {
            while (at_ != end_ && *at_ == nullptr)
                ++at_;
        }
        Entity* const* at_;
        Entity* const* end_;
    };
    iterator begin() const {
        Entity* const* first = entities_.data();
        return iterator(first, first + entities_.size());
    }
    iterator end() const {
        Entity* const* last = entities_.data() + entities_.size();
        return iterator(last, last);
    }

private:
    // Usually one list; more only while views of older lists are held.
    mutable std::vector<std::unique_ptr<typename Entities::List>> lists_;
    mutable typename Entities::List* current_ = nullptr;
    mutable std::uint64_t builtAt_ = 0;
};

}  // namespace ecs
