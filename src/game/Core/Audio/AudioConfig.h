#pragma once

#include <memory>

#include "Core/Configs/Config.h"
#include "engine/AudioClip.h"

namespace Core::Audio {

// The audio tuning asset (menu entry "Configs/Game/AudioConfig", file "AudioConfig"): the
// clips, the main track's dips under side tracks, and the channel set-up.
class AudioConfig final : public Configs::Config {
public:
    // One sound effect and how it is played.
    struct SoundClip {
        std::shared_ptr<engine::AudioClip> clip;
        float volume = 1;  // 0 to 1
        float pitch = 1;   // -3 to 3
        bool loop = false;
    };

    static constexpr const char* AudioListenerObjectName = "[AudioChannels]";
    static constexpr const char* SoundChannelsObjectName = "-sounds";
    static constexpr const char* MusicChannelsObjectName = "-music";
    static constexpr const char* AmbientChannelObjectName = "-ambient";
    static constexpr int SoundChannelsCount = 16;
    static constexpr int MusicChannelsCount = 4;
    static constexpr int AmbientChannelsCount = 1;

    // Asks the Audio context of the shared contexts for the sound; a positive delay holds it
    // back until that many seconds of frame time have passed. Callable from anywhere (views,
    // timed routines) since it needs no context.
    static void CreateSound(const SoundClip& soundClip, float delayPlay);
    // The click of the start, complete and restart buttons; a negative delay counts as 0.
    void ButtonSound(float delay) const;

    const std::shared_ptr<engine::AudioClip>& MainThemeMusic() const { return mainThemeMusic; }
    float FadeInTime() const { return fadeInTime; }
    float FadeInVolume() const { return fadeInVolume; }
    float FadeOutTime() const { return fadeOutTime; }
    float FadeOutVolume() const { return fadeOutVolume; }
    const std::shared_ptr<engine::AudioClip>& WinMusic() const { return winMusic; }
    const std::shared_ptr<engine::AudioClip>& FailMusic() const { return failMusic; }
    const SoundClip& MolotMusic() const { return molotMusic; }
    const SoundClip& PulemetMusic() const { return pulemetMusic; }
    const SoundClip& SawMusic() const { return sawMusic; }
    const SoundClip& ViluMusic() const { return viluMusic; }

    // Every value comes from the asset.
    SoundClip buttonSound;
    std::shared_ptr<engine::AudioClip> mainThemeMusic;
    float fadeInTime = 0;     // seconds, at least 0
    float fadeInVolume = 0;   // 0 to 1
    float fadeOutTime = 0;    // seconds, at least 0
    float fadeOutVolume = 0;  // 0 to 1
    std::shared_ptr<engine::AudioClip> winMusic;
    std::shared_ptr<engine::AudioClip> failMusic;
    SoundClip molotMusic;
    SoundClip pulemetMusic;
    SoundClip sawMusic;
    SoundClip viluMusic;
};

}  // namespace Core::Audio
