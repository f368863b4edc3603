// The audio group's construction: the channels and their entities, the config it needs, the
// sound requests of CreateSound, and the group at its place in the real root.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Core/Audio/AudioConfig.h"
#include "Core/Audio/AudioSystems.h"
#include "Core/GameCore.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "game/Core/Audio/AudioTestSupport.h"

namespace {

using audiotest::Rig;
using Core::Audio::AudioConfig;

// Checks the audio group in three settings: built by Rig over small test content, refused when no
// AudioConfig can be found, and standing in the root of the real game. Construction makes the
// listener and channel entities and ties the channels to audio sources in the scene. CreateSound
// and ButtonSound only add request entities to the audio context; sound starts when a later pass
// handles them. The record of played sounds shows what was started, and in which frame.
TEST(AudioChannelsTest, TheGroupMakesTwentyOneIdleChannelsUnderOneListener) {
    Rig rig;
    rig.Build();
    AudioContext& audio = rig.audio();
    // 1 listener + 16 sound + 4 music + 1 ambient = 22. Rig::requests() subtracts the same number,
    // so a change in the channel count has to be made there too.
    ASSERT_EQ(audio.count(), 22);
    const std::vector<AudioEntity*> entities = audio.GetEntities();

    // Creation order: the listener, 16 sound, 4 music (main first), 1 ambient.
    AudioEntity& listener = *entities[0];
    ASSERT_TRUE(listener.hasAudioListener());
    EXPECT_EQ(listener.soundChannelIndex().value, 0);
    // The side music index counts from 1, as Rig::sideTrack does, while the sound index above
    // counts from 0.
    EXPECT_EQ(listener.sideMusicChannelIndex().value, 1);
    EXPECT_EQ(&listener, &rig.listener());
    // Position decides the kind: 17 is a music channel and the main track, 18 to 20 are music
    // channels and side tracks, and 21 is the ambient channel.
    for (int i = 1; i <= 21; ++i) {
        SCOPED_TRACE(i);
        AudioEntity& e = *entities[static_cast<std::size_t>(i)];
        EXPECT_EQ(e.hasSoundChannel(), i <= 16);
        EXPECT_EQ(e.hasMusicChannel(), i >= 17 && i <= 20);
        EXPECT_EQ(e.isMainTrackMusic(), i == 17);
        EXPECT_EQ(e.isSideTrackMusic(), i >= 18 && i <= 20);
        EXPECT_EQ(e.hasAmbientChannel(), i == 21);
        EXPECT_EQ(e.volume().value, 1.0f);
        EXPECT_EQ(e.pitch().value, 1.0f);
    }

    engine::GameObject* channels = rig.engine().scene().Find(AudioConfig::AudioListenerObjectName);
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(listener.audioListener().value.get(), channels);
    EXPECT_EQ(channels->transform().parent(), nullptr) << "at the scene root";
    EXPECT_NE(channels->GetComponent<engine::AudioListener>(), nullptr);
    struct Kind {
        const char* object;
        std::size_t sources;
        bool looped;
    };
    // One source for each channel entity: 16 + 4 + 1 = 21. The rows stand in child order, because
    // GetChild(i) is paired with kinds[i] below.
    const Kind kinds[] = {{"-sounds", 16, false}, {"-music", 4, false}, {"-ambient", 1, true}};
    ASSERT_EQ(channels->transform().childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kinds[i].object);
        engine::GameObject& child = channels->transform().GetChild(i)->gameObject();
        EXPECT_EQ(child.name(), kinds[i].object);
        const auto sources = child.GetComponents<engine::AudioSource>();
        EXPECT_EQ(sources.size(), kinds[i].sources);
        for (const engine::AudioSource* source : sources) {
            EXPECT_EQ(source->loop(), kinds[i].looped);
            EXPECT_FALSE(source->playOnAwake());
            EXPECT_FALSE(source->isPlaying());
        }
    }
    // Compares addresses: the first sound channel must refer to the source that sits on "-sounds"
    // itself.
    EXPECT_EQ(&Rig::Sound(*entities[1]),
              channels->transform().GetChild(0)->gameObject().GetComponent<engine::AudioSource>());

    rig.Passes(3);
    EXPECT_TRUE(rig.played().empty()) << "nothing plays before a request";
}

TEST(AudioChannelsTest, WithoutAnAudioConfigNoChannelIsMade) {
    coretest::World world(coretest::World::Assets::Own);
    world.WriteAsset("Configs/DebugLogConfig.json", R"({"type": "DebugLogConfig"})");
    // The catalog loads without trouble but lists just the debug log config, so the failure comes
    // from the lookup of AudioConfig and not from loading.
    world.WriteAsset("Configs/Catalog.json", R"({"type": "GameConfigsCatalog", "fields": {
        "debugLogConfig": {"asset": "Configs/DebugLogConfig"}}})");
    // Has to come before the group is built, since the constructor already asks for its config.
    Core::Configs::ConfigsCatalogsManager::LoadCatalogs();
    try {
        Core::Audio::AudioSystems systems(world.contexts());
        ADD_FAILURE() << "built";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Requested config with type   Core.Audio.AudioConfig   does not exists in any "
                  "configs catalogs!");
    }
    // The config is fetched before any entity or object is made, so a failed construction leaves
    // nothing half built in the context or the scene.
    EXPECT_EQ(world.contexts().audio().count(), 0);
    EXPECT_EQ(world.engine().scene().Find(AudioConfig::AudioListenerObjectName), nullptr);
}

TEST(AudioChannelsTest, CreateSoundMakesOneRequestFromTheRecord) {
    Rig rig;
    const auto boom = Rig::Clip("Boom");
    struct Case {
        const char* name;
        AudioConfig::SoundClip sound;
        float delay;
        bool hasDelay;
    };
    // Each sound is given as clip, volume, pitch, loop. The last row has no clip and still yields
    // a request; clips are judged when the request is played.
    const Case cases[] = {
        {"no delay", {boom, 0.4f, 1.5f, false}, 0.0f, false},
        {"a delay counts from the frame time", {boom, 1.0f, 1.0f, true}, 0.5f, true},
        {"a negative delay is none", {nullptr, 1.0f, -2.0f, true}, -1.0f, false},
    };
    // A delay is stored as the time at which the sound is due: 10.0 + 0.5 = 10.5.
    rig.engine().SetClock(10.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioConfig::CreateSound(c.sound, c.delay);
        // No pass runs in this test, so the requests pile up and the newest is last.
        const auto all = rig.audio().GetEntities();
        ASSERT_FALSE(all.empty());
        AudioEntity& request = *all.back();
        EXPECT_EQ(request.requestPlaySound().value.get(), c.sound.clip.get());
        EXPECT_EQ(request.volume().value, c.sound.volume);
        EXPECT_EQ(request.pitch().value, c.sound.pitch);
        EXPECT_EQ(request.isLoop(), c.sound.loop);
        ASSERT_EQ(request.hasDelayPlay(), c.hasDelay);
        if (c.hasDelay) {
            EXPECT_EQ(request.delayPlay().value, 10.5f);
        }
    }

    // The click: a negative delay counts as 0.
    rig.config().ButtonSound(-2.0f);
    AudioEntity& click = *rig.audio().GetEntities().back();
    EXPECT_EQ(click.requestPlaySound().value.get(), Rig::Clip("Click").get());
    // This volume comes from the buttonSound record that Rig writes into the config.
    EXPECT_EQ(click.volume().value, 0.5f);
    EXPECT_FALSE(click.hasDelayPlay());
    EXPECT_FALSE(click.isLoop());
}

TEST(AudioChannelsTest, TheGameStartsItsThemeWithTheMainMenuThroughTheRealScene) {
    coretest::World world;
    Core::GameCore& core = world.LoadMain();
    ASSERT_NE(core.systems(), nullptr) << core.startupError();
    // Holds the output so its record can be read after each of the passes below.
    auto output = engine::AudioOutput::current();

    // Place 7, with the Audio cleanup group as its own last child.
    const auto* audio =
        dynamic_cast<const Core::Audio::AudioSystems*>(core.systems()->children()[6].get());
    // The list counts from 0, so index 6 is place 7. The cast gives null if another system stands
    // there, which makes a changed order fail here.
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(dynamic_cast<const AudioCleanupSystems*>(audio->children().back().get()), nullptr);

    // Every clip of the content is there and has its length.
    const AudioConfig& config = Core::Configs::ConfigsCatalogsManager::GetConfig<AudioConfig>();
    for (const auto& clip : {config.buttonSound.clip, config.mainThemeMusic, config.winMusic,
                             config.failMusic, config.molotMusic.clip, config.pulemetMusic.clip,
                             config.sawMusic.clip, config.viluMusic.clip}) {
        // Stops at a missing clip, since the next line calls length() on it.
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.0f) << clip->name();
    }
    EXPECT_FLOAT_EQ(config.mainThemeMusic->length(), 4.0f);

    // The main menu is announced in pass 1 and heard by the music, placed before the user
    // data, in pass 2.
    world.Pass();
    EXPECT_TRUE(output->played().empty());
    world.Pass();
    ASSERT_EQ(output->played().size(), 1u);
    EXPECT_EQ(output->played()[0].clip, "MainTheme");
    // Frames count from 0, so the second pass is frame 1.
    EXPECT_EQ(output->played()[0].frame, 1);
    EXPECT_TRUE(output->played()[0].loop);
    // Five seconds outlast the 4 second theme, so without its loop the main track would be silent
    // by the last check.
    world.Passes(300);  // five seconds: the loop goes on, never started again
    // Entry 0 is the expected start of the theme, so the search for a second one begins at 1.
    for (std::size_t i = 1; i < output->played().size(); ++i) {
        // The first level's traps cycle (and sound) from the moment it stands.
        EXPECT_NE(output->played()[i].clip, "MainTheme") << "started again in frame "
                                                         << output->played()[i].frame;
    }
    auto* main =
        world.contexts().audio().GetGroup(AudioMatcher::MainTrackMusic()).GetSingleEntity();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->musicChannel().value->isPlaying());
}

}  // namespace
