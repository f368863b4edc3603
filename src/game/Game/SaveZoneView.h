#pragma once

#include "engine/Behaviour.h"
#include "engine/Collider.h"

// A safe area: enemies leave the player alone while the player is inside one.
class SaveZoneView : public engine::Behaviour, public engine::ITriggerHandler {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
