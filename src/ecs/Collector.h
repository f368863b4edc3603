#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Group.h"
#include "ecs/Room.h"

namespace ecs {

struct TriggerOnEvent {
    Matcher matcher;
    GroupEvent groupEvent = GroupEvent::Added;
};

inline TriggerOnEvent Added(const Matcher& matcher) {
    return {matcher, GroupEvent::Added};
}
inline TriggerOnEvent Removed(const Matcher& matcher) {
    return {matcher, GroupEvent::Removed};
}
inline TriggerOnEvent AddedOrRemoved(const Matcher& matcher) {
    return {matcher, GroupEvent::AddedOrRemoved};
}

// Gathers entities on their groups' events, each at most once between two
// clears, in the order of first gathering, retaining each one.
template <class TEntity>
class Collector final : public IGroupObserver, private GatherRoom {
public:
    Collector(IGroup& group, GroupEvent groupEvent)
        : Collector(std::vector<IGroup*>{&group}, std::vector<GroupEvent>{groupEvent}) {}

    template <class G>
    Collector(const std::vector<G*>& groups, std::vector<GroupEvent> events)
        : events_(std::move(events)) {
        for (G* g : groups)
            groups_.push_back(g);
        if (!groups_.empty())
            lifetime_ = groups_[0]->lifetime();
        Activate();
    }

    ~Collector() override {
        if (lifetime_.expired())
            return;  // the context and its entities are gone
        Deactivate();
    }

    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    void Activate() {
        if (active_)
            return;
        // Room in every group first, so that it joins all of them or none.
        for (IGroup* g : groups_)
            g->ReserveObserver();
        for (IGroup* g : groups_)
            g->AddObserver(this);
        active_ = true;
    }

    void Deactivate() {
        if (!active_)
            return;
        for (IGroup* g : groups_)
            g->RemoveObserver(this);
        active_ = false;
        ClearCollectedEntities();
    }

    void ClearCollectedEntities() {
        for (TEntity* e : entities_) {
            marks_[static_cast<std::size_t>(e->slot())] = 0;
            e->Release(this);
        }
        entities_.clear();
        Recount();
    }

    // Hands each gathered entity in order to `take`, which either takes over the
    // collector's reference (TransferRetain from this collector) and answers true, or
    // answers false and the collector releases it; then the collector is empty, also
    // when `take` throws.
    template <class Take>
    void HandOver(Take&& take) {
        std::size_t i = 0;
        try {
            for (; i < entities_.size(); ++i) {
                TEntity* e = entities_[i];
                marks_[static_cast<std::size_t>(e->slot())] = 0;
                if (!take(*e))
                    e->Release(this);
            }
        } catch (...) {
            for (std::size_t k = i; k < entities_.size(); ++k) {
                TEntity* e = entities_[k];
                marks_[static_cast<std::size_t>(e->slot())] = 0;
                e->Release(this);
            }
            entities_.clear();
            Recount();
            throw;
        }
        entities_.clear();
        Recount();
    }

    int count() const { return static_cast<int>(entities_.size()); }
    const std::vector<TEntity*>& collectedEntities() const { return entities_; }

    void OnEntityAdded(IGroup& group, Entity& entity, int, IComponent*) override {
        if (Wants(group, true))
            Collect(entity);
    }
    void OnEntityRemoved(IGroup& group, Entity& entity, int, IComponent*) override {
        if (Wants(group, false))
            Collect(entity);
    }

    // Room for what the change will make it gather, made before the change.
    bool checksChanges() const override { return true; }
    const GatherRoom* gatherRoom() const override { return this; }
    void CheckEntityAdded(IGroup& group, Entity& entity, int, IComponent*) override {
        if (Wants(group, true))
            MakeRoomFor(entity);
    }
    void CheckEntityRemoved(IGroup& group, Entity& entity, int, IComponent*) override {
        if (Wants(group, false))
            MakeRoomFor(entity);
    }
    void CheckEntityUpdated(IGroup& group, Entity& entity, int, IComponent*, IComponent*) override {
        // An update is heard as a removal and an addition.
        if (WantsAny(group))
            MakeRoomFor(entity);
    }

private:
    bool WantsAny(const IGroup& group) const {
        for (const IGroup* g : groups_) {
            if (g == &group)
                return true;
        }
        return false;
    }
    bool Wants(const IGroup& group, bool added) const {
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            if (groups_[i] != &group)
                continue;
            const GroupEvent e = events_[i];
            if (e == GroupEvent::AddedOrRemoved)
                return true;
            if (added ? e == GroupEvent::Added : e == GroupEvent::Removed)
                return true;
        }
        return false;
    }

    void MakeRoomFor(Entity& entity) {
        if (MakeRoomInLists(entity))
            entity.ReserveRetain();
    }
    // Whether the entity is still to be gathered.
    bool MakeRoomInLists(const Entity& entity) {
        const auto slot = static_cast<std::size_t>(entity.slot());
        if (slot >= marks_.size())
            marks_.resize(slot + 1, 0);  // grows by doubling
        if (marks_[slot] != 0)
            return false;
        if (entities_.size() == entities_.capacity()) {
            ReserveOneMore(entities_);
            Recount();
        }
        return true;
    }
    void Recount() { spare_ = entities_.capacity() - entities_.size(); }

    // Retains before recording into the room made, and marks the slot last, so that a
    // failure leaves the collector as it was and still listening to that slot.
    void Collect(Entity& entity) {
        if (!MakeRoomInLists(entity))
            return;
        entity.Retain(this);
        entities_.push_back(static_cast<TEntity*>(&entity));
        marks_[static_cast<std::size_t>(entity.slot())] = 1;
        Recount();
    }

    std::vector<IGroup*> groups_;
    std::vector<GroupEvent> events_;
    std::vector<TEntity*> entities_;
    std::weak_ptr<void> lifetime_;
    bool active_ = false;
};

}  // namespace ecs
