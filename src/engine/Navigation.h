#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class TypeRegistry;

// Moves its object straight toward a destination on the ground plane (x, z; y is kept), in
// its Update with Time::deltaTime(). There is no mesh and no obstacle avoidance: the path is
// the straight line, and agents pass through each other and through walls.
class NavAgent : public Behaviour {
public:
    // Maximum speed in units per second; values below 0 count as 0.
    float speed() const { return speed_; }
    void speed(float value) { speed_ = value; }
    // How fast the velocity may change, in units per second squared; below 0 counts as 0.
    float acceleration() const { return acceleration_; }
    void acceleration(float value) { acceleration_ = value; }
    // The agent halts once it is this close to the destination (on the ground plane).
    float stoppingDistance() const { return stoppingDistance_; }
    void stoppingDistance(float value) { stoppingDistance_ = value; }
    // Turns the object to face where it moves (about y only).
    bool updateRotation() const { return updateRotation_; }
    void updateRotation(bool value) { updateRotation_ = value; }

    // A stopped agent halts at once and keeps its destination for when it goes on.
    bool isStopped() const { return isStopped_; }
    void isStopped(bool value);

    // Always succeeds: every point can be reached in a straight line.
    bool SetDestination(Vector3 target);
    Vector3 destination() const { return destination_; }
    bool hasPath() const { return hasPath_; }
    // Forgets the destination; the agent halts.
    void ResetPath();

    // Ground-plane distance to the destination; 0 without one.
    float remainingDistance() const;
    // Zero while the agent is stopped, disabled or inactive.
    Vector3 velocity() const;

protected:
    void Update() override;

private:
    friend void RegisterNavigationTypes(TypeRegistry& types);

    float speed_ = 3.5f;
    float acceleration_ = 8.0f;
    float stoppingDistance_ = 0.0f;
    bool updateRotation_ = true;
    bool isStopped_ = false;

    bool hasPath_ = false;
    Vector3 destination_;
    Vector3 velocity_;
    // An agent that missed frames (disabled, inactive) starts again from rest.
    int lastUpdateFrame_ = -2;
};

// Every frame sets the NavAgent on its own object to head for the target's position. An
// empty or destroyed target is ignored: the agent keeps its last destination. Behaviours
// update in creation order, so an agent made before its setter moves toward the previous
// frame's position.
class NavDestinationSetter : public Behaviour {
public:
    Ref<Transform> target;

protected:
    void Update() override;

private:
    // The agent of the object as it stood at agentVersion_ (see GameObject::hierarchyVersion).
    NavAgent* agent_ = nullptr;
    std::uint64_t agentVersion_ = 0;
};

// Registers NavAgent and NavDestinationSetter with their fields; does nothing the second time.
void RegisterNavigationTypes(TypeRegistry& types);

}  // namespace engine
