#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Audio/Audio.h"
#include "Generated/Input/Input.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::Audio {
class AudioConfig;
}

namespace Core::Audio::Sound {

// Plays each sound request on the next of the 16 sound channels in turn, cutting off whatever
// that channel still plays, and destroys the request.
class RequestPlaySoundListenerSystem final : public ecs::ReactiveSystem<AudioEntity> {
public:
    explicit RequestPlaySoundListenerSystem(AudioContext& audioContext);
    using ecs::ReactiveSystem<AudioEntity>::Execute;

protected:
    // A delayed request waits; the delay counter hands it back when its time has come.
    bool Filter(AudioEntity& entity) override {
        return entity.hasRequestPlaySound() && !entity.hasDelayPlay();
    }
    void Execute(const std::vector<AudioEntity*>& entities) override;

private:
    AudioEntity* _listenerEntity;
    ecs::Group<AudioEntity>& _soundChannels;
    std::vector<AudioEntity*> _channels;
};

// Stops every sound channel that holds the clip, playing or not.
class RequestStopPlaySoundListenerSystem final : public ecs::ReactiveSystem<AudioEntity> {
public:
    explicit RequestStopPlaySoundListenerSystem(AudioContext& audioContext);
    using ecs::ReactiveSystem<AudioEntity>::Execute;

protected:
    bool Filter(AudioEntity& entity) override {
        return entity.hasRequestStopPlaySound() &&
               static_cast<bool>(entity.requestStopPlaySound().value);
    }
    void Execute(const std::vector<AudioEntity*>& entities) override;

private:
    ecs::Group<AudioEntity>& _soundChannels;
};

// One click per press of the start, complete or restart button.
class PlayButtonSoundReactSystem final
    : public Core::Extension::AcceptAllReactiveSystem<InputEntity> {
public:
    PlayButtonSoundReactSystem(InputContext& inputContext, const AudioConfig& audioConfig);

protected:
    void ExecuteCollected(const std::vector<InputEntity*>& entities) override;

private:
    const AudioConfig& _config;
};

class SoundsGroupSystems final : public ecs::Systems {
public:
    SoundsGroupSystems(AudioContext& audioContext, InputContext& inputContext,
                       const AudioConfig& audioConfig);
};

}  // namespace Core::Audio::Sound
