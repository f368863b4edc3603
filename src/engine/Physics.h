#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/Bounds.h"
#include "engine/Collider.h"
#include "engine/LayerMask.h"
#include "engine/PhysicsListing.h"
#include "engine/Ray.h"
#include "engine/Ref.h"

namespace engine {

class Component;
class Scene;
class TypeRegistry;
class Rigidbody;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;

    Collider* collider() const { return collider_; }
    Rigidbody* rigidbody() const;
    Transform* transform() const;

private:
    friend class PhysicsWorld;
    Collider* collider_ = nullptr;
};

// Penetration of shape a into shape b: moving a by normal * depth separates them.
struct Contact {
    Vector3 normal;
    float depth = 0.0f;
};

// Overlap of two world shapes (touching counts); fills the contact when given.
bool Overlap(const ColliderShape& a, const ColliderShape& b, Contact* contact = nullptr);

// The physics of one engine. One step per frame, in frame step 3, of the frame's scaled delta:
// bodies are integrated in creation order, dynamic bodies are pushed out of solid colliders,
// then trigger contacts are raised in the order of the pair's colliders' creation. A collider
// whose bounds are not finite takes part in no contact (one warning until they are again).
class PhysicsWorld {
public:
    Vector3 gravity() const { return gravity_; }
    void gravity(Vector3 value) { gravity_ = value; }

    void Step(Scene& scene, float dt);

    bool Raycast(Scene& scene, const Ray& ray, RaycastHit& hit, float maxDistance,
                 LayerMask layerMask, bool hitTriggers) const;

    // Hooks from the scene: a component was attached; destroyed objects are about to be freed;
    // every object is about to be freed. The last two allocate nothing and do not throw.
    void OnAttached(Component& component);
    void ForgetDestroyed() noexcept;
    void ForgetAll() noexcept;

private:
    friend class Collider;
    friend class Rigidbody;

    struct TriggerPair {
        Ref<Collider> first;  // created first
        Ref<Collider> second;
    };
    using PairKey = std::pair<int, int>;  // instance ids, first < second
    struct Touch {
        PairKey key;
        TriggerPair pair;
    };
    enum class TriggerEvent { Enter, Stay, Exit };
    struct Pending {
        TriggerPair pair;
        TriggerEvent event;
    };

    // For one that may take part again (in its own scene's world), if it left the list.
    static void Rejoin(Collider& collider);
    static void Rejoin(Rigidbody& body);
    void Integrate(float dt);
    void Separate(const std::vector<Collider*>& solids);
    void RaiseTriggers(const std::vector<Collider*>& colliders);
    void FillStrips();
    static void Deliver(Collider& self, Collider& other, TriggerEvent event);

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<Touch> touching_;  // by key
    // Every enabled collider, and every body that is not kinematic or has forces pending, in
    // add order (with some that stopped taking part since the last step).
    PhysicsRoster<Collider> colliders_;
    PhysicsRoster<Rigidbody> bodies_;
    std::uint64_t lastOrder_ = 0;
    // Kept between steps so that a step in the steady state allocates nothing.
    std::vector<Collider*> active_;
    std::vector<Collider*> solids_;  // those of active_ that are not triggers
    std::vector<Collider*> parts_;  // those of active_ with finite bounds
    std::vector<Rigidbody*> partBodies_;
    std::vector<ColliderShape> shapes_;
    std::vector<Bounds> boxes_;
    // The broad phase's strips: the boxes of strip s are stripEntries_[stripStart_[s] ..
    // stripStart_[s + 1]), by their low x.
    std::vector<std::size_t> stripStart_;
    std::vector<std::size_t> stripFill_;
    std::vector<std::size_t> stripEntries_;
    std::vector<std::size_t> firstStrip_;
    std::vector<std::size_t> lastStrip_;
    std::vector<float> depths_;
    std::vector<Touch> now_;
    std::vector<Pending> events_;
};

// Facade on the current engine's world.
class Physics {
public:
    static Vector3 gravity();
    static void gravity(Vector3 value);

    // Nearest collider hit by the ray within maxDistance (rays starting inside a collider do
    // not hit it); colliders whose object's layer is outside the mask are skipped.
    static bool Raycast(const Ray& ray, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask layerMask = LayerMask{-1}, bool hitTriggers = true);
    static bool Raycast(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                        LayerMask layerMask = LayerMask{-1}, bool hitTriggers = true);
};

// Registers Rigidbody, ForceMode, Collider, BoxCollider, SphereCollider and CapsuleCollider.
void RegisterPhysicsTypes(TypeRegistry& types);

}  // namespace engine
