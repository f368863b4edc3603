#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/SpriteRenderer.h"

// Fades a blot out and removes it once it is invisible.
class BlopHelper final : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> _sp;
    float _speedDown = 0;

protected:
    void Update() override;
};
