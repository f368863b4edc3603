// Sound effects: the channels in turn, when a request plays, delays, button clicks, stops and
// the ambient channel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Audio/AudioConfig.h"
#include "engine/Debug.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "game/Core/Audio/AudioTestSupport.h"

namespace {

using audiotest::Rig;
using Core::Audio::AudioConfig;

// Feeds play and stop requests to the audio group, runs passes, and reads the result from the
// channels' sources and the record of played sounds. Requests come from CreateSound, from bare
// audio entities or from button flags; handled ones are gone after the pass, while a delayed sound
// stays until it is due. The early and late hooks place a request before or after the audio group
// within a pass, and the engine clock is set by hand where exact times matter. Clips are loaded
// from the content Rig writes, so a Rig has to exist before Sound is called.
AudioConfig::SoundClip Sound(const std::string& clip) {
    AudioConfig::SoundClip sound;
    sound.clip = Rig::Clip(clip);
    return sound;
}

TEST(SoundTest, SoundsTakeTheSixteenChannelsInTurnAndTheSeventeenthCutsOffTheFirst) {
    Rig rig;
    rig.Build();
    // In creation order, so position i is the channel that soundChannelIndex i points to.
    const auto channels = rig.soundChannels();
    for (int i = 0; i < 16; ++i)
        AudioConfig::CreateSound(Sound("Boom"), 0);
    rig.Pass();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(Rig::Sound(*channels[static_cast<std::size_t>(i)]).isPlaying()) << i;
    // Sixteen sounds took channels 0 to 15 and the index wrapped back to 0.
    EXPECT_EQ(rig.listener().soundChannelIndex().value, 0);
    EXPECT_EQ(rig.requests(), 0) << "played requests are destroyed";

    // A pass later: 16 more of the same clip and a 17th of another.
    for (int i = 0; i < 16; ++i)
        AudioConfig::CreateSound(Sound("Boom"), 0);
    AudioConfig::CreateSound(Sound("Click"), 0);
    rig.Pass();
    // The 16 new "Boom" sounds filled channels 0 to 15 again, so the 17th request landed on
    // channel 0 and replaced the clip there. The index then stands at 1.
    EXPECT_EQ(Rig::Sound(*channels[0]).clip(), Rig::Clip("Click"));
    EXPECT_EQ(Rig::Sound(*channels[1]).clip(), Rig::Clip("Boom"));
    EXPECT_EQ(rig.listener().soundChannelIndex().value, 1);
    // 16 from the first pass and 17 from the second. Entry 16 is therefore the first sound of the
    // second pass and entry 32 the last.
    ASSERT_EQ(rig.played().size(), 33u);
    EXPECT_EQ(rig.played()[32].source, channels[0]->soundChannel().value->GetInstanceID());
    EXPECT_EQ(rig.played()[32].frame, rig.played()[16].frame) << "all in one pass";

    // A request that has no clip plays nothing and leaves the index.
    AudioConfig::CreateSound(AudioConfig::SoundClip{}, 0);
    rig.Pass();
    EXPECT_EQ(rig.played().size(), 33u);
    EXPECT_EQ(rig.listener().soundChannelIndex().value, 1);
    EXPECT_EQ(rig.requests(), 0);
}

TEST(SoundTest, ARequestPlaysInThePassOfItsRequestUnlessItComesAfterTheSoundStep) {
    struct Case {
        const char* name;
        int made;     // 0: between passes, 1: early in the pass, 2: late in the pass
        int heardIn;  // frames after the first pass's frame
    };
    const Case cases[] = {
        {"between passes", 0, 0},
        {"earlier in the pass than the audio group", 1, 0},
        {"later in the pass than the audio group", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.Build();
        rig.Passes(2);
        // Read between passes, this is already the number the next pass records, so a sound heard
        // in that pass has an offset of 0.
        const int frame = engine::Time::frameCount();
        const auto make = [] { AudioConfig::CreateSound(Sound("Boom"), 0); };
        if (c.made == 0)
            make();
        // The hook empties itself when it is called, so the second pass below adds no further
        // request.
        if (c.made == 1)
            rig.early = make;
        if (c.made == 2)
            rig.late = make;
        // The second pass is for the late case: its request outlives the first pass's cleanup and
        // plays one frame later.
        rig.Passes(2);
        ASSERT_EQ(rig.played().size(), 1u);
        EXPECT_EQ(rig.played()[0].frame, frame + c.heardIn);
        EXPECT_EQ(rig.requests(), 0);
    }
}

TEST(SoundTest, ADelayedSoundWaitsForItsFrameTime) {
    Rig rig;
    rig.Build();
    rig.engine().SetClock(10.0);
    AudioConfig::CreateSound(Sound("Boom"), 0.5f);
    for (double now : {10.0, 10.25, 10.49}) {
        // Set again before every pass, so each one runs at the listed time whatever the frame
        // before it added.
        rig.engine().SetClock(now);
        rig.Pass();
        EXPECT_TRUE(rig.played().empty()) << now;
        EXPECT_EQ(rig.requests(), 1) << "kept, unplayed, through the cleanup";
    }
    // Due at exactly 10.0 + 0.5: the sound plays once the frame time reaches the stored time,
    // without having to exceed it.
    rig.engine().SetClock(10.5);
    rig.Pass();
    ASSERT_EQ(rig.played().size(), 1u);
    EXPECT_EQ(rig.played()[0].time, 10.5);
    EXPECT_EQ(rig.requests(), 0);
}

TEST(SoundTest, TheStartCompleteAndRestartButtonsClickOnceInTheNextPass) {
    struct Case {
        void (InputEntity::*press)(bool);
        int clicks;
    };
    // The main menu button is the counterexample: pressing it makes no click.
    const Case cases[] = {{&InputEntity::isButtonStartGame, 1},
                          {&InputEntity::isButtonCompleteGame, 1},
                          {&InputEntity::isButtonRestartGame, 1},
                          {&InputEntity::isButtonOpenMainMenu, 0}};
    for (const Case& c : cases) {
        Rig rig;
        rig.Build();
        (rig.contexts().input().CreateEntity()->*c.press)(true);
        rig.Pass();
        EXPECT_TRUE(rig.played().empty()) << "asked for after the sound step";
        // The first of these passes plays the click; the second would show another if the press
        // still counted.
        rig.Passes(2);
        ASSERT_EQ(rig.played().size(), static_cast<std::size_t>(c.clicks));
        if (c.clicks == 1) {
            EXPECT_EQ(rig.played()[0].clip, "Click");
            EXPECT_EQ(rig.played()[0].volume, 0.5f);
        }
    }
}

TEST(SoundTest, AStopRequestStopsEveryChannelHoldingItsClip) {
    Rig rig;
    rig.Build();
    const auto channels = rig.soundChannels();
    AudioConfig::CreateSound(Sound("Boom"), 0);
    AudioConfig::CreateSound(Sound("Click"), 0);
    AudioConfig::CreateSound(Sound("Boom"), 0);
    AudioConfig::CreateSound(Sound("Boom"), 0);
    rig.Pass();
    // Channels 0 to 3 hold Boom, Click, Boom, Boom, so this one request silences three of them. No
    // sound channel holds "Theme", so the request after it stops nothing but is used up all the
    // same.
    rig.audio().CreateEntity()->AddRequestStopPlaySound(Rig::Clip("Boom"));
    rig.audio().CreateEntity()->AddRequestStopPlaySound(Rig::Clip("Theme"));
    rig.Pass();
    const bool playing[] = {false, true, false, false};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        engine::AudioSource& source = Rig::Sound(*channels[static_cast<std::size_t>(i)]);
        EXPECT_EQ(source.isPlaying(), playing[i]);
        EXPECT_NE(source.clip(), nullptr) << "the source keeps its clip";
    }
    EXPECT_EQ(rig.requests(), 0) << "both stop requests are gone after the pass";
}

TEST(SoundTest, TheAmbientChannelPlaysTheFirstRequestOfAPassWithItsOwnLoop) {
    Rig rig;
    rig.Build();
    engine::AudioSource& ambient = rig.ambient();
    EXPECT_TRUE(ambient.loop());
    // Both requests wait for the same pass. The one created first wins, and the other is dropped,
    // not queued: one sound is played and no request is left.
    for (const char* clip : {"Boom", "Click"}) {
        rig.audio().CreateEntity()->AddRequestPlayAmbient(Rig::Clip(clip));
    }
    rig.Pass();
    EXPECT_EQ(ambient.clip(), Rig::Clip("Boom"));
    EXPECT_FALSE(ambient.loop()) << "the request has no Loop";
    EXPECT_EQ(rig.requests(), 0);
    ASSERT_EQ(rig.played().size(), 1u);
    // "Boom" lasts 500 ms, so half a second brings it to its end; a looped source would still be
    // playing.
    rig.engine().SetClock(engine::Time::timeAsDouble() + 0.5);
    EXPECT_FALSE(ambient.isPlaying()) << "played once";

    // A looped request, then a stop for another clip and one for its own.
    AudioEntity* looped = rig.audio().CreateEntity();
    looped->isLoop(true);
    looped->AddRequestPlayAmbient(Rig::Clip("Click"));
    rig.Pass();
    // Thirty frames are about half a second, several times the 100 ms of "Click", so it can still
    // be playing only by its loop.
    rig.Passes(30);
    EXPECT_TRUE(ambient.isPlaying());
    // A stop names a clip and acts only if the channel holds that one, so this leaves "Click"
    // running.
    rig.audio().CreateEntity()->AddRequestStopPlayAmbient(Rig::Clip("Boom"));
    rig.Pass();
    EXPECT_TRUE(ambient.isPlaying());
    rig.audio().CreateEntity()->AddRequestStopPlayAmbient(Rig::Clip("Click"));
    rig.Pass();
    EXPECT_FALSE(ambient.isPlaying());
    EXPECT_EQ(rig.requests(), 0);
}

TEST(SoundTest, RequestsMadeAfterTheAudioGroupAreDroppedWithoutBreakingThePass) {
    // The cleanup at the end of the pass destroys them before their handlers meet them; the
    // handlers must pass over what is left in their collectors.
    Rig rig;
    rig.Build();
    rig.Passes(2);
    engine::LogCapture log;
    // Runs after the audio group and before the cleanup of the same pass, so these requests are
    // created and destroyed with no handler in between.
    rig.late = [&rig] {
        rig.audio().CreateEntity()->AddRequestPlaySideTrackMusic(Rig::Clip("Win"));
        rig.audio().CreateEntity()->AddRequestPlayMainTrackMusic(Rig::Clip("Theme"));
        rig.audio().CreateEntity()->AddRequestPlayAmbient(Rig::Clip("Boom"));
        rig.audio().CreateEntity()->AddRequestStopPlaySound(Rig::Clip("Boom"));
        rig.audio().CreateEntity()->AddRequestStopPlayMainTrackMusic(Rig::Clip("Theme"));
    };
    // The first pass makes and drops the requests; the later ones let the handlers run over
    // collectors that noted entities now gone.
    rig.Passes(3);
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(log.entries().empty()) << log.messages().front();
    EXPECT_TRUE(rig.played().empty());
    EXPECT_EQ(rig.requests(), 0);
    // Still 1: the dropped "Win" request took no side track.
    EXPECT_EQ(rig.listener().sideMusicChannelIndex().value, 1);
}

TEST(SoundTest, ChannelsWhoseObjectsAreGonePlayNothing) {
    // Nothing here destroys "[AudioChannels]", but a scene loaded over it would.
    Rig rig;
    rig.Build();
    // Takes the sources away but leaves the channel entities in the context, so the count of 22
    // behind requests() still holds.
    engine::Object::Destroy(*rig.engine().scene().Find(AudioConfig::AudioListenerObjectName));
    engine::LogCapture log;
    // From here each kind of channel gets something to play: sound, ambient, the main track
    // through the menu and a side track through the victory.
    AudioConfig::CreateSound(Sound("Boom"), 0);
    rig.audio().CreateEntity()->AddRequestPlayAmbient(Rig::Clip("Boom"));
    rig.app().transitionMainMenu(true);
    rig.app().transitionVictory(true);
    rig.Passes(2);
    EXPECT_TRUE(log.entries().empty()) << log.messages().front();
    EXPECT_TRUE(rig.played().empty());
    EXPECT_EQ(rig.requests(), 0);
}

}  // namespace
