/*
 * Turns sound requests from the audio context into playback on a fixed pool of channel sources. A
 * play request takes the channel named by the index kept on the listener entity, and the index
 * then moves on, so channels are reused in rotation. A stop request looks through the whole pool
 * for its clip instead. Button entities of the input context lead to a call on the audio config.
 */
#include "Core/Audio/Sound/SoundsGroupSystems.h"

#include <memory>

#include "Core/Audio/AudioConfig.h"
#include "engine/AudioSource.h"

namespace Core::Audio::Sound {

RequestPlaySoundListenerSystem::RequestPlaySoundListenerSystem(AudioContext& audioContext)
    : ecs::ReactiveSystem<AudioEntity>(
          audioContext.CreateCollector(AudioMatcher::RequestPlaySound())),
      _listenerEntity(audioContext.GetGroup(AudioMatcher::AudioListener()).GetSingleEntity()),
      _soundChannels(audioContext.GetGroup(AudioMatcher::SoundChannel())) {}

void RequestPlaySoundListenerSystem::Execute(const std::vector<AudioEntity*>& entities) {
    // The index addresses channels by position, so the group is read into a buffer once per pass.
    _soundChannels.GetEntities(_channels);
    for (AudioEntity* request : entities) {
        // The request does not keep its clip alive: if the clip is gone, lock() gives null and
        // nothing is played.
        const std::shared_ptr<engine::AudioClip> clip = request->requestPlaySound().value.lock();
        // Without a listener entity the index becomes -1, which fails the range check below. A
        // non-null source therefore also proves that _listenerEntity may be dereferenced.
        const int k = _listenerEntity != nullptr ? _listenerEntity->soundChannelIndex().value : -1;
        engine::AudioSource* source = nullptr;
        if (clip && k >= 0 && k < static_cast<int>(_channels.size())) {
            source = _channels[static_cast<std::size_t>(k)]->soundChannel().value.get();
        }
        if (source != nullptr) {
            if (source->isPlaying())
                source->Stop();
            source->clip(clip);
            source->loop(request->isLoop());
            source->volume(request->hasVolume() ? request->volume().value : 1.0f);
            source->pitch(request->hasPitch() ? request->pitch().value : 1.0f);
            source->Play();
            // Wraps after the last channel: with 16 channels, 14 moves on to 15 and 15 goes back
            // to 0.
            _listenerEntity->ReplaceSoundChannelIndex(
                k + 1 >= AudioConfig::SoundChannelsCount ? 0 : k + 1);
        }
        // A request that found no clip or channel is destroyed too, so it is not kept for a later
        // try.
        request->Destroy();
    }
}

RequestStopPlaySoundListenerSystem::RequestStopPlaySoundListenerSystem(AudioContext& audioContext)
    : ecs::ReactiveSystem<AudioEntity>(
          audioContext.CreateCollector(AudioMatcher::RequestStopPlaySound())),
      _soundChannels(audioContext.GetGroup(AudioMatcher::SoundChannel())) {}

void RequestStopPlaySoundListenerSystem::Execute(const std::vector<AudioEntity*>& entities) {
    for (AudioEntity* request : entities) {
        // Clips are matched by address. Filter has already dropped requests with a null clip,
        // which would otherwise match channels that hold none.
        const engine::AudioClip* clip = request->requestStopPlaySound().value.get();
        for (AudioEntity* channel : _soundChannels) {
            engine::AudioSource* source = channel->soundChannel().value.get();
            // The source keeps its clip.
            if (source != nullptr && source->clip().get() == clip)
                source->Stop();
        }
    }
}

PlayButtonSoundReactSystem::PlayButtonSoundReactSystem(InputContext& inputContext,
                                                       const AudioConfig& audioConfig)
    : Core::Extension::AcceptAllReactiveSystem<InputEntity>(inputContext.CreateCollector(
          InputMatcher::AnyOf({InputMatcher::ButtonStartGame(), InputMatcher::ButtonCompleteGame(),
                               InputMatcher::ButtonRestartGame()}))),
      _config(audioConfig) {}

void PlayButtonSoundReactSystem::ExecuteCollected(const std::vector<InputEntity*>& entities) {
    for (std::size_t i = 0; i < entities.size(); ++i)
        _config.ButtonSound(0);
}

SoundsGroupSystems::SoundsGroupSystems(AudioContext& audioContext, InputContext& inputContext,
                                       const AudioConfig& audioConfig) {
    Add(std::make_unique<RequestPlaySoundListenerSystem>(audioContext));
    // Runs after the play system, so a stop request also silences a clip started earlier in the
    // same pass.
    Add(std::make_unique<RequestStopPlaySoundListenerSystem>(audioContext));
    Add(std::make_unique<PlayButtonSoundReactSystem>(inputContext, audioConfig));
}

}  // namespace Core::Audio::Sound
