#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace app::desktop {

// A clip's samples as floats in [-1, 1], interleaved by channel.
struct ClipSamples {
    int channels = 1;
    int frequency = 1;
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
};

// Decodes a PCM (8, 16, 24, 32 bit) or float (32, 64 bit) WAVE file. Throws
// engine::AssetError naming the file for anything else, as the engine's clip loader does.
ClipSamples DecodeWave(std::string_view bytes, const std::string& file);

// Mixes the playing sounds into interleaved stereo floats. One voice per source, as a source
// plays one clip at a time: playing again on a source restarts it. Not thread-safe: the audio
// backend locks around it.
class AudioMixer {
public:
    explicit AudioMixer(int outputRate);

    int outputRate() const { return outputRate_; }

    void Play(int source, std::shared_ptr<const ClipSamples> clip, float volume, float pitch,
              bool loop);
    void Stop(int source);
    void StopAll() { voices_.clear(); }
    // Follows a playing source's settings; nothing for a source without a voice.
    void SetVolumeAndPitch(int source, float volume, float pitch);
    bool IsPlaying(int source) const;
    std::vector<int> playingSources() const;

    // Writes `frames` stereo frames (2 × frames floats) within [-1, 1]. A sum that would go
    // past that is turned down by a limiter (both sides alike) rather than clipped; a mix
    // within range passes untouched. Non-looped voices that run out are dropped.
    void Mix(float* out, int frames);

    // The limiter's gain after the last frame mixed: 1 unless a loud sum turned it down.
    float limiterGain() const { return level_ > 1.0f ? 1.0f / level_ : 1.0f; }

private:
    struct Voice {
        int source = 0;
        std::shared_ptr<const ClipSamples> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
        double position = 0.0;  // in clip frames
    };

    void Limit(float* out, int frames);

    int outputRate_;
    std::vector<Voice> voices_;
    // The loudest recent sample, held for holdFrames_, then falling by release_ a frame.
    float level_ = 0.0f;
    int hold_ = 0;
    int holdFrames_;
    float release_;
};

}  // namespace app::desktop
