#include "app/desktop/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/AudioClip.h"
#include "engine/EngineError.h"

namespace app::desktop {

namespace {

// Longer than a wave of any tone worth hearing; the release falls by e each tenth second.
constexpr double kHoldSeconds = 0.05;
constexpr double kReleaseSeconds = 0.1;

std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

// Where the data chunk's samples start; the header has been checked by ParseWaveHeader.
std::size_t DataOffset(std::string_view bytes) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = ReadU32(bytes, at + 4);
        if (bytes.substr(at, 4) == "data")
            return at + 8;
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    return bytes.size();
}

std::uint16_t FormatTag(std::string_view bytes) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = ReadU32(bytes, at + 4);
        if (bytes.substr(at, 4) == "fmt ") {
            const std::uint16_t tag =
                static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at + 8]) |
                                           static_cast<unsigned char>(bytes[at + 9]) << 8);
            // Extensible files carry the real format in the first two bytes of the sub-format.
            if (tag == 0xFFFE && size >= 26)
                return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at + 32]) |
                                                  static_cast<unsigned char>(bytes[at + 33]) << 8);
            return tag;
        }
        at += 8 + static_cast<std::size_t>(size) + (size & 1u);
    }
    return 0;
}

float Sample(const char* at, int bits, bool isFloat) {
    const auto* u = reinterpret_cast<const unsigned char*>(at);
    if (isFloat) {
        if (bits == 32) {
            float value;
            std::memcpy(&value, at, sizeof value);
            return value;
        }
        double value;
        std::memcpy(&value, at, sizeof value);
        return static_cast<float>(value);
    }
    switch (bits) {
        case 8:
            return (static_cast<float>(u[0]) - 128.0f) / 128.0f;  // unsigned
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(u[0] | u[1] << 8)) / 32768.0f;
        case 24: {
            std::int32_t value = u[0] | u[1] << 8 | u[2] << 16;
            if (value & 0x800000)
                value -= 0x1000000;
            return static_cast<float>(value) / 8388608.0f;
        }
        default: {
            const std::int32_t value = static_cast<std::int32_t>(
                u[0] | u[1] << 8 | u[2] << 16 | static_cast<std::uint32_t>(u[3]) << 24);
            return static_cast<float>(static_cast<double>(value) / 2147483648.0);
        }
    }
}

// The voice's sample of one channel at a fractional frame, linearly interpolated; the frame
// after the last is the first again when looping, else silence.
float At(const ClipSamples& clip, double position, int channel, bool loop) {
    const std::size_t frames = clip.frames();
    const auto first = static_cast<std::size_t>(position);
    const float t = static_cast<float>(position - static_cast<double>(first));
    const auto read = [&](std::size_t frame) -> float {
        if (frame >= frames) {
            if (!loop)
                return 0.0f;
            frame %= frames;
        }
        return clip.samples[frame * static_cast<std::size_t>(clip.channels) +
                            static_cast<std::size_t>(channel)];
    };
    const float a = read(first);
    return t == 0.0f ? a : a + (read(first + 1) - a) * t;
}

}  // namespace

ClipSamples DecodeWave(std::string_view bytes, const std::string& file) {
    const engine::AudioClipFormat format = engine::ParseWaveHeader(bytes, file);
    const std::uint16_t tag = FormatTag(bytes);
    const bool isFloat = tag == 3;
    if (isFloat ? format.bitsPerSample != 32 && format.bitsPerSample != 64
                : format.bitsPerSample > 32) {
        throw engine::AssetError(file + ": " + std::to_string(format.bitsPerSample) +
                                 " bit samples are not supported");
    }
    const std::size_t offset = DataOffset(bytes);
    const std::size_t frames =
        static_cast<std::size_t>(format.dataBytes) / static_cast<std::size_t>(format.blockAlign);
    const std::size_t bytesPerSample = static_cast<std::size_t>(format.bitsPerSample / 8);
    ClipSamples clip;
    clip.channels = format.channels;
    clip.frequency = format.frequency;
    clip.samples.reserve(frames * static_cast<std::size_t>(format.channels));
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const std::size_t base = offset + frame * static_cast<std::size_t>(format.blockAlign);
        for (int channel = 0; channel < format.channels; ++channel) {
            const std::size_t at = base + static_cast<std::size_t>(channel) * bytesPerSample;
            clip.samples.push_back(Sample(bytes.data() + at, format.bitsPerSample, isFloat));
        }
    }
    return clip;
}

AudioMixer::AudioMixer(int outputRate)
    : outputRate_(outputRate > 0 ? outputRate : 1),
      holdFrames_(static_cast<int>(kHoldSeconds * outputRate_)),
      release_(static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * outputRate_)))) {}

void AudioMixer::Play(int source, std::shared_ptr<const ClipSamples> clip, float volume,
                      float pitch, bool loop) {
    Stop(source);
    if (!clip || clip->frames() == 0)
        return;
    voices_.push_back(Voice{source, std::move(clip), volume, pitch, loop, 0.0});
}

void AudioMixer::Stop(int source) {
    std::erase_if(voices_, [source](const Voice& voice) { return voice.source == source; });
}

void AudioMixer::SetVolumeAndPitch(int source, float volume, float pitch) {
    for (Voice& voice : voices_) {
        if (voice.source == source) {
            voice.volume = volume;
            voice.pitch = pitch;
        }
    }
}

bool AudioMixer::IsPlaying(int source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [source](const Voice& voice) { return voice.source == source; });
}

std::vector<int> AudioMixer::playingSources() const {
    std::vector<int> sources;
    for (const Voice& voice : voices_)
        sources.push_back(voice.source);
    return sources;
}

void AudioMixer::Mix(float* out, int frames) {
    std::fill(out, out + 2 * std::max(frames, 0), 0.0f);
    for (Voice& voice : voices_) {
        const ClipSamples& clip = *voice.clip;
        const double length = static_cast<double>(clip.frames());
        // A negative pitch plays forward as fast, as the engine's clock counts it.
        const double step = std::fabs(static_cast<double>(voice.pitch)) * clip.frequency /
                            static_cast<double>(outputRate_);
        const float gain = std::max(voice.volume, 0.0f);
        // A pitch of 0 holds the clip where it is: nothing to hear.
        if (step == 0.0)
            continue;
        const int right = clip.channels > 1 ? 1 : 0;
        for (int i = 0; i < frames; ++i) {
            if (voice.position >= length) {
                if (!voice.loop)
                    break;
                voice.position = std::fmod(voice.position, length);
            }
            out[2 * i] += At(clip, voice.position, 0, voice.loop) * gain;
            out[2 * i + 1] += At(clip, voice.position, right, voice.loop) * gain;
            voice.position += step;
        }
    }
    std::erase_if(voices_, [](const Voice& voice) {
        return !voice.loop && voice.position >= static_cast<double>(voice.clip->frames());
    });
    Limit(out, std::max(frames, 0));
}

// The gain follows the loudest recent sample: it drops at once to what a louder one needs,
// so nothing ever clips; it holds while the peaks keep coming, so a steady loud mix keeps its
// shape instead of being squared off or pumped within a wave; and it comes back to 1 soon
// after the peaks stop.
void AudioMixer::Limit(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float& left = out[2 * i];
        float& right = out[2 * i + 1];
        // A broken float clip must not stick the level at NaN for good.
        if (!std::isfinite(left))
            left = 0.0f;
        if (!std::isfinite(right))
            right = 0.0f;
        const float peak = std::max(std::fabs(left), std::fabs(right));
        if (peak >= level_) {
            level_ = peak;
            hold_ = holdFrames_;
        } else if (hold_ > 0) {
            --hold_;
        } else {
            level_ = std::max(peak, level_ * release_);
        }
        if (level_ > 1.0f) {
            const float gain = 1.0f / level_;
            left = std::clamp(left * gain, -1.0f, 1.0f);  // the clamp only catches rounding
            right = std::clamp(right * gain, -1.0f, 1.0f);
        }
    }
}

}  // namespace app::desktop
