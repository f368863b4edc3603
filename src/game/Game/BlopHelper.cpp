/*
 * Lowers the sprite's alpha by _speedDown per second and destroys the object at 0; a speed of 0.5
 * clears a full blot in two seconds.
 */
#include "Game/BlopHelper.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Time.h"

void BlopHelper::Update() {
    engine::SpriteRenderer* sprite = _sp.get();
    if (sprite == nullptr)
        return;
    engine::Color color = sprite->color();
    color.a = std::clamp(color.a - _speedDown * engine::Time::deltaTime(), 0.0f, 1.0f);
    sprite->color(color);
    if (color.a <= 0.0f)
        engine::Object::Destroy(gameObject());
}
