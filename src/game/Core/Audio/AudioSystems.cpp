/*
 * Builds the audio subsystem: first the scene objects, sources and channel entities, then the
 * systems that work on them, in running order. The channels are made in a constructor because the
 * music systems fetch the listener and main track entities in theirs. Within a pass, fades and
 * delayed requests are dealt with before the music, sound and ambient players.
 */
#include "Core/Audio/AudioSystems.h"

#include <memory>

#include "Core/Audio/Ambient/AmbientGroupSystems.h"
#include "Core/Audio/AudioConfig.h"
#include "Core/Audio/DelayCounterRequestPlaySoundSystem.h"
#include "Core/Audio/FadeVolumeSystem.h"
#include "Core/Audio/Music/MusicGroupSystems.h"
#include "Core/Audio/Sound/SoundsGroupSystems.h"
#include "Core/Configs/ConfigsCatalogsManager.h"
#include "Generated/Contexts.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"

namespace Core::Audio {

namespace {

// The object owns the new source and the caller gets a reference. With playOnAwake off, the source
// stays silent until a request plays it.
engine::AudioSource& AddSource(engine::GameObject& object, bool loop) {
    auto& source = object.AddComponent<engine::AudioSource>();
    source.playOnAwake(false);
    source.loop(loop);
    return source;
}

}  // namespace

InitializeSystem::InitializeSystem(AudioContext& audioContext) {
    engine::Scene& scene = engine::Engine::current().scene();
    engine::GameObject& channels = scene.CreateGameObject(AudioConfig::AudioListenerObjectName);
    channels.AddComponent<engine::AudioListener>();

    AudioEntity* listener = audioContext.CreateEntity();
    listener->AddAudioListener(engine::RefTo(channels));
    listener->AddSoundChannelIndex(0);
    // Counts from 1, because the side track player subtracts 1 to find the channel: 1 picks the
    // first of the three side channels.
    listener->AddSideMusicChannelIndex(1);

    engine::GameObject& sounds =
        scene.CreateGameObject(AudioConfig::SoundChannelsObjectName, &channels.transform());
    for (int i = 0; i < AudioConfig::SoundChannelsCount; ++i) {
        AudioEntity* channel = audioContext.CreateEntity();
        // The sources all sit on one scene object, and each entity holds only a reference to its
        // own, so the entity does not keep the source alive.
        channel->AddSoundChannel(engine::RefTo(AddSource(sounds, false)));
        channel->AddVolume(1);
        channel->AddPitch(1);
    }

    engine::GameObject& music =
        scene.CreateGameObject(AudioConfig::MusicChannelsObjectName, &channels.transform());
    for (int i = 0; i < AudioConfig::MusicChannelsCount; ++i) {
        AudioEntity* channel = audioContext.CreateEntity();
        channel->AddMusicChannel(engine::RefTo(AddSource(music, false)));
        channel->AddVolume(1);
        channel->AddPitch(1);
        // Exactly one channel may be the main track, since the music systems fetch it as a single
        // entity. With four channels, 0 is the main track and 1 to 3 are side tracks.
        if (i == 0) {
            channel->isMainTrackMusic(true);
        } else {
            channel->isSideTrackMusic(true);
        }
    }

    engine::GameObject& ambient =
        scene.CreateGameObject(AudioConfig::AmbientChannelObjectName, &channels.transform());
    for (int i = 0; i < AudioConfig::AmbientChannelsCount; ++i) {
        AudioEntity* channel = audioContext.CreateEntity();
        channel->AddAmbientChannel(engine::RefTo(AddSource(ambient, true)));
        channel->AddVolume(1);
        channel->AddPitch(1);
    }
}

AudioSystems::AudioSystems(Contexts& contexts) {
    // Fetched first: without it no channel is made and the root group is not built.
    AudioConfig& audioConfig = Configs::ConfigsCatalogsManager::GetConfig<AudioConfig>();

    Add(std::make_unique<InitializeSystem>(contexts.audio()));
    // Placed before RequestFadeVolumeSystem, so a new fade takes its first step in the pass after
    // its request was handled.
    Add(std::make_unique<FadeVolumeSystem>(contexts.audio()));
    Add(std::make_unique<RequestFadeVolumeSystem>(contexts.audio()));
    // Placed before the sound group, so a request whose delay has just ended can be played in the
    // same pass.
    Add(std::make_unique<DelayCounterRequestPlaySoundSystem>(contexts.audio()));
    Add(std::make_unique<Music::MusicGroupSystems>(contexts.audio(), contexts.state(),
                                                   audioConfig));
    Add(std::make_unique<Sound::SoundsGroupSystems>(contexts.audio(), contexts.input(),
                                                    audioConfig));
    Add(std::make_unique<Ambient::AmbientGroupSystems>(contexts.audio()));
    Add(std::make_unique<AudioCleanupSystems>(contexts));
}

}  // namespace Core::Audio
