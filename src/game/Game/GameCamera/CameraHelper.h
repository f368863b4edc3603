#pragma once

#include "engine/Behaviour.h"
#include "engine/Collider.h"

// Swaps what stands between the camera and the view for its first child while they overlap.
class CameraHelper final : public engine::Behaviour, public engine::ITriggerHandler {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};
