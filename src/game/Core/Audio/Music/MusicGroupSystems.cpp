/*
 * Handles music in two layers: state listeners turn the main menu, victory and defeat into request
 * entities, and the players answer those requests on the music channels. The main track loops on
 * its own channel, while side tracks take turns on the others. Starting a side track asks for a
 * fade of the main track and puts a ClipLength countdown on the side channel; when that runs out,
 * a second fade is requested. The constructors look up single entities once, so the channels must
 * exist before this group is built.
 */
#include "Core/Audio/Music/MusicGroupSystems.h"

#include <memory>

#include "Core/Audio/AudioConfig.h"
#include "engine/AudioSource.h"
#include "engine/Time.h"

namespace Core::Audio::Music {

PlayMainTrackOnMainMenuListenerSystem::PlayMainTrackOnMainMenuListenerSystem(
    AudioContext& audioContext, StateContext& stateContext, const AudioConfig& audioConfig)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::AnyOf({StateMatcher::MainMenu()}))),
      _audioContext(audioContext),
      _audioConfig(audioConfig) {}

void PlayMainTrackOnMainMenuListenerSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    AudioEntity* request = _audioContext.CreateEntity();
    // Loop and volume go on before the request component, so the request is complete when the
    // collector picks it up. Each entry to the menu makes a new request, and the player ignores it
    // if the theme is already playing.
    request->isLoop(true);
    request->AddVolume(1);
    request->AddRequestPlayMainTrackMusic(_audioConfig.mainThemeMusic);
}

PlayMusicWinListenerSystem::PlayMusicWinListenerSystem(AudioContext& audioContext,
                                                       StateContext& stateContext,
                                                       const AudioConfig& audioConfig)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Victory())),
      _audioContext(audioContext),
      _audioConfig(audioConfig) {}

void PlayMusicWinListenerSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    // Carries no volume, so the side track player uses 1.
    _audioContext.CreateEntity()->AddRequestPlaySideTrackMusic(_audioConfig.winMusic);
}

PlayMusicFailListenerSystem::PlayMusicFailListenerSystem(AudioContext& audioContext,
                                                         StateContext& stateContext,
                                                         const AudioConfig& audioConfig)
    : Core::Extension::AcceptAllReactiveSystem<StateEntity>(
          stateContext.CreateCollector(StateMatcher::Defeat())),
      _audioContext(audioContext),
      _audioConfig(audioConfig) {}

void PlayMusicFailListenerSystem::ExecuteCollected(const std::vector<StateEntity*>&) {
    _audioContext.CreateEntity()->AddRequestPlaySideTrackMusic(_audioConfig.failMusic);
}

SideTrackClipLengthSystem::SideTrackClipLengthSystem(AudioContext& audioContext,
                                                     const AudioConfig& audioConfig)
    : _sideTrackChannels(audioContext.GetGroup(AudioMatcher::ClipLength())),
      _mainTrackEntity(audioContext.GetGroup(AudioMatcher::MainTrackMusic()).GetSingleEntity()),
      _config(audioConfig) {}

void SideTrackClipLengthSystem::Execute() {
    // Works on a snapshot, because RemoveClipLength takes a channel out of the group during the
    // walk.
    _sideTrackChannels.GetEntities(_buffer);
    for (AudioEntity* channel : _buffer) {
        // Counts down by frame time and does not ask the source: 0.05 s left at 0.02 s a frame
        // goes to 0.03, 0.01 and then -0.01, which ends it.
        const float rest = channel->clipLength().value - engine::Time::deltaTime();
        if (rest <= 0) {
            if (_mainTrackEntity != nullptr) {
                // Replace and not add, since two channels can run out in one pass and write to the
                // same entity. RequestFadeVolumeSystem runs ahead of this group, so it picks the
                // request up in the next pass.
                _mainTrackEntity->ReplaceRequestFadeVolume(_config.fadeOutTime,
                                                           _config.fadeOutVolume);
            }
            // Ends the countdown, so one track asks for the closing fade just once.
            channel->RemoveClipLength();
        } else {
            channel->ReplaceClipLength(rest);
        }
    }
}

// The channel is looked up here and not again: if it is missing now, the pointer stays null and
// Execute does nothing.
RequestPlayMainTrackMusicListenerSystem::RequestPlayMainTrackMusicListenerSystem(
    AudioContext& audioContext)
    : ecs::ReactiveSystem<AudioEntity>(
          audioContext.CreateCollector(AudioMatcher::RequestPlayMainTrackMusic())),
      _mainTrackMusicChannelEntity(
          audioContext
              .GetGroup(AudioMatcher::AllOf(
                  {AudioMatcher::MusicChannel(), AudioMatcher::MainTrackMusic()}))
              .GetSingleEntity()) {}

void RequestPlayMainTrackMusicListenerSystem::Execute(const std::vector<AudioEntity*>& entities) {
    if (_mainTrackMusicChannelEntity == nullptr)
        return;
    engine::AudioSource* source = _mainTrackMusicChannelEntity->musicChannel().value.get();
    if (source == nullptr)
        return;
    // No writer makes more than one a pass; should it happen, the latest request wins.
    AudioEntity& request = *entities.back();
    const std::shared_ptr<engine::AudioClip> clip =
        request.requestPlayMainTrackMusic().value.lock();
    // The same clip plays on from where it is, so going back to the menu does not restart the
    // theme. The new request's loop and volume are not applied in that case.
    if (source->isPlaying() && clip && source->clip() == clip)
        return;

    if (source->isPlaying())
        source->Stop();
    source->clip(clip);
    source->loop(request.isLoop());
    source->volume(request.hasVolume() ? request.volume().value : 1.0f);
    source->Play();
}

RequestPlaySideTrackMusicListenerSystem::RequestPlaySideTrackMusicListenerSystem(
    AudioContext& audioContext, const AudioConfig& audioConfig)
    : ecs::ReactiveSystem<AudioEntity>(
          audioContext.CreateCollector(AudioMatcher::RequestPlaySideTrackMusic())),
      _listenerEntity(audioContext.GetGroup(AudioMatcher::AudioListener()).GetSingleEntity()),
      _mainTrackEntity(audioContext.GetGroup(AudioMatcher::MainTrackMusic()).GetSingleEntity()),
      _sideTrackChannels(audioContext.GetGroup(
          AudioMatcher::AllOf({AudioMatcher::MusicChannel(), AudioMatcher::SideTrackMusic()}))),
      _config(audioConfig) {}

// Gives each request the next side channel in turn, cutting off whatever that channel still plays,
// and lowers or raises the main track through a fade request.
void RequestPlaySideTrackMusicListenerSystem::Execute(const std::vector<AudioEntity*>& entities) {
    if (_listenerEntity == nullptr)
        return;
    // The highest channel number: four music channels less the main track gives 3.
    constexpr int kSideTracks = AudioConfig::MusicChannelsCount - 1;
    // Fetched once for all requests, as playing a track does not change which channels are in the
    // group.
    _sideTrackChannels.GetEntities(_channels);
    for (AudioEntity* request : entities) {
        const int n = _listenerEntity->sideMusicChannelIndex().value;
        // The number counts from 1 and the vector from 0. This keeps n - 1 inside the vector even
        // if the group holds fewer channels than the constant says.
        if (n < 1 || n > static_cast<int>(_channels.size()))
            continue;
        AudioEntity& channel = *_channels[static_cast<std::size_t>(n - 1)];
        engine::AudioSource* source = channel.musicChannel().value.get();
        if (source == nullptr)
            continue;
        if (source->isPlaying())
            source->Stop();

        const std::shared_ptr<engine::AudioClip> clip =
            request->requestPlaySideTrackMusic().value.lock();
        // Leaves before the channel number moves on, so the next request is given the same
        // channel.
        if (!clip)
            continue;
        source->clip(clip);
        source->loop(false);
        source->volume(request->hasVolume() ? request->volume().value : 1.0f);
        source->Play();
        // Starts the countdown that SideTrackClipLengthSystem runs. Replace is needed because a
        // track that was cut off may have left its remaining time on the channel.
        channel.ReplaceClipLength(source->clip()->length());
        // Moves on in a ring: 1 gives 2, 2 gives 3, and for 3 the sum 4 is above the limit and
        // gives 1. A fourth track therefore takes over the channel of the first.
        _listenerEntity->ReplaceSideMusicChannelIndex(n + 1 > kSideTracks ? 1 : n + 1);
        if (_mainTrackEntity != nullptr) {
            // Several side tracks started in one pass overwrite the same request, so the main
            // track gets a single fade.
            _mainTrackEntity->ReplaceRequestFadeVolume(_config.fadeInTime, _config.fadeInVolume);
        }
    }
}

MusicGroupSystems::MusicGroupSystems(AudioContext& audioContext, StateContext& stateContext,
                                     const AudioConfig& audioConfig) {
    // The state listeners stand before the players, so a request made in a pass can be answered in
    // that pass.
    Add(std::make_unique<PlayMainTrackOnMainMenuListenerSystem>(audioContext, stateContext,
                                                                audioConfig));
    Add(std::make_unique<PlayMusicWinListenerSystem>(audioContext, stateContext, audioConfig));
    Add(std::make_unique<PlayMusicFailListenerSystem>(audioContext, stateContext, audioConfig));
    // Counts down before the side track player runs, so a new track does not lose the current
    // frame from its length. If one track ends in the pass in which another starts, the player's
    // fade request replaces the one made here, and the main track follows the new side track.
    Add(std::make_unique<SideTrackClipLengthSystem>(audioContext, audioConfig));
    Add(std::make_unique<RequestPlayMainTrackMusicListenerSystem>(audioContext));
    Add(std::make_unique<RequestPlaySideTrackMusicListenerSystem>(audioContext, audioConfig));
}

}  // namespace Core::Audio::Music
