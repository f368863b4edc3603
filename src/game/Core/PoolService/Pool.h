#pragma once

#include <deque>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace Core::PoolService {

class IPoolObject {
public:
    virtual ~IPoolObject() = default;
};

// A first-in first-out pool of views: released objects are handed out again
// unchanged, before any new copy of the original is made.
template <class T>
class Pool {
public:
    explicit Pool(const std::string& poolName) {
        engine::GameObject& parent = engine::Engine::current().scene().CreateGameObject(poolName);
        _poolParent = engine::RefTo(parent.transform());
    }

    T& Instantiate(const T& original) {
        while (!_content.empty()) {
            engine::Ref<T> released = _content.front();
            _content.pop_front();
            // An object destroyed while it waited in the pool is no longer there to hand out.
            if (T* object = released.get()) return *object;
        }
        return engine::Engine::current().scene().Instantiate(original, _poolParent.get());
    }

    void Release(T& poolObject) { _content.push_back(engine::RefTo(poolObject)); }

    int count() const { return static_cast<int>(_content.size()); }

private:
    std::deque<engine::Ref<T>> _content;
    engine::Ref<engine::Transform> _poolParent;
};

}  // namespace Core::PoolService
