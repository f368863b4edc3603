#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Component;
class GameObject;
class Transform;
class Prefab;
class Scene;

// Base of engine objects. The scene owns them through std::shared_ptr; destroying one
// marks it at once and the scene frees it later, so handles must check both.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() : instanceId_(NextInstanceId()) {}
    explicit Object(std::string name) : name_(std::move(name)), instanceId_(NextInstanceId()) {}
    virtual ~Object() = default;

    // Identity objects: a copy would be a different object with the same name.
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    bool isDestroyed() const { return destroyed_; }

    // Components share the name of their GameObject.
    virtual const std::string& name() const { return name_; }
    virtual void name(std::string value) { name_ = std::move(value); }

    // Unique among all objects made while the process runs; never reused.
    int GetInstanceID() const { return instanceId_; }
    int GetHashCode() const { return instanceId_; }

    // Shorthands for the current engine's scene (see Scene).
    static void Destroy(Object& object);
    static GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    static GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                   Transform* parent = nullptr);
    static GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    static GameObject& Instantiate(const GameObject& original, Vector3 position,
                                   Quaternion rotation, Transform* parent = nullptr);
    // Copies the component's object and returns the copy's matching component.
    template <std::derived_from<Component> T>
    static T& Instantiate(const T& component, Transform* parent = nullptr);
    template <std::derived_from<Component> T>
    static T& Instantiate(const T& component, Vector3 position, Quaternion rotation,
                          Transform* parent = nullptr);
    template <class T>
    static T* FindObjectOfType();
    template <class T>
    static std::vector<T*> FindObjectsOfType();

protected:
    void MarkDestroyed() { destroyed_ = true; }

private:
    friend class Scene;

    static int NextInstanceId();

    std::string name_;
    int instanceId_;
    // Last, next to the fields of Component and Behaviour that the per-frame passes read
    // with it.
    bool destroyed_ = false;
};

// A handle to a live object owned through std::shared_ptr; empty for one that is not (yet)
// owned that way or is already destroyed.
template <class T>
Ref<T> RefTo(T& object) {
    std::shared_ptr<Object> owner = object.weak_from_this().lock();
    if (!owner) {
        return {};
    }
    return Ref<T>(std::shared_ptr<T>(std::move(owner), &object));
}

template <class T>
Ref<T> RefTo(T* object) {
    return object ? RefTo(*object) : Ref<T>{};
}

}  // namespace engine
