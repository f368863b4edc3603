/*
 * Keeps inactive scene objects ready for reuse, in one queue per object type. Awake builds the
 * pools from the configured entries, each with a container object as parent. GetObject takes from
 * the front of a queue, making a new object when none is left, and DestroyObject puts an object at
 * the back. Content problems are logged and give a null result or leave the object alone.
 */
#include "Game/ObjectPooler.h"

#include <string>

#include "ContentError.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace {

const char* TypeName(ObjectPooler::ObjectInfo::ObjectType type) {
    switch (type) {
        case ObjectPooler::ObjectInfo::ObjectType::Sphere: return "Sphere";
        case ObjectPooler::ObjectInfo::ObjectType::Virus: return "Virus";
        case ObjectPooler::ObjectInfo::ObjectType::WinCup: return "WinCup";
        case ObjectPooler::ObjectInfo::ObjectType::None: return "None";
    }
    // Reached only by a value outside the enumeration, which a cast can produce.
    return "None";
}

}  // namespace

// Rebuilds the queue from the container's children in their order. Active children are queued too,
// so objects still in use count as available again; none is deactivated or moved. Without a
// container the queue stays empty.
void ObjectPooler::Pool::Refresh() {
    _objects.clear();
    engine::Transform* container = Container();
    if (container == nullptr) return;
    for (int i = 0; i < container->childCount(); ++i) {
        _objects.push_back(engine::RefTo(container->GetChild(i)->gameObject()));
    }
}

void ObjectPooler::Awake() {
    // The first pooler stays the shared instance for as long as it exists, and a later one
    // replaces it only once it is gone. Each pooler still builds its own pools.
    if (_instance.get() == nullptr) _instance = engine::RefTo(*this);
    InitPool();
}

void ObjectPooler::InitPool() {
    pools.clear();
    engine::Scene& scene = gameObject().scene();
    // A blank template for the containers, destroyed once they have all been copied from it.
    engine::GameObject& empty = scene.CreateGameObject("");
    for (const ObjectInfo& info : objectsInfo) {
        engine::GameObject& container = scene.Instantiate(empty, &transform());
        container.name(TypeName(info.Type));
        container.transform().localPosition(engine::Vector3::zero());
        // The pool has to be stored before the loop below looks it up. A second entry of the same
        // type replaces the first one's pool.
        pools.insert_or_assign(info.Type, Pool(container.transform()));
        for (int i = 0; i < info.StartCount; ++i) {
            if (engine::GameObject* made = InstantiateObject(info.Type, container.transform(), i)) {
                pools.at(info.Type).Objects().push_back(engine::RefTo(*made));
            }
        }
    }
    engine::Object::Destroy(empty);
}

engine::GameObject* ObjectPooler::InstantiateObject(ObjectInfo::ObjectType type,
                                                    engine::Transform& parent, int countInstance) {
    // The first entry with a matching type decides; later ones with the same type are not looked
    // at.
    for (const ObjectInfo& info : objectsInfo) {
        if (info.Type != type) continue;
        if (!info.Prefab) {
            LogContentError("ObjectPooler", name(),
                            std::string("the ") + TypeName(type) + " entry has no template",
                            "no object is made");
            return nullptr;
        }
        engine::GameObject& made = gameObject().scene().Instantiate(*info.Prefab, &parent);
        // The number tells copies apart: the fourth starting object, index 3, has 3 added to its
        // name.
        made.name(made.name() + std::to_string(countInstance));
        made.SetActive(false);
        return &made;
    }
    LogContentError("ObjectPooler", name(), std::string("no entry for ") + TypeName(type),
                    "no object is made");
    return nullptr;
}

// Returns an active object, or null if the type has no pool or no object can be made. The position
// is not reset, so a reused object may still be at its parking place and the caller has to place
// it.
engine::GameObject* ObjectPooler::GetObject(ObjectInfo::ObjectType type) {
    auto it = pools.find(type);
    if (it == pools.end() || it->second.Container() == nullptr) {
        LogContentError("ObjectPooler", name(), std::string("no pool for ") + TypeName(type),
                        "no object is handed out");
        return nullptr;
    }
    Pool& pool = it->second;
    engine::GameObject* object = nullptr;
    // Objects destroyed while they waited in the queue are no longer there to hand out.
    while (object == nullptr && !pool.Objects().empty()) {
        object = pool.Objects().front().get();
        pool.Objects().pop_front();
    }
    if (object == nullptr) {
        // The child count serves as the next number: with children 0 to 4 in the container, the
        // new one gets 5.
        object = InstantiateObject(type, *pool.Container(), pool.Container()->childCount());
        if (object == nullptr) return nullptr;
    }
    object->SetActive(true);
    _lastType = type;
    return object;
}

// Returns the object to its pool rather than destroying it. The first component that is an
// IPooledObject names the pool. An object should be returned once per hand-out, as nothing here
// checks whether it is already queued.
void ObjectPooler::DestroyObject(engine::GameObject& obj) {
    const IPooledObject* pooled = nullptr;
    for (engine::Component* component : obj.components()) {
        if ((pooled = dynamic_cast<const IPooledObject*>(component)) != nullptr) break;
    }
    if (pooled == nullptr) {
        LogContentError("ObjectPooler", name(), obj.name() + " is not a pooled object",
                        "it is left as it is");
        return;
    }
    auto it = pools.find(pooled->Type());
    if (it == pools.end()) {
        LogContentError("ObjectPooler", name(),
                        std::string("no pool for ") + TypeName(pooled->Type()),
                        "the object is left as it is");
        return;
    }
    it->second.Objects().push_back(engine::RefTo(obj));
    obj.SetActive(false);
    // Parks the object far from the origin until it is handed out again.
    obj.transform().position({1000.0f, 1000.0f, 1000.0f});
}

void ObjectPooler::RefreshAllPoolQueue() {
    for (auto& [type, pool] : pools) pool.Refresh();
}
