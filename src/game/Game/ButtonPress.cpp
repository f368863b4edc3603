#include "Game/ButtonPress.h"

#include "engine/Time.h"

engine::Routine ButtonPressMotion(engine::Ref<engine::Transform> model, engine::Vector3 rest,
                                  float duration, float speed, float depth) {
    float t = duration;
    co_await engine::NextFrame{};
    while (t > 0) {
        const float dt = engine::Time::deltaTime();
        t -= dt;
        if (engine::Transform* m = model.get())
            m->position(ButtonPressStep(m->position(), rest, t, duration, dt, speed, depth));
        co_await engine::NextFrame{};
    }
    if (engine::Transform* m = model.get())
        m->position(rest);
}
