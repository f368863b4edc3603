/*
 * Runs volume fades in two stages: a request becomes a fixed step and a target, and the running
 * fade then adds that step to the entity's Volume until it reaches or passes the target.
 */
#include "Core/Audio/FadeVolumeSystem.h"

#include "engine/AudioSource.h"
#include "engine/Time.h"

namespace Core::Audio {

FadeVolumeSystem::FadeVolumeSystem(AudioContext& audioContext)
    : _entities(audioContext.GetGroup(AudioMatcher::FadeVolume())) {}

void FadeVolumeSystem::Execute() {
    // A snapshot: a fade that ends leaves the group during the walk.
    _entities.GetEntities(_buffer);
    for (AudioEntity* e : _buffer) {
        const float step = e->fadeVolume().step;
        const float target = e->fadeVolume().value;
        float v = e->volume().value + step;
        const float sign = step >= 0 ? 1.0f : -1.0f;
        // The sign lets one test serve both directions. From 1 to 0.25 by -0.5, the first pass
        // gives 0.5 and -0.25, so it goes on; the second gives 0 and 0.25, so it ends and v
        // becomes 0.25.
        if ((v - target) * sign >= 0) {
            e->RemoveFadeVolume();
            v = target;
        }
        if (e->hasMusicChannel()) {
            if (engine::AudioSource* source = e->musicChannel().value.get())
                source->volume(v);
        }
        e->ReplaceVolume(v);
    }
}

RequestFadeVolumeSystem::RequestFadeVolumeSystem(AudioContext& audioContext)
    : ecs::ReactiveSystem<AudioEntity>(
          audioContext.CreateCollector(AudioMatcher::RequestFadeVolume())) {}

void RequestFadeVolumeSystem::Execute(const std::vector<AudioEntity*>& entities) {
    for (AudioEntity* e : entities) {
        const float fadeTime = e->requestFadeVolume().fadeTime;
        const float target = e->requestFadeVolume().value;
        float step = target - e->volume().value;
        // A zero time skips the division and leaves the whole distance as one step. Otherwise a
        // distance of -0.5 over 1 s at a 0.02 s frame gives -0.01.
        if (fadeTime != 0)
            step = step * engine::Time::deltaTime() / fadeTime;
        e->ReplaceFadeVolume(step, target);
        e->RemoveRequestFadeVolume();
    }
}

}  // namespace Core::Audio
