/*
 * Hands routine calls to the scene of the behaviour's object, passing the behaviour itself as the
 * routine's owner.
 */
#include "engine/Behaviour.h"

namespace engine {

bool Behaviour::isActiveAndEnabled() const {
    // A destroyed behaviour stops the test before gameObject() is asked.
    return enabled_ && !isDestroyed() && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    return gameObject().scene().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    gameObject().scene().StopRoutine(*this, handle);
}

void Behaviour::StopAllCoroutines() {
    gameObject().scene().StopRoutines(*this);
}

}  // namespace engine
