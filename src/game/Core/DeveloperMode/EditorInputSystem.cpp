#include "Core/DeveloperMode/EditorInputSystem.h"

#include "engine/Input.h"
#include "engine/KeyCode.h"

namespace Core::DeveloperMode {

EditorInputSystem::EditorInputSystem(Contexts& contexts) : _contexts(contexts) {}

namespace {

// The AppState entity exists from the root group's initialisation on; a system run without
// it (a test, a partial world) ignores the key instead of crashing.
void Raise(StateContext& state, void (StateEntity::*transition)(bool)) {
    if (StateEntity* app = state.appStateEntity())
        (app->*transition)(true);
}

}  // namespace

void EditorInputSystem::Execute() {
    // Each test fetches the entity afresh; main-row digits only, the keypad is not a hot key.
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha1))
        Raise(_contexts.state(), &StateEntity::transitionGame);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha2))
        Raise(_contexts.state(), &StateEntity::transitionVictory);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha3))
        Raise(_contexts.state(), &StateEntity::transitionDefeat);
}

}  // namespace Core::DeveloperMode
