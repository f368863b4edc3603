#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

// A component with lifecycle callbacks, called by the scene:
// Awake once when its object is first active (for templates: after the whole template
// exists); Start once before its first Update, when active and enabled; Update every frame
// while active and enabled; OnDestroy once when destroyed (only if Awake ran); the focus and
// pause callbacks at the start of the frame after the change, while active and enabled;
// OnGUI once per GUI event near the end of the frame, while started, active and enabled.
class Behaviour : public Component {
public:
    Behaviour() : Component(true) {}

    bool enabled() const { return enabled_; }
    void enabled(bool value) { enabled_ = value; }
    bool isActiveAndEnabled() const;

    // Runs the routine at once up to its first wait; the scene resumes it in the routine phase
    // of later frames. Refused (error logged, empty handle) on a destroyed or inactive object.
    // Routines end when this behaviour is destroyed or its object deactivated; disabling the
    // behaviour alone does not stop them.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

protected:
    virtual void Awake() {}
    virtual void Start() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationPause(bool pauseStatus) { (void)pauseStatus; }

private:
    friend class Scene;

    // The scene's per-frame passes visit only behaviours whose class has the callback. These
    // empty versions note that it has not; they are private so that no override can call
    // them, and a call that reaches one has reached no override.
    enum Lacks : std::uint8_t { kLacksUpdate = 1, kLacksGui = 2 };
    virtual void Update() { lacks_ |= kLacksUpdate; }
    // Once per GUI event of the frame, while started, active and enabled (see Gui.h).
    virtual void OnGUI() { lacks_ |= kLacksGui; }

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    std::uint8_t lacks_ = 0;
};

}  // namespace engine
