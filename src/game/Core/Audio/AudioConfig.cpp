#include "Core/Audio/AudioConfig.h"

#include <algorithm>

#include "Generated/Contexts.h"
#include "engine/Time.h"

namespace Core::Audio {

void AudioConfig::CreateSound(const SoundClip& soundClip, float delayPlay) {
    AudioEntity* request = Contexts::sharedInstance()->audio().CreateEntity();
    // RequestPlaySound goes first so the sound player's collector has the request at once;
    // its filter passes over it while it is delayed.
    request->AddRequestPlaySound(soundClip.clip);
    request->AddVolume(soundClip.volume);
    request->AddPitch(soundClip.pitch);
    request->isLoop(soundClip.loop);
    if (delayPlay > 0)
        request->AddDelayPlay(engine::Time::time() + delayPlay);
}

void AudioConfig::ButtonSound(float delay) const {
    CreateSound(buttonSound, std::max(0.0f, delay));
}

}  // namespace Core::Audio
