#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ScriptableObject.h"

namespace engine {

class TypeRegistry;

// The sample format and size of a clip as its RIFF WAVE header gives them.
struct AudioClipFormat {
    int frequency = 0;  // samples per second and channel
    int channels = 0;
    int bitsPerSample = 0;
    int blockAlign = 0;  // bytes of one sample of every channel
    std::uint64_t dataBytes = 0;
};

// Reads the header of a RIFF WAVE file held in `bytes`. Throws AssetError "<file>: <problem>"
// for anything that is not a usable PCM or float WAVE file.
AudioClipFormat ParseWaveHeader(std::string_view bytes, const std::string& file);

// The WAVE file behind a clip asset: its path under the resource root and its header.
struct AudioClipFile {
    std::string path;
    AudioClipFormat format;
};

// Reads the header of `path` (relative to `root`, which it may not leave). Throws AssetError
// naming the file.
AudioClipFile ReadAudioClipFile(const std::filesystem::path& root, const std::string& path);

void RegisterAudioTypes(TypeRegistry& types);

// A sound asset. Its asset file is a small JSON object naming the WAVE file that holds the
// samples, under the resource root:
//
//   { "type": "AudioClip", "fields": { "file": "Audio/Click.wav" } }
//
// The header is read while the asset loads, so a broken sound file fails the load. The
// headless engine keeps only the format: playback is a matter of time, not of samples.
class AudioClip : public ScriptableObject {
public:
    // A clip made in code, without a file; sizes below 1 are taken as 0 samples, 1 channel
    // and 1 Hz.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // A clip read straight from a WAVE file (no asset file). Throws AssetError naming it.
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& file, std::string name);

    // Seconds at normal pitch.
    float length() const { return static_cast<float>(lengthAsDouble()); }
    double lengthAsDouble() const;
    // Per channel.
    std::int64_t samples() const;
    int channels() const { return file_.format.channels; }
    int frequency() const { return file_.format.frequency; }
    // The WAVE file relative to the resource root; empty for clips made in code.
    const std::string& file() const { return file_.path; }

private:
    friend void RegisterAudioTypes(TypeRegistry& types);

    AudioClipFile file_;
};

}  // namespace engine
