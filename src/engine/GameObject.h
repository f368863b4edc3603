#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {

class Scene;
class Transform;
class Behaviour;

// A node of the scene: a name, a tag, an active switch, exactly one Transform (made with it)
// and any number of further components in add order.
class GameObject final : public Object {
    struct Key {
        explicit Key() = default;
    };

public:
    // Made by Scene::CreateGameObject / CreateUIObject only; the key keeps the constructor out
    // of reach. The one transform is a RectTransform when withRectTransform.
    GameObject(Key, Scene& scene, std::string name, bool withRectTransform = false);
    ~GameObject() override;

    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    int layer() const { return layer_; }
    void layer(int value) { layer_ = value; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active (kept up to date by SetActive and SetParent).
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Changes whenever a component is attached to or destroyed on this object or one of its
    // ancestors, and whenever it or an ancestor changes parent: what is cached from its
    // components and those of its ancestors is good while it stays the same.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // A RectTransform for user-interface objects.
    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    // Live components in add order, the Transform first.
    std::vector<Component*> components() const;
    // The same into the caller's list, which is emptied first.
    void components(std::vector<Component*>& out) const;
    // Every attached component by index, without making a list; destroyed ones stay until
    // the end of the frame (check isDestroyed()), added ones come last.
    std::size_t componentCount() const { return components_.size(); }
    Component& componentAt(std::size_t index) const { return *components_[index]; }

    // First live component of type T or derived, in add order.
    template <class T>
    T* GetComponent() const {
        for (const std::shared_ptr<Component>& component : components_) {
            if (T* match = dynamic_cast<T*>(component.get()); match && !component->isDestroyed()) {
                return match;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const std::shared_ptr<Component>& component : components_) {
            if (T* match = dynamic_cast<T*>(component.get()); match && !component->isDestroyed()) {
                result.push_back(match);
            }
        }
        return result;
    }

    // This object first, then its descendants depth first in child order. Inactive objects
    // (and so everything under them) are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        for (const GameObject* object : SelfAndDescendants(includeInactive)) {
            if (T* match = object->GetComponent<T>()) {
                return match;
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> result;
        for (const GameObject* object : SelfAndDescendants(includeInactive)) {
            for (T* match : object->GetComponents<T>()) {
                result.push_back(match);
            }
        }
        return result;
    }

    // This object first, then its ancestors up to the root; inactive objects are skipped
    // unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = transform_; t != nullptr; t = ParentOf(*t)) {
            const GameObject& object = ObjectOf(*t);
            if (object.isDestroyed() || (!includeInactive && !object.activeInHierarchy())) {
                continue;
            }
            if (T* match = object.GetComponent<T>()) {
                return match;
            }
        }
        return nullptr;
    }

    // A Behaviour added to a live active object gets Awake at once (while a template is being
    // built: once all of it exists) and Start before its first Update.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        static_assert(!std::is_base_of_v<Transform, T>,
                      "every GameObject already has its Transform");
        auto component = std::make_shared<T>(std::forward<A>(args)...);
        T& result = *component;
        Attach(std::move(component));
        return result;
    }

    // For the type registry: attaches a component made by a factory.
    Component& Attach(std::shared_ptr<Component> component);

private:
    friend class Scene;
    friend class Transform;

    std::vector<const GameObject*> SelfAndDescendants(bool includeInactive) const;
    // The same into out, with stack as the walk's scratch; both are emptied first.
    void SelfAndDescendants(bool includeInactive, std::vector<const GameObject*>& out,
                            std::vector<const GameObject*>& stack) const;
    static const Transform* ParentOf(const Transform& transform);
    static const GameObject& ObjectOf(const Transform& transform);
    // Sets activeInHierarchy from activeSelf and the parent, and passes a change down.
    void UpdateActiveInHierarchy();

    Scene* scene_;
    // Read together by the per-frame passes (is a behaviour active, where is it).
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int layer_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    std::vector<std::shared_ptr<Component>> components_;
    std::string tag_ = "Untagged";
};

template <class T>
T* Component::GetComponent() const {
    return gameObject().GetComponent<T>();
}

template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject().GetComponents<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().GetComponentInChildren<T>(includeInactive);
}

template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject().GetComponentsInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject().GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
