/*
 * Serves play and stop requests for ambient sound on the audio sources of the ambient channel
 * entities. Both listeners look at the same channel group, and the filters in the header have
 * already dropped requests without a clip. Requests are only read here, not destroyed.
 */
#include "Core/Audio/Ambient/AmbientGroupSystems.h"

#include <memory>

#include "engine/AudioSource.h"

namespace Core::Audio::Ambient {

RequestPlayAmbientListenerSystem::RequestPlayAmbientListenerSystem(AudioContext& audioContext)
    : ecs::ReactiveSystem<AudioEntity>(
          audioContext.CreateCollector(AudioMatcher::RequestPlayAmbient())),
      _ambientChannels(audioContext.GetGroup(AudioMatcher::AmbientChannel())) {}

void RequestPlayAmbientListenerSystem::Execute(const std::vector<AudioEntity*>& entities) {
    if (_ambientChannels.count() == 0)
        return;
    // front() relies on Execute being called with at least one request.
    AudioEntity& request = *entities.front();
    AudioEntity& channel = **_ambientChannels.begin();
    engine::AudioSource* source = channel.ambientChannel().value.get();
    if (source == nullptr)
        return;
    if (source->isPlaying())
        source->Stop();
    source->clip(request.requestPlayAmbient().value.lock());
    source->loop(request.isLoop());
    // The source keeps its settings from clip to clip, so a missing volume or pitch is set back to
    // 1 and not left at the previous request's value.
    source->volume(request.hasVolume() ? request.volume().value : 1.0f);
    source->pitch(request.hasPitch() ? request.pitch().value : 1.0f);
    source->Play();
}

RequestStopPlayAmbientListenerSystem::RequestStopPlayAmbientListenerSystem(
    AudioContext& audioContext)
    : ecs::ReactiveSystem<AudioEntity>(
          audioContext.CreateCollector(AudioMatcher::RequestStopPlayAmbient())),
      _ambientChannels(audioContext.GetGroup(AudioMatcher::AmbientChannel())) {}

void RequestStopPlayAmbientListenerSystem::Execute(const std::vector<AudioEntity*>& entities) {
    for (AudioEntity* request : entities) {
        const engine::AudioClip* clip = request->requestStopPlayAmbient().value.get();
        for (AudioEntity* channel : _ambientChannels) {
            engine::AudioSource* source = channel->ambientChannel().value.get();
            // Compared by clip identity, so a stop meant for an earlier clip leaves its successor
            // playing.
            if (source != nullptr && source->clip().get() == clip)
                source->Stop();
        }
    }
}

AmbientGroupSystems::AmbientGroupSystems(AudioContext& audioContext) {
    // Play is added before stop: when one pass holds both for the same clip, it ends up stopped.
    Add(std::make_unique<RequestPlayAmbientListenerSystem>(audioContext));
    Add(std::make_unique<RequestStopPlayAmbientListenerSystem>(audioContext));
}

}  // namespace Core::Audio::Ambient
