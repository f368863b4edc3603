#pragma once

#include <vector>

#include "Generated/Audio/Audio.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::Audio::Ambient {

// Plays the first ambient request of a pass on the ambient channel; the others are dropped.
// The loop comes from the request, although the source was made looped.
class RequestPlayAmbientListenerSystem final : public ecs::ReactiveSystem<AudioEntity> {
public:
    explicit RequestPlayAmbientListenerSystem(AudioContext& audioContext);
    using ecs::ReactiveSystem<AudioEntity>::Execute;

protected:
    bool Filter(AudioEntity& entity) override {
        return entity.hasRequestPlayAmbient() &&
               static_cast<bool>(entity.requestPlayAmbient().value);
    }
    void Execute(const std::vector<AudioEntity*>& entities) override;

private:
    ecs::Group<AudioEntity>& _ambientChannels;
};

// Stops the ambient channel when it holds the clip, playing or not.
class RequestStopPlayAmbientListenerSystem final : public ecs::ReactiveSystem<AudioEntity> {
public:
    explicit RequestStopPlayAmbientListenerSystem(AudioContext& audioContext);
    using ecs::ReactiveSystem<AudioEntity>::Execute;

protected:
    bool Filter(AudioEntity& entity) override {
        return entity.hasRequestStopPlayAmbient() &&
               static_cast<bool>(entity.requestStopPlayAmbient().value);
    }
    void Execute(const std::vector<AudioEntity*>& entities) override;

private:
    ecs::Group<AudioEntity>& _ambientChannels;
};

class AmbientGroupSystems final : public ecs::Systems {
public:
    explicit AmbientGroupSystems(AudioContext& audioContext);
};

}  // namespace Core::Audio::Ambient
