#include "ecs/Group.h"

#include <algorithm>

#include "ecs/Entity.h"
#include "ecs/Exceptions.h"

namespace ecs {

bool IGroup::IsMember(const Entity& entity) const {
    const auto slot = static_cast<std::size_t>(entity.slot());
    return slot < members_.size() && members_[slot] != 0;
}

bool IGroup::ContainsEntity(const Entity& entity) const {
    return IsMember(entity);
}

void IGroup::AddSilently(Entity& entity) {
    const auto slot = static_cast<std::size_t>(entity.slot());
    if (slot >= members_.size())
        members_.resize(slot + 1, 0);
    members_[slot] = 1;
    entities_.push_back(&entity);
}

void IGroup::RemoveSilently(Entity& entity) {
    members_[static_cast<std::size_t>(entity.slot())] = 0;
    // Keep the order of entering: erase in place.
    auto it = std::find(entities_.begin(), entities_.end(), &entity);
    if (it != entities_.end())
        entities_.erase(it);
}

IGroup::Change IGroup::UpdateMembership(Entity& entity) {
    const bool member = IsMember(entity);
    const bool matches = entity.isEnabled() && matcher_.Matches(entity);
    if (matches && !member) {
        AddSilently(entity);
        return Change::Added;
    }
    if (!matches && member) {
        RemoveSilently(entity);
        return Change::Removed;
    }
    return Change::None;
}

void IGroup::AddObserver(IGroupObserver* observer) {
    observers_.push_back(observer);
    if (observer->checksChanges())
        ++checkers_;
}

void IGroup::RemoveObserver(IGroupObserver* observer) {
    for (auto& o : observers_) {
        if (o == observer) {
            if (o->checksChanges())
                --checkers_;
            o = nullptr;
            observersDirty_ = true;
            break;
        }
    }
    CompactObservers();
}

void IGroup::CompactObservers() {
    if (dispatching_ > 0 || !observersDirty_)
        return;
    std::erase(observers_, nullptr);
    observersDirty_ = false;
}

namespace {
struct DispatchScope {
    int& depth;
    explicit DispatchScope(int& d) : depth(d) { ++depth; }
    ~DispatchScope() { --depth; }
};
}  // namespace

void IGroup::RaiseAdded(Entity& entity, int index, IComponent* component) {
    {
        DispatchScope scope(dispatching_);
        const std::size_t n = observers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (observers_[i] != nullptr)
                observers_[i]->OnEntityAdded(*this, entity, index, component);
        }
    }
    CompactObservers();
}

void IGroup::RaiseRemoved(Entity& entity, int index, IComponent* component) {
    {
        DispatchScope scope(dispatching_);
        const std::size_t n = observers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (observers_[i] != nullptr) {
                observers_[i]->OnEntityRemoved(*this, entity, index, component);
            }
        }
    }
    CompactObservers();
}

void IGroup::RaiseUpdated(Entity& entity, int index, IComponent* previous, IComponent* current) {
    {
        DispatchScope scope(dispatching_);
        const std::size_t n = observers_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (observers_[i] != nullptr) {
                observers_[i]->OnEntityRemoved(*this, entity, index, previous);
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (observers_[i] != nullptr) {
                observers_[i]->OnEntityAdded(*this, entity, index, current);
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (observers_[i] != nullptr) {
                observers_[i]->OnEntityUpdated(*this, entity, index, previous, current);
            }
        }
    }
    CompactObservers();
}

void IGroup::CheckAdded(Entity& entity, int index, IComponent* component) {
    DispatchScope scope(dispatching_);
    const std::size_t n = observers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (observers_[i] != nullptr)
            observers_[i]->CheckEntityAdded(*this, entity, index, component);
    }
}

void IGroup::CheckUpdated(Entity& entity, int index, IComponent* previous, IComponent* current) {
    DispatchScope scope(dispatching_);
    const std::size_t n = observers_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (observers_[i] != nullptr) {
            observers_[i]->CheckEntityUpdated(*this, entity, index, previous, current);
        }
    }
}

Entity* IGroup::SingleEntityBase() const {
    if (entities_.empty())
        return nullptr;
    if (entities_.size() == 1)
        return entities_[0];
    throw GroupSingleEntityException(ToString(), count());
}

}  // namespace ecs
