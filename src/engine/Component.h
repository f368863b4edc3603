#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {

class GameObject;
class Transform;

// Something attached to a GameObject. Made only through GameObject::AddComponent (or by the
// scene from a template), so it always has its object from then on.
class Component : public Object {
public:
    GameObject& gameObject() const;
    Transform& transform() const;

    // A Behaviour (known without a cast, for the scene's per-frame passes).
    bool isBehaviour() const { return isBehaviour_; }

    const std::string& name() const override;
    void name(std::string value) override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    // Forwarded to the GameObject.
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;
    explicit Component(bool isBehaviour) : isBehaviour_(isBehaviour) {}

private:
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    bool isBehaviour_ = false;
};

}  // namespace engine

// The forwarding templates need the complete GameObject.
#include "engine/GameObject.h"
