#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"

class IPooledObject;

// Pools of inactive, pre-made scene objects by kind. Nothing in the game
// draws from it yet; content may place one in a scene.
class ObjectPooler final : public engine::Behaviour {
public:
    struct ObjectInfo {
        enum class ObjectType : std::int32_t { Sphere = 0, Virus = 1, WinCup = 2, None = 3 };

        ObjectType Type = ObjectType::None;
        std::shared_ptr<engine::Prefab> Prefab;
        std::int32_t StartCount = 0;
    };

    class Pool {
    public:
        explicit Pool(engine::Transform& container) : _container(engine::RefTo(container)) {}
        engine::Transform* Container() const { return _container.get(); }
        std::deque<engine::Ref<engine::GameObject>>& Objects() { return _objects; }
        // Every child of the container back in the queue, in child order.
        void Refresh();

    private:
        engine::Ref<engine::Transform> _container;
        std::deque<engine::Ref<engine::GameObject>> _objects;
    };

    static ObjectPooler* Instance() { return _instance.get(); }

    // Null, with an error line, for a kind that has no pool.
    engine::GameObject* GetObject(ObjectInfo::ObjectType type);
    // Back into the pool its IPooledObject names; an object without one is left alone.
    void DestroyObject(engine::GameObject& obj);
    void RefreshAllPoolQueue();

    ObjectInfo::ObjectType lastType() const { return _lastType; }

    std::vector<ObjectInfo> objectsInfo;

protected:
    void Awake() override;

private:
    void InitPool();
    engine::GameObject* InstantiateObject(ObjectInfo::ObjectType type, engine::Transform& parent,
                                          int countInstance);

    static inline engine::Ref<ObjectPooler> _instance;
    ObjectInfo::ObjectType _lastType = ObjectInfo::ObjectType::None;
    std::map<ObjectInfo::ObjectType, Pool> pools;
};

class IPooledObject {
public:
    virtual ~IPooledObject() = default;
    virtual ObjectPooler::ObjectInfo::ObjectType Type() const = 0;
};
