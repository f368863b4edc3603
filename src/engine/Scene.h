#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ScratchLists.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Component;
class Behaviour;
class Prefab;
struct TemplateObject;
struct TemplateComponent;

enum class LoadMode {
    Single,    // destroys what is there first
    Additive,  // adds to it
};

// The live objects of the engine and their lifecycle. Every object is owned here until the
// end of the frame in which it was destroyed.
class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    GameObject& CreateGameObject(std::string name, Transform* parent = nullptr);
    // A user-interface object: its one transform is a RectTransform, at anchoredPosition
    // (0, 0) with the default anchors, pivot and size.
    GameObject& CreateUIObject(std::string name, Transform* parent = nullptr);

    // First live, active-and-enabled behaviour (for other components: live on an active
    // object) of type T or derived, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        for (Component* component : ComponentsOfType<T>()) {
            if (IsFindable(*component)) {
                return Cast<T>(component);
            }
        }
        return nullptr;
    }

    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> result;
        ForEachObjectOfType<T>([&result](T& match) { result.push_back(&match); });
        return result;
    }

    // FindObjectsOfType without the list: calls f(T&) for each, in the same order. Objects
    // made by f are not visited.
    template <class T, class F>
    void ForEachObjectOfType(F&& f) const {
        const std::vector<Component*>& members = ComponentsOfType<T>();
        const std::size_t count = members.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (Component* component = members[i]; IsFindable(*component)) {
                f(*Cast<T>(component));
            }
        }
    }

    // First live object active in the hierarchy with that name / tag, in creation order.
    GameObject* Find(const std::string& name) const;
    GameObject* FindGameObjectWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;

    // A GameObject goes with its whole subtree, a component alone (not a Transform). Idempotent.
    // Everything is marked dead at once: no further callbacks or routines, skipped by every
    // look-up, handles read empty. OnDestroy then runs on each behaviour that had Awake, and
    // the objects are freed at the end of the frame.
    void Destroy(Object& object);

    // Live root objects in the order they became roots.
    std::vector<GameObject*> rootObjects() const;

    // Builds a template's objects (a prefab has one root). Without a parent, the root's file
    // values are world values; with one, local to it. Every object exists and every field is
    // set before any Awake, which then runs in file order.
    GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    // Deep copy of a live object with the same names. Behaviours are copied field by field
    // through the type registry; references into the copied subtree point into the copy,
    // others stay. Without a parent the copy takes the original's world pose.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                            Transform* parent = nullptr);
    template <std::derived_from<Component> T>
    T& Instantiate(const T& component, Transform* parent = nullptr) {
        return dynamic_cast<T&>(InstantiateComponent(component, parent, nullptr));
    }
    template <std::derived_from<Component> T>
    T& Instantiate(const T& component, Vector3 position, Quaternion rotation,
                   Transform* parent = nullptr) {
        const Pose pose{position, rotation};
        return dynamic_cast<T&>(InstantiateComponent(component, parent, &pose));
    }

    // Builds every root of a scene template, as Instantiate does.
    void Load(const Prefab& sceneTemplate, LoadMode mode = LoadMode::Single);

    Engine& engine() const { return engine_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class Behaviour;

    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };

    struct RunningRoutine {
        std::uint64_t id = 0;
        Behaviour* owner = nullptr;
        Routine::Handle handle;
        bool running = false;
        bool finished = false;
    };

    // Collects the behaviours attached while a template is built, to wake them together.
    struct BuildScope {
        explicit BuildScope(Scene& scene);
        ~BuildScope();
        void Finish();

        Scene& scene;
        BuildScope* previous;
        std::vector<Behaviour*> attached;
        bool finished = false;
    };

    using RemapTable = std::unordered_map<const Object*, Object*>;

    // The components of one type (or derived from it), in add order, live until freed: made
    // at the first look-up of the type and kept up to date from then on, so look-ups need
    // not test every component of the scene.
    struct TypedComponents {
        bool (*matches)(const Component&) = nullptr;
        std::vector<Component*> members;
    };

    static std::size_t NextTypeSlot();
    template <class T>
    static std::size_t TypeSlot() {
        static const std::size_t slot = NextTypeSlot();
        return slot;
    }
    template <class T>
    static bool Matches(const Component& component) {
        return dynamic_cast<const T*>(&component) != nullptr;
    }
    template <class T>
    static T* Cast(Component* component) {
        if constexpr (std::is_base_of_v<Component, T>) {
            return static_cast<T*>(component);
        } else {
            return dynamic_cast<T*>(component);
        }
    }
    template <class T>
    const std::vector<Component*>& ComponentsOfType() const {
        const std::size_t slot = TypeSlot<T>();
        if (slot >= typed_.size() || typed_[slot] == nullptr) {
            return StartTyped(slot, &Matches<T>);
        }
        return typed_[slot]->members;
    }
    const std::vector<Component*>& StartTyped(std::size_t slot,
                                              bool (*matches)(const Component&)) const;
    void Track(Component& component);

    static bool IsFindable(const Component& component);

    GameObject& Create(std::string name, Transform* parent, bool withRectTransform);

    Component& InstantiateComponent(const Component& original, Transform* parent, const Pose* pose);
    GameObject& Copy(const GameObject& original, Transform* parent, const Pose* pose,
                     RemapTable& remap);
    GameObject& CopyNode(const GameObject& original, Transform* parent, RemapTable& remap,
                         std::vector<std::pair<const Component*, Component*>>& work);
    std::vector<GameObject*> Build(const Prefab& prefab,
                                   const std::vector<const TemplateObject*>& roots,
                                   Transform* parent, const Pose* pose);
    GameObject& BuildNode(const TemplateObject& node, Transform* parent,
                          std::unordered_map<std::int64_t, Object*>& ids,
                          std::vector<std::pair<Component*, const TemplateComponent*>>& work);
    // Destroys what was created from index `first` on, after a failed build.
    void DiscardCreatedSince(std::size_t first);

    // Hooks from the object model.
    void Register(const std::shared_ptr<GameObject>& object);
    void OnAttached(Component& component);
    void OnActivityChanged(GameObject& root, bool wasActiveInHierarchy);
    void Wake(Behaviour& behaviour);
    // Gives the object and its subtree a new hierarchy version.
    void Touch(GameObject& object);
    void MarkSubtreeDestroyed(GameObject& object, std::vector<Behaviour*>& dying);
    void MarkComponentDestroyed(Component& component, std::vector<Behaviour*>& dying);

    // Routines.
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(Behaviour& owner, RoutineHandle handle);
    void StopRoutines(const Behaviour& owner);
    void Resume(RunningRoutine& routine);
    void DiscardFinishedRoutines();

    // Frame phases, in the order Engine::RunFrame calls them.
    void DeliverFocus(bool hasFocus);
    void DeliverPause(bool paused);
    void RunPendingStarts();
    void RunUpdates();
    void RunGui();
    void RunRoutines();
    void FreeDestroyed();
    // Destroys and frees everything; used when the engine goes away.
    void DestroyAll();

    template <class F>
    void Invoke(Behaviour& behaviour, F&& callback);
    // Drops from `list` the behaviours that turned out to lack the callback `bit` and
    // remembers their classes, so that later ones of the same class are never listed.
    void DropLacking(std::vector<Behaviour*>& list, std::uint8_t bit);
    static void ReleaseSpareRoom(std::vector<Behaviour*>& list);

    Engine& engine_;
    std::vector<std::shared_ptr<GameObject>> objects_;  // creation order
    std::vector<Transform*> roots_;
    std::vector<Component*> components_;  // add order, live until freed
    std::vector<Behaviour*> behaviours_;  // add order, live until freed
    // Subsets of behaviours_ in the same order: those not started yet, and those whose class
    // has an Update / OnGUI as far as the scene knows. Membership changes on attach, on start
    // (pending starts), once a class is seen to lack a callback, and on free; never with
    // enabling or activity, which the passes test at call time.
    std::vector<Behaviour*> pendingStarts_;
    std::vector<Behaviour*> updates_;
    std::vector<Behaviour*> guis_;
    std::unordered_map<std::type_index, std::uint8_t> lacksByType_;  // Behaviour::Lacks bits
    mutable std::vector<std::unique_ptr<TypedComponents>> typed_;    // by type slot
    mutable std::vector<TypedComponents*> typedInUse_;
    std::vector<Transform*> walk_;  // scratch of the activity update
    // Scratch of the calls that run callbacks, so that event frames allocate nothing.
    ScratchLists<const GameObject*> activityObjects_;
    ScratchLists<Component*> activityComponents_;
    ScratchLists<Behaviour*> dyingLists_;
    ScratchLists<Routine::Handle> finishedFrames_;
    ScratchLists<std::shared_ptr<GameObject>> freedLists_;
    std::uint64_t lastHierarchyVersion_ = 0;
    std::vector<GameObject*> touchWalk_;  // scratch of Touch
    std::vector<std::unique_ptr<RunningRoutine>> routines_;
    std::vector<std::unique_ptr<RunningRoutine>> spareRoutines_;  // finished, for reuse
    std::uint64_t lastRoutineId_ = 0;
    BuildScope* build_ = nullptr;
    bool hasDestroyed_ = false;
};

// Scene of the current engine; throws EngineError when there is none.
Scene& CurrentScene();

template <std::derived_from<Component> T>
T& Object::Instantiate(const T& component, Transform* parent) {
    return CurrentScene().Instantiate(component, parent);
}

template <std::derived_from<Component> T>
T& Object::Instantiate(const T& component, Vector3 position, Quaternion rotation,
                       Transform* parent) {
    return CurrentScene().Instantiate(component, position, rotation, parent);
}

template <class T>
T* Object::FindObjectOfType() {
    return CurrentScene().FindObjectOfType<T>();
}

template <class T>
std::vector<T*> Object::FindObjectsOfType() {
    return CurrentScene().FindObjectsOfType<T>();
}

}  // namespace engine
