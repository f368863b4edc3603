/*
 * Hands out instance IDs and passes the static Destroy and Instantiate calls on to the current
 * scene, which does the work and owns the results.
 */
#include "engine/Object.h"

#include <atomic>

#include "engine/Scene.h"

namespace engine {

int Object::NextInstanceId() {
    // Atomic, so objects made on different threads still get different IDs. The increment comes
    // before the read, so the first ID is 1.
    static std::atomic<int> last{0};
    return ++last;
}

void Object::Destroy(Object& object) {
    CurrentScene().Destroy(object);
}

GameObject& Object::Instantiate(const Prefab& prefab, Transform* parent) {
    return CurrentScene().Instantiate(prefab, parent);
}

GameObject& Object::Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    return CurrentScene().Instantiate(prefab, position, rotation, parent);
}

GameObject& Object::Instantiate(const GameObject& original, Transform* parent) {
    return CurrentScene().Instantiate(original, parent);
}

GameObject& Object::Instantiate(const GameObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    return CurrentScene().Instantiate(original, position, rotation, parent);
}

}  // namespace engine
