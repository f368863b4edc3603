#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/AudioMixer.h"
#include "engine/AudioOutput.h"

namespace engine {
class AudioOutput;
class Scene;
}  // namespace engine

namespace app::desktop {

// Plays what the engine's audio output records through the sound device: each recorded start
// becomes a voice of the mixer, and a voice ends when its source no longer plays. Without a
// device it stays silent and the game goes on.
class DesktopAudio {
public:
    DesktopAudio() = default;
    ~DesktopAudio();
    DesktopAudio(const DesktopAudio&) = delete;
    DesktopAudio& operator=(const DesktopAudio&) = delete;

    // False (with the reason in `error`) when no device could be opened.
    bool Open(std::string& error);
    bool isOpen() const { return device_ != 0; }

    // After each engine frame: starts the sounds recorded since the last call and stops the
    // voices whose sources stopped, were disabled or destroyed.
    void Update(engine::Scene& scene, const std::filesystem::path& resourceRoot);

private:
    static void Callback(void* self, unsigned char* stream, int length);
    std::shared_ptr<const ClipSamples> Load(const std::filesystem::path& resourceRoot,
                                            const std::string& file);

    std::uint32_t device_ = 0;
    std::unique_ptr<AudioMixer> mixer_;
    std::shared_ptr<engine::AudioOutput> output_;
    std::vector<engine::PlayedSound> heard_;  // the starts drained this frame
    // Decoded clips by file; a file that failed to decode maps to nullptr (logged once).
    std::map<std::string, std::shared_ptr<const ClipSamples>> clips_;
};

}  // namespace app::desktop
