#pragma once

// The audio group over content a test writes: clips of exact lengths, an AudioConfig with the
// fade settings a test asks for, and a driver that runs one pass per engine frame with room
// for requests made before and after the audio group.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Core/Audio/AudioConfig.h"
#include "Core/Audio/AudioSystems.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Generated/Contexts.h"
#include "ecs/Systems.h"
#include "engine/AudioOutput.h"
#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/Resources.h"
#include "game/Core/CoreTestSupport.h"

namespace audiotest {

// Silence of the given number of 1 kHz 8-bit mono samples: lengths in whole milliseconds.
inline std::string Wave(std::uint32_t samples) {
    const auto u32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                           static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
    };
    const std::string fmt = std::string("\x01\x00\x01\x00", 4) + u32(1000) + u32(1000) +
                            std::string("\x01\x00\x08\x00", 4);
    std::string data(samples, '\x80');
    if (samples % 2 == 1)
        data += '\0';
    return "RIFF" + u32(static_cast<std::uint32_t>(4 + 8 + fmt.size() + 8 + data.size())) + "WAVE" +
           "fmt " + u32(static_cast<std::uint32_t>(fmt.size())) + fmt + "data" + u32(samples) +
           data;
}

struct Settings {
    float fadeInTime = 0.5f;
    float fadeInVolume = 0.25f;
    float fadeOutTime = 0.25f;
    float fadeOutVolume = 1.0f;
    // Asset paths of the clips, or "null".
    std::string winMusic = R"({"asset": "Audio/Win"})";
    std::string mainThemeMusic = R"({"asset": "Audio/Theme"})";
};

// Runs the group's pass in its Update, so a pass sees the frame's time and delta.
class Driver final : public engine::Behaviour {
public:
    ecs::Systems* systems = nullptr;

protected:
    void Update() override {
        systems->Execute();
        systems->Cleanup();
    }
};

// Calls a test's hook in its execute step.
class Hook final : public ecs::IExecuteSystem {
public:
    explicit Hook(std::function<void()>& hook) : hook_(hook) {}
    void Execute() override {
        if (hook_)
            std::exchange(hook_, {})();
    }

private:
    std::function<void()>& hook_;
};

class Rig {
public:
    explicit Rig(const Settings& settings = {}) {
        // Lengths in ms: the theme loops, the side tracks run out.
        world_.WriteAsset("Audio/Theme.wav", Wave(4000));
        world_.WriteAsset("Audio/Win.wav", Wave(1000));
        world_.WriteAsset("Audio/Fail.wav", Wave(2000));
        world_.WriteAsset("Audio/Click.wav", Wave(100));
        world_.WriteAsset("Audio/Boom.wav", Wave(500));
        for (const char* name : {"Theme", "Win", "Fail", "Click", "Boom"}) {
            world_.WriteAsset(std::string("Audio/") + name + ".json",
                              std::string(R"({"type": "AudioClip", "fields": {"file": "Audio/)") +
                                  name + R"(.wav"}})");
        }
        std::string fields = R"("buttonSound": {"clip": {"asset": "Audio/Click"}, "volume": 0.5},
                                "failMusic": {"asset": "Audio/Fail"})";
        const auto add = [&fields](const char* name, const std::string& value) {
            fields += std::string(", \"") + name + "\": " + value;
        };
        add("mainThemeMusic", settings.mainThemeMusic);
        add("winMusic", settings.winMusic);
        add("fadeInTime", std::to_string(settings.fadeInTime));
        add("fadeInVolume", std::to_string(settings.fadeInVolume));
        add("fadeOutTime", std::to_string(settings.fadeOutTime));
        add("fadeOutVolume", std::to_string(settings.fadeOutVolume));
        world_.WriteAsset("Configs/AudioConfig.json",
                          R"({"type": "Core.Audio.AudioConfig", "fields": {)" + fields + "}}");
        world_.WriteAsset("Configs/Catalog.json", R"({"type": "GameConfigsCatalog", "fields": {
              "audioConfig": {"asset": "Configs/AudioConfig"}}})");
        Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
    }

    // Builds the group (the channels with it) and the driver; what a test needs first may
    // come before.
    void Build() {
        output_ = engine::AudioOutput::current();
        systems_.Add(std::make_unique<Hook>(early));
        systems_.Add(std::make_unique<Core::Audio::AudioSystems>(contexts()));
        systems_.Add(std::make_unique<Hook>(late));
        systems_.Add(std::make_unique<InputCleanupSystems>(contexts()));
        systems_.Add(std::make_unique<StateCleanupSystems>(contexts()));
        systems_.Initialize();
        app_ = contexts().state().CreateEntity();
        auto& driver = engine().scene().CreateGameObject("Driver").AddComponent<Driver>();
        driver.systems = &systems_;
    }

    engine::Engine& engine() { return world_.engine(); }
    Contexts& contexts() { return world_.contexts(); }
    AudioContext& audio() { return contexts().audio(); }
    StateEntity& app() { return *app_; }
    Core::Audio::AudioConfig& config() {
        return Core::Configs::ConfigsCatalogsManager::GetConfig<Core::Audio::AudioConfig>();
    }
    static std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
        return engine::Resources::Load<engine::AudioClip>("Audio/" + name);
    }
    const std::vector<engine::PlayedSound>& played() const { return output_->played(); }

    void Pass() { engine().RunFrame(); }
    void Passes(int count) { engine().RunFrames(count); }

    AudioEntity& listener() {
        return *audio().GetGroup(AudioMatcher::AudioListener()).GetSingleEntity();
    }
    AudioEntity& mainTrack() {
        return *audio().GetGroup(AudioMatcher::MainTrackMusic()).GetSingleEntity();
    }
    std::vector<AudioEntity*> soundChannels() {
        return audio().GetGroup(AudioMatcher::SoundChannel()).GetEntities();
    }
    // 1-based, as the side-track index counts them.
    AudioEntity& sideTrack(int n) {
        return *audio()
                    .GetGroup(AudioMatcher::AllOf(
                        {AudioMatcher::MusicChannel(), AudioMatcher::SideTrackMusic()}))
                    .GetEntities()
                    .at(static_cast<std::size_t>(n - 1));
    }
    static engine::AudioSource& Sound(AudioEntity& channel) {
        return *channel.soundChannel().value;
    }
    static engine::AudioSource& Music(AudioEntity& channel) {
        return *channel.musicChannel().value;
    }
    engine::AudioSource& ambient() {
        return *audio()
                    .GetGroup(AudioMatcher::AmbientChannel())
                    .GetSingleEntity()
                    ->ambientChannel()
                    .value;
    }
    // Request entities: everything beyond the 22 channel-side entities.
    int requests() { return audio().count() - 22; }

    // Run in the next pass before / after the audio group's execute step.
    std::function<void()> early;
    std::function<void()> late;

private:
    coretest::World world_{coretest::World::Assets::Own};
    std::shared_ptr<engine::AudioOutput> output_;
    ecs::Systems systems_;
    StateEntity* app_ = nullptr;
};

}  // namespace audiotest
