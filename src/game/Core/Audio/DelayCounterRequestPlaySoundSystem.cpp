#include "Core/Audio/DelayCounterRequestPlaySoundSystem.h"

#include "engine/Time.h"

namespace Core::Audio {

DelayCounterRequestPlaySoundSystem::DelayCounterRequestPlaySoundSystem(AudioContext& audioContext)
    : _delayPlayGroup(audioContext.GetGroup(
          AudioMatcher::AllOf({AudioMatcher::RequestPlaySound(), AudioMatcher::DelayPlay()}))) {}

void DelayCounterRequestPlaySoundSystem::Execute() {
    // A snapshot: removing DelayPlay takes the request out of the group.
    _delayPlayGroup.GetEntities(_buffer);
    const float now = engine::Time::time();
    for (AudioEntity* e : _buffer) {
        if (now < e->delayPlay().value)
            continue;
        e->RemoveDelayPlay();
        // The replace hands the request back to the sound player's collector.
        const engine::Ref<engine::AudioClip> clip = e->requestPlaySound().value;
        e->ReplaceRequestPlaySound(clip);
    }
}

}  // namespace Core::Audio
