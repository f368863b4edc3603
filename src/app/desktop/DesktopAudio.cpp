/*
 * Plays a scene's sounds through an SDL audio device, whose callback pulls mixed samples on a
 * thread of SDL's own. Open has to succeed before Update does any work. Each Update drains the
 * recorded starts, loads their clips and then, holding the device lock, hands them to the mixer
 * and brings its voices in line with their sources. Once playback runs, the mixer is shared by
 * both threads, so Update touches it only under that lock.
 */
#include "app/desktop/DesktopAudio.h"

#include <SDL.h>

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/AudioOutput.h"
#include "engine/AudioSource.h"
#include "engine/Debug.h"
#include "engine/EngineError.h"
#include "engine/Scene.h"

namespace app::desktop {

DesktopAudio::~DesktopAudio() {
    // SDL_CloseAudioDevice returns once the callback has ended, so mixer_, destroyed after this
    // body, is no longer in use by then.
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool DesktopAudio::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 48000;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &DesktopAudio::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // SDL converts the format and channels for us; only the rate is taken as the device has it.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // A device opens paused, so the mixer is in place before the first callback reads it. It takes
    // the obtained rate, which may be 44100 where 48000 was asked for.
    mixer_ = std::make_unique<AudioMixer>(obtained.freq);
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void DesktopAudio::Callback(void* self, unsigned char* stream, int length) {
    auto& audio = *static_cast<DesktopAudio*>(self);
    // SDL gives the length in bytes and a stereo float frame takes 8 of them, so 8192 bytes ask
    // for 1024 frames.
    audio.mixer_->Mix(reinterpret_cast<float*>(stream),
                      length / static_cast<int>(2 * sizeof(float)));
}

std::shared_ptr<const ClipSamples> DesktopAudio::Load(const std::filesystem::path& resourceRoot,
                                                      const std::string& file) {
    if (file.empty())
        return nullptr;  // made in code: no samples to play
    if (auto it = clips_.find(file); it != clips_.end())
        return it->second;
    std::shared_ptr<const ClipSamples> clip;
    try {
        std::ifstream in(resourceRoot / file, std::ios::binary);
        if (!in)
            throw engine::AssetError(file + ": cannot open file");
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        clip = std::make_shared<const ClipSamples>(DecodeWave(bytes, file));
    } catch (const engine::AssetError& e) {
        engine::Debug::LogWarning(std::string("desktop audio: ") + e.what());
    }
    clips_[file] = clip;
    return clip;
}

void DesktopAudio::Update(engine::Scene& scene, const std::filesystem::path& resourceRoot) {
    if (device_ == 0)
        return;
    if (!output_)
        output_ = engine::AudioOutput::Of(scene);
    // Starts and voices name their source by instance ID, so one destroyed in the meantime is just
    // not found here. The raw pointers serve this call only.
    std::map<int, engine::AudioSource*> sources;
    for (engine::AudioSource* source : scene.FindObjectsOfType<engine::AudioSource>())
        sources[source->GetInstanceID()] = source;

    output_->Drain(heard_);
    // Clips are read before the lock, so the device never waits on the disk.
    struct Start {
        engine::PlayedSound sound;
        std::shared_ptr<const ClipSamples> clip;
    };
    std::vector<Start> starts;
    for (const engine::PlayedSound& sound : heard_) {
        const auto it = sources.find(sound.source);
        if (it == sources.end() || !it->second->clip() || !it->second->isPlaying())
            continue;  // stopped again within the frame
        starts.push_back({sound, Load(resourceRoot, it->second->clip()->file())});
    }
    SDL_LockAudioDevice(device_);
    for (Start& start : starts) {
        mixer_->Play(start.sound.source, std::move(start.clip), start.sound.volume,
                     start.sound.pitch, start.sound.loop);
    }
    // Runs after the new starts, so a fresh voice already takes its source's present volume and
    // pitch.
    for (int source : mixer_->playingSources()) {
        const auto it = sources.find(source);
        if (it == sources.end() || !it->second->isPlaying())
            mixer_->Stop(source);
        else
            mixer_->SetVolumeAndPitch(source, it->second->volume(), it->second->pitch());
    }
    SDL_UnlockAudioDevice(device_);
}

}  // namespace app::desktop
