#pragma once

#include <vector>

#include "Core/Extension/AcceptAllReactiveSystem.h"
#include "Generated/Audio/Audio.h"
#include "Generated/State/State.h"
#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"

namespace Core::Audio {
class AudioConfig;
}

namespace Core::Audio::Music {

// The state reactions make one music request per pass, however many State entities they
// gathered; the players come later in the group, so the request plays in the same pass.

class PlayMainTrackOnMainMenuListenerSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    PlayMainTrackOnMainMenuListenerSystem(AudioContext& audioContext, StateContext& stateContext,
                                          const AudioConfig& audioConfig);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    AudioContext& _audioContext;
    const AudioConfig& _audioConfig;
};

class PlayMusicWinListenerSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    PlayMusicWinListenerSystem(AudioContext& audioContext, StateContext& stateContext,
                               const AudioConfig& audioConfig);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    AudioContext& _audioContext;
    const AudioConfig& _audioConfig;
};

class PlayMusicFailListenerSystem final
    : public Core::Extension::AcceptAllReactiveSystem<StateEntity> {
public:
    PlayMusicFailListenerSystem(AudioContext& audioContext, StateContext& stateContext,
                                const AudioConfig& audioConfig);

protected:
    void ExecuteCollected(const std::vector<StateEntity*>& entities) override;

private:
    AudioContext& _audioContext;
    const AudioConfig& _audioConfig;
};

// Counts the side tracks down by the frame clock, not by their sources, and asks for the main
// track's restore when one has run out.
class SideTrackClipLengthSystem final : public ecs::IExecuteSystem {
public:
    SideTrackClipLengthSystem(AudioContext& audioContext, const AudioConfig& audioConfig);
    void Execute() override;

private:
    ecs::Group<AudioEntity>& _sideTrackChannels;
    AudioEntity* _mainTrackEntity;
    const AudioConfig& _config;
    std::vector<AudioEntity*> _buffer;
};

// Starts the requested clip on the main track unless it plays already.
class RequestPlayMainTrackMusicListenerSystem final : public ecs::ReactiveSystem<AudioEntity> {
public:
    explicit RequestPlayMainTrackMusicListenerSystem(AudioContext& audioContext);
    using ecs::ReactiveSystem<AudioEntity>::Execute;

protected:
    // A request already destroyed (made after this system in an earlier pass) is gone.
    bool Filter(AudioEntity& entity) override { return entity.hasRequestPlayMainTrackMusic(); }
    void Execute(const std::vector<AudioEntity*>& entities) override;

private:
    AudioEntity* _mainTrackMusicChannelEntity;
};

// Plays each side track on the next of the three side-track channels in turn and dips the
// main track under it.
class RequestPlaySideTrackMusicListenerSystem final : public ecs::ReactiveSystem<AudioEntity> {
public:
    RequestPlaySideTrackMusicListenerSystem(AudioContext& audioContext,
                                            const AudioConfig& audioConfig);
    using ecs::ReactiveSystem<AudioEntity>::Execute;

protected:
    bool Filter(AudioEntity& entity) override { return entity.hasRequestPlaySideTrackMusic(); }
    void Execute(const std::vector<AudioEntity*>& entities) override;

private:
    AudioEntity* _listenerEntity;
    AudioEntity* _mainTrackEntity;
    ecs::Group<AudioEntity>& _sideTrackChannels;
    const AudioConfig& _config;
    std::vector<AudioEntity*> _channels;
};

class MusicGroupSystems final : public ecs::Systems {
public:
    MusicGroupSystems(AudioContext& audioContext, StateContext& stateContext,
                      const AudioConfig& audioConfig);
};

}  // namespace Core::Audio::Music
