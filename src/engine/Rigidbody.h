#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PhysicsListing.h"

namespace engine {

class TypeRegistry;

enum class ForceMode {
    Force = 0,           // mass-dependent, over the step
    Impulse = 1,         // mass-dependent, at once
    VelocityChange = 2,  // at once, mass ignored
    Acceleration = 3,    // over the step, mass ignored
};

// Moves its object in the physics step. Forces added between steps are applied in the next
// one. Kinematic bodies are moved only by the game (transform or position); they still push
// dynamic bodies and raise triggers.
class Rigidbody : public Component {
public:
    // World position of the object.
    Vector3 position() const;
    void position(Vector3 worldPosition);

    Vector3 velocity() const { return velocity_; }
    void velocity(Vector3 value) { velocity_ = value; }

    // Positive; other values are ignored.
    float mass() const { return mass_; }
    void mass(float value);
    // Linear damping per second, not negative.
    float drag() const { return drag_; }
    void drag(float value);

    bool isKinematic() const { return isKinematic_; }
    void isKinematic(bool value);
    // Off by default: the arenas are flat and most bodies are driven by the game.
    bool useGravity() const { return useGravity_; }
    void useGravity(bool value) { useGravity_ = value; }

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

private:
    friend class PhysicsWorld;
    friend class PhysicsRoster<Rigidbody>;
    friend void RegisterPhysicsTypes(TypeRegistry& types);

    // Integrates one step of dt seconds (dynamic bodies only).
    void Integrate(Vector3 gravity, float dt);

    Vector3 velocity_;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    bool isKinematic_ = false;
    bool useGravity_ = false;
    Vector3 pendingAcceleration_;    // per second, cleared each step
    Vector3 pendingVelocityChange_;  // cleared each step
    // A kinematic body with nothing pending leaves the step's list until that changes.
    PhysicsListing listing_;
};

}  // namespace engine
