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

    // The checks work out the keys (which the events then use) and make room for what the
    // change will record, so that the events themselves cannot fail.
    void CheckEntityAdded(IGroup&, Entity& entity, int, IComponent* component) override {
        auto& e = static_cast<TEntity&>(entity);
        checked_.clear();
        TKey key = getKey_(e, component);
        RefuseHeld(key, e);
        MakeRoomFor(e, key);
        checked_.push_back({&entity, component, std::move(key)});
    }

    void CheckEntityRemoved(IGroup&, Entity& entity, int, IComponent* component) override {
        checked_.clear();
        TKey key = getKey_(static_cast<TEntity&>(entity), component);
        checked_.push_back({&entity, component, std::move(key)});
    }

    void CheckEntityUpdated(IGroup&, Entity& entity, int, IComponent* previous,
                            IComponent* current) override {
        auto& e = static_cast<TEntity&>(entity);
        checked_.clear();
        TKey oldKey = getKey_(e, previous);
        TKey newKey = getKey_(e, current);
        RefuseHeld(newKey, e);
        MakeRoomFor(e, newKey);
        checked_.reserve(2);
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
            if (spare_.empty()) {
                spare_ = index_.extract(it);
            } else {
                index_.erase(it);
            }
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

    // A spare node, buckets for one more key (growing by doubling) and room for the
    // entity's reference.
    void MakeRoomFor(TEntity& entity, const TKey& key) {
        MakeSpare(key);
        if (index_.size() + 1 > roomFor_) {
            const std::size_t target = 2 * (index_.size() + 1) < 16 ? 16 : 2 * (index_.size() + 1);
            index_.reserve(target);
            roomFor_ = target;
        }
        entity.ReserveRetain();
    }

    void MakeSpare(const TKey& key) {
        if (!spare_.empty())
            return;
        std::unordered_map<TKey, TEntity*> scratch;
        spare_ = scratch.extract(scratch.emplace(key, nullptr).first);
    }

    void Add(TEntity& entity, IComponent* component) {
        TKey key = KeyOf(entity, component);
        RefuseHeld(key, entity);
        MakeSpare(key);
        spare_.key() = std::move(key);
        spare_.mapped() = &entity;
        auto result = index_.insert(std::move(spare_));
        if (!result.inserted) {
            spare_ = std::move(result.node);
            return;
        }
        try {
            entity.Retain(this);
        } catch (...) {
            spare_ = index_.extract(result.position);
            throw;
        }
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
    typename std::unordered_map<TKey, TEntity*>::node_type spare_;  // kept for the next key
    std::size_t roomFor_ = 0;  // keys the buckets hold without growing
    std::vector<CheckedKey> checked_;
    std::weak_ptr<void> lifetime_;
    bool active_ = false;
};

}  // namespace ecs
