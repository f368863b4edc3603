#pragma once

#include <vector>

#include "Generated/Audio/Audio.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::Audio {

// Moves every running fade by its step, once per pass, and ends it on its target.
class FadeVolumeSystem final : public ecs::IExecuteSystem {
public:
    explicit FadeVolumeSystem(AudioContext& audioContext);
    void Execute() override;

private:
    ecs::Group<AudioEntity>& _entities;
    std::vector<AudioEntity*> _buffer;
};

// Turns a fade request into a running fade. The step is fixed here, from this pass's frame
// delta, so the fade needs no timer afterwards.
class RequestFadeVolumeSystem final : public ecs::ReactiveSystem<AudioEntity> {
public:
    explicit RequestFadeVolumeSystem(AudioContext& audioContext);
    using ecs::ReactiveSystem<AudioEntity>::Execute;

protected:
    bool Filter(AudioEntity& entity) override {
        return entity.hasRequestFadeVolume() && entity.hasVolume();
    }
    void Execute(const std::vector<AudioEntity*>& entities) override;
};

}  // namespace Core::Audio
