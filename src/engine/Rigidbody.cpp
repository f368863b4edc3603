/*
 * Collects forces between physics steps and turns them into velocity and movement in Integrate. A
 * body that has left the step's list rejoins it when it is made dynamic or given a force.
 */
#include "engine/Rigidbody.h"

#include <cmath>

#include "engine/Physics.h"
#include "engine/Transform.h"

namespace engine {

Vector3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::position(Vector3 worldPosition) {
    transform().position(worldPosition);
}

void Rigidbody::mass(float value) {
    // NaN fails the comparison and infinity the finite test, so either leaves the old mass in
    // place.
    if (value > 0.0f && std::isfinite(value)) {
        mass_ = value;
    }
}

void Rigidbody::drag(float value) {
    if (value >= 0.0f && std::isfinite(value)) {
        drag_ = value;
    }
}

void Rigidbody::isKinematic(bool value) {
    if (!value && listing_.order != 0 && !listing_.listed) {
        PhysicsWorld::Rejoin(*this);
    }
    isKinematic_ = value;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (listing_.order != 0 && !listing_.listed) {
        PhysicsWorld::Rejoin(*this);
    }
    switch (mode) {
        case ForceMode::Force:
            pendingAcceleration_ += force / mass_;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            pendingVelocityChange_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::Integrate(Vector3 gravity, float dt) {
    const Vector3 acceleration = pendingAcceleration_ + (useGravity_ ? gravity : Vector3::zero());
    // Both sums are cleared before the kinematic exit, so forces given to a kinematic body do not
    // burst out once it turns dynamic.
    pendingAcceleration_ = Vector3::zero();
    const Vector3 change = pendingVelocityChange_;
    pendingVelocityChange_ = Vector3::zero();
    if (isKinematic_) {
        return;
    }
    // Semi-implicit Euler: the new velocity moves the body.
    velocity_ += change + acceleration * dt;
    if (drag_ > 0.0f) {
        // Drag 2 with dt 0.02 keeps 0.96 of the velocity. Drag 60 would give -0.2, and the clamp
        // to 0 stops the body instead of reversing it.
        const float keep = 1.0f - drag_ * dt;
        velocity_ *= keep > 0.0f ? keep : 0.0f;
    }
    if (velocity_ != Vector3::zero()) {
        transform().position(transform().position() + velocity_ * dt);
    }
}

}  // namespace engine
