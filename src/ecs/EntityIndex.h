#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Exceptions.h"
#include "ecs/Group.h"

namespace ecs {

class IEntityIndex {
public:
    virtual ~IEntityIndex() = default;
    virtual const std::string& name() const = 0;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

namespace detail {
template <class TKey>
std::string KeyToString(const TKey& key) {
    if constexpr (std::is_convertible_v<const TKey&, std::string>) {
        return std::string(key);
    } else {
        std::ostringstream out;
        out << key;
        return out.str();
    }
}
}  // namespace detail

// At most one entity per key. The key is read from the component handed to
// the key function, so a replace leaves under the old key and enters under
// the new one. An indexed entity is retained by the index.
template <class TEntity, class TKey>
class PrimaryEntityIndex final : public IEntityIndex, private IGroupObserver {
public:
    using KeyFunction = std::function<TKey(TEntity& entity, IComponent* component)>;

    PrimaryEntityIndex(std::string name, Group<TEntity>& group, KeyFunction getKey)
        : name_(std::move(name)),
          group_(group),
          getKey_(std::move(getKey)),
          lifetime_(group.lifetime()) {
        Activate();
    }

    ~PrimaryEntityIndex() override {
        if (lifetime_.expired())
            return;
        Deactivate();
    }

    const std::string& name() const override { return name_; }

    // Subscribes and indexes the entities already in the group.
    void Activate() override {
        if (active_)
            return;
        active_ = true;
        group_.AddObserver(this);
        const auto& indices = group_.matcher().indices();
        try {
            for (TEntity* e : group_.GetEntities()) {
                IComponent* c = indices.size() == 1 ? e->GetComponent(indices[0]) : nullptr;
                Add(*e, c);
            }
        } catch (...) {
            // A refused entity: leave neither a subscription nor references behind,
            // the constructor's caller never gets an object to destroy.
            Deactivate();
            throw;
        }
    }

    void Deactivate() override {
        if (!active_)
            return;
        active_ = false;
        group_.RemoveObserver(this);
        for (auto& [key, entity] : index_)
            entity->Release(this);
        index_.clear();
    }

    // The entity indexed under key, or none.
    TEntity* GetEntity(const TKey& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : it->second;
    }

    int count() const { return static_cast<int>(index_.size()); }

private:
    bool checksChanges() const override { return true; }

    void CheckEntityAdded(IGroup&, Entity& entity, int, IComponent* component) override {
        auto& e = static_cast<TEntity&>(entity);
        checked_.clear();
        TKey key = getKey_(e, component);
        RefuseHeld(key, e);
        checked_.push_back({&entity, component, std::move(key)});
    }

    void CheckEntityUpdated(IGroup&, Entity& entity, int, IComponent* previous,
                            IComponent* current) override {
        auto& e = static_cast<TEntity&>(entity);
        checked_.clear();
        TKey oldKey = getKey_(e, previous);
        TKey newKey = getKey_(e, current);
        RefuseHeld(newKey, e);
        checked_.push_back({&entity, previous, std::move(oldKey)});
        checked_.push_back({&entity, current, std::move(newKey)});
    }

    void OnEntityAdded(IGroup&, Entity& entity, int, IComponent* component) override {
        Add(static_cast<TEntity&>(entity), component);
    }

    void OnEntityRemoved(IGroup&, Entity& entity, int, IComponent* component) override {
        const TKey key = KeyOf(static_cast<TEntity&>(entity), component);
        auto it = index_.find(key);
        // A refused second entity never held the key; the first stays indexed.
        if (it != index_.end() && it->second == &entity) {
            index_.erase(it);
            entity.Release(this);
        }
    }

    // The keys worked out by the check of a change serve its events, so the key function
    // is asked once per event; any other event drops them.
    TKey KeyOf(TEntity& entity, IComponent* component) {
        if (!checked_.empty() && checked_.front().entity == &entity &&
            checked_.front().component == component) {
            TKey key = std::move(checked_.front().key);
            checked_.erase(checked_.begin());
            return key;
        }
        checked_.clear();
        return getKey_(entity, component);
    }

    void RefuseHeld(const TKey& key, TEntity& entity) const {
        auto it = index_.find(key);
        if (it != index_.end() && it->second != &entity) {
            throw EntityIndexException(
                "Entity for key '" + detail::KeyToString(key) + "' already exists!",
                "Only one entity for a primary key is allowed; index '" + name_ + "' keeps " +
                    it->second->ToString() + " and refuses " + entity.ToString() + ".");
        }
    }

    void Add(TEntity& entity, IComponent* component) {
        const TKey key = KeyOf(entity, component);
        RefuseHeld(key, entity);
        auto [it, inserted] = index_.try_emplace(key, &entity);
        if (inserted)
            entity.Retain(this);
    }

    struct CheckedKey {
        const Entity* entity;
        const IComponent* component;
        TKey key;
    };

    std::string name_;
    Group<TEntity>& group_;
    KeyFunction getKey_;
    std::unordered_map<TKey, TEntity*> index_;
    std::vector<CheckedKey> checked_;
    std::weak_ptr<void> lifetime_;
    bool active_ = false;
};

}  // namespace ecs
