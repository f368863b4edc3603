/*
 * Supplies what a button view needs for its cycle: the test that lets the player start it, the
 * material that shows its state and the motion of its model.
 */
#include "Game/ButtonPress.h"

#include "Game/LinkedGameEntity.h"
#include "engine/Time.h"

bool PlayerStartsButton(const GameConfig* config, bool busy, const engine::Collider& other) {
    if (config == nullptr || !config->_buttonIsTrigger)
        return false;
    if (!other.CompareTag("Player") || busy)
        return false;
    // The tag alone is not enough: the collider must also lead to the player entity.
    GameEntity* entity = LinkedGameEntity(other);
    return entity != nullptr && entity->isPlayer();
}

void ShowButtonMaterial(const engine::Ref<engine::Renderer>& renderer,
                        const std::shared_ptr<engine::Material>& material) {
    if (engine::Renderer* r = renderer.get())
        r->sharedMaterial(material);
}

engine::Routine ButtonPressMotion(engine::Ref<engine::Transform> model, engine::Vector3 rest,
                                  float duration, float speed, float depth) {
    float t = duration;
    co_await engine::NextFrame{};
    while (t > 0) {
        const float dt = engine::Time::deltaTime();
        t -= dt;
        // Looked up anew after each wait, since the model may be gone by then.
        if (engine::Transform* m = model.get())
            m->position(ButtonPressStep(m->position(), rest, t, duration, dt, speed, depth));
        co_await engine::NextFrame{};
    }
    // Easing only approaches its target, so the exact rest position is set at the end.
    if (engine::Transform* m = model.get())
        m->position(rest);
}
