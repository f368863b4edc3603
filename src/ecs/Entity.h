#pragma once

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ecs/Aerc.h"
#include "ecs/Component.h"
#include "ecs/Exceptions.h"
#include "ecs/Signal.h"

namespace ecs {

class Context;

// An entity: a slot per component index of its context. Component objects are
// owned by the context (or are shared flag instances); the entity only points
// at them. Entity objects are recycled by their context, never freed while it
// lives, so a pointer to one stays valid (though it may be reused after release).
class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    int creationIndex() const { return creationIndex_; }
    bool isEnabled() const { return enabled_; }
    int totalComponents() const { return static_cast<int>(components_.size()); }
    const ContextInfo& contextInfo() const;
    Context& context() const { return *context_; }

    void AddComponent(int index, IComponent* component);
    void RemoveComponent(int index);
    // Replaces the component at index (adds it when absent); a null replacement removes.
    void ReplaceComponent(int index, IComponent* replacement);
    IComponent* GetComponent(int index) const;
    template <class T>
    T& GetComponentAs(int index) const;
    bool HasComponent(int index) const;
    bool HasComponents(const std::vector<int>& indices) const;
    bool HasAnyComponent(const std::vector<int>& indices) const;
    int componentCount() const { return componentCount_; }
    std::vector<IComponent*> GetComponents() const;
    std::vector<int> GetComponentIndices() const;
    void RemoveAllComponents();

    // The context's pool of freed objects of this index (a LIFO stack).
    std::vector<IComponent*>& GetComponentPool(int index) const;
    // The last pooled object of the index, or a new one made from its type record.
    IComponent* CreateComponent(int index);
    template <class T>
    T* CreateComponent(int index) {
        return static_cast<T*>(CreateComponent(index));
    }

    int retainCount() const { return aerc_->retainCount(); }
    void Retain(const void* owner) { aerc_->Retain(owner); }
    void Release(const void* owner);
    bool IsRetainedBy(const void* owner) const { return aerc_->IsRetainedBy(owner); }
    const IAERC& aerc() const { return *aerc_; }

    void Destroy();
    // Raised by Destroy before the components go; handlers may disconnect themselves.
    Signal<Entity&>& OnDestroyEntity() { return onDestroyEntity_; }

    std::string ToString() const;

    // Dense number of this entity object within its context (stable across reuse).
    int slot() const { return slot_; }

private:
    friend class Context;

    void Initialize(Context* context, int slot, int creationIndex, int totalComponents,
                    std::unique_ptr<IAERC> aerc);
    void Reactivate(int creationIndex);
    void InternalDestroy();
    void CheckIndex(int index, const char* operation) const;
    std::string ComponentName(int index) const;
    void ReturnToPool(int index, IComponent* component) const;

    Context* context_ = nullptr;
    std::vector<IComponent*> components_;
    std::unique_ptr<IAERC> aerc_;
    Signal<Entity&> onDestroyEntity_;
    int creationIndex_ = -1;
    int slot_ = -1;
    int componentCount_ = 0;
    bool enabled_ = false;
    bool destroying_ = false;
};

template <class T>
T& Entity::GetComponentAs(int index) const {
    IComponent* component = GetComponent(index);
    if (typeid(*component) != typeid(T)) {
        auto* cast = dynamic_cast<T*>(component);
        if (cast == nullptr) {
            throw InvalidCastException("Component '" + ComponentName(index) + "' of " +
                                           ToString() + " is not of the requested class!",
                                       "Read a component through the accessor of its own index.");
        }
        return *cast;
    }
    return *static_cast<T*>(component);
}

}  // namespace ecs
