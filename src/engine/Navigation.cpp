/*
 * Drives agents in straight lines over the ground plane with limited acceleration. SetDestination
 * only records a goal; the agent's Update then steers its velocity toward it, steps the transform
 * and comes to rest at the stopping distance. Velocity and the last updated frame carry over
 * between frames. The setter component feeds its target's position to the agent on the same
 * object.
 */
#include "engine/Navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace engine {

namespace {

// Closer than this to the stopping point counts as there, so rounding never leaves a crawl.
constexpr float kArrived = 1e-4f;

Vector3 Ground(Vector3 v) {
    return {v.x, 0.0f, v.z};
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    const Vector3 delta = target - current;
    const float length = delta.magnitude();
    // The zero test prevents a division by zero below even if maxDelta is negative.
    if (length <= maxDelta || length == 0.0f) {
        return target;
    }
    return current + delta / length * maxDelta;
}

}  // namespace

void NavAgent::isStopped(bool value) {
    isStopped_ = value;
    if (value) {
        velocity_ = Vector3::zero();
    }
}

bool NavAgent::SetDestination(Vector3 target) {
    // Velocity is left alone, so a new goal in mid-move bends the course instead of restarting
    // from rest. A stopped agent stays stopped.
    destination_ = target;
    hasPath_ = true;
    return true;
}

void NavAgent::ResetPath() {
    hasPath_ = false;
    velocity_ = Vector3::zero();
}

float NavAgent::remainingDistance() const {
    if (!hasPath_) {
        return 0.0f;
    }
    return Ground(destination_ - transform().position()).magnitude();
}

Vector3 NavAgent::velocity() const {
    // While disabled, Update does not clear velocity_, so the stale value is hidden here.
    if (isStopped_ || !isActiveAndEnabled()) {
        return Vector3::zero();
    }
    return velocity_;
}

void NavAgent::Update() {
    const int frame = Time::frameCount();
    // If the last update was frame 10 and this is frame 13, 10 differs from 12 and the old speed
    // is dropped.
    if (lastUpdateFrame_ != frame - 1) {
        velocity_ = Vector3::zero();
    }
    lastUpdateFrame_ = frame;

    if (isStopped_ || !hasPath_) {
        velocity_ = Vector3::zero();
        return;
    }
    Transform& body = transform();
    const Vector3 position = body.position();
    const Vector3 toTarget = Ground(destination_ - position);
    const float distance = toTarget.magnitude();
    // Negative inside the stopping distance, so the agent halts there and does not back away.
    const float toStop = distance - std::max(stoppingDistance_, 0.0f);
    if (toStop <= kArrived) {
        velocity_ = Vector3::zero();
        return;
    }
    const float dt = Time::deltaTime();
    // The division is safe because toStop above kArrived means distance is above it too.
    const Vector3 direction = toTarget / distance;
    // The whole vector is limited, so turning also takes time. From rest, acceleration 8 and dt
    // 0.02 add 0.16 per frame, reaching speed 3.5 in 22 frames.
    velocity_ = MoveTowards(velocity_, direction * std::max(speed_, 0.0f),
                            std::max(acceleration_, 0.0f) * dt);
    Vector3 step = velocity_ * dt;
    // Arriving ends the move on the stopping point instead of overshooting it.
    if (Vector3::Dot(step, direction) >= toStop - kArrived) {
        // Replacing the step also discards sideways drift left from an earlier heading.
        step = direction * toStop;
        velocity_ = Vector3::zero();
    }
    // With no movement, such as at zero dt, LookRotation would return identity and lose the
    // current facing.
    if (step == Vector3::zero()) {
        return;
    }
    body.position(Vector3{position.x + step.x, position.y, position.z + step.z});
    if (updateRotation_) {
        body.rotation(Quaternion::LookRotation(Ground(step)));
    }
}

void NavDestinationSetter::Update() {
    Transform* goal = target.get();
    if (goal == nullptr) {
        return;
    }
    const GameObject& object = gameObject();
    // The lookup is repeated only when the hierarchy version changes; a missing agent is
    // remembered as null in the same way.
    if (agentVersion_ != object.hierarchyVersion()) {
        agent_ = object.GetComponent<NavAgent>();
        agentVersion_ = object.hierarchyVersion();
    }
    if (agent_ != nullptr) {
        agent_->SetDestination(goal->position());
    }
}

void RegisterNavigationTypes(TypeRegistry& types) {
    // NavAgent stands for both types, as they are registered together.
    if (types.Find<NavAgent>() != nullptr) {
        return;
    }
    types.Register<NavAgent, Behaviour>("NavAgent")
        .Field("speed", &NavAgent::speed_)
        .Field("acceleration", &NavAgent::acceleration_)
        .Field("stoppingDistance", &NavAgent::stoppingDistance_)
        .Field("updateRotation", &NavAgent::updateRotation_)
        .Field("isStopped", &NavAgent::isStopped_);
    types.Register<NavDestinationSetter, Behaviour>("NavDestinationSetter")
        .Field("target", &NavDestinationSetter::target);
}

}  // namespace engine
