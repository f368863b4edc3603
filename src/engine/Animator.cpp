/*
 * Keeps an animator's bool parameters and the name of its current state, and logs SetBool and Play
 * calls with their frame while the engine records calls. Setting and reading a parameter must
 * agree on where it lives: the first name ever set stays in the object, other names go to the map.
 */
#include "engine/Animator.h"

#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/TypeRegistry.h"

namespace engine {

// A state played before Awake is kept, since the default only fills an empty one.
void Animator::Awake() {
    if (currentState_.empty()) {
        currentState_ = defaultState_;
    }
}

void Animator::SetBool(const std::string& name, bool value) {
    if (!hasFirstBool_) {
        firstBoolName_ = name;
        hasFirstBool_ = true;
    }
    if (firstBoolName_ == name) {
        firstBool_ = value;
    } else {
        bools_[name] = value;
    }
    if (Engine::recordingCalls()) {
        calls_.push_back({AnimatorCall::Kind::SetBool, name, value, Time::frameCount()});
    }
}

bool Animator::GetBool(const std::string& name) const {
    if (hasFirstBool_ && firstBoolName_ == name) {
        return firstBool_;
    }
    const auto found = bools_.find(name);
    return found != bools_.end() && found->second;
}

void Animator::Play(const std::string& stateName) {
    currentState_ = stateName;
    if (Engine::recordingCalls()) {
        calls_.push_back({AnimatorCall::Kind::Play, stateName, false, Time::frameCount()});
    }
}

void RegisterAnimatorTypes(TypeRegistry& types) {
    if (types.Find<Animator>() != nullptr) {
        return;
    }
    types.Register<Animator, Behaviour>("Animator")
        .Field("defaultState", &Animator::defaultState_)
        .Field("speed", &Animator::speed_);
}

}  // namespace engine
