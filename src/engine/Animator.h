#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {

class TypeRegistry;

// One call made on an Animator, with the frame it was made in.
struct AnimatorCall {
    enum class Kind { SetBool, Play };

    Kind kind = Kind::SetBool;
    std::string name;    // parameter or state
    bool value = false;  // SetBool only
    int frame = 0;

    friend bool operator==(const AnimatorCall&, const AnimatorCall&) = default;
};

// Holds the parameters and state of an animation controller. Headless, nothing is animated:
// parameters are stored, Play switches the state at once, and, when the engine records calls
// (EngineOptions::recordCalls), every call is recorded so that tests can check what the game
// asked for. Calls are taken also while disabled.
class Animator : public Behaviour {
public:
    void SetBool(const std::string& name, bool value);
    // False for a parameter never set.
    bool GetBool(const std::string& name) const;

    void Play(const std::string& stateName);
    // The state last played, else the default state.
    const std::string& currentState() const { return currentState_; }

    float speed() const { return speed_; }
    void speed(float value) { speed_ = value; }

    const std::vector<AnimatorCall>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

protected:
    void Awake() override;

private:
    friend void RegisterAnimatorTypes(TypeRegistry& types);

    // The first parameter set lives in the object itself: most controllers have one, and it
    // is set every frame, so no further block need be read for it. The others are in bools_.
    bool hasFirstBool_ = false;
    bool firstBool_ = false;
    std::string firstBoolName_;
    std::string defaultState_;
    float speed_ = 1.0f;

    std::string currentState_;
    std::map<std::string, bool> bools_;
    std::vector<AnimatorCall> calls_;
};

// Registers Animator with its fields (defaultState, speed); does nothing the second time.
void RegisterAnimatorTypes(TypeRegistry& types);

}  // namespace engine
