// Music: the main theme from the main menu, victory and defeat as side tracks over it, the
// dips and restores of the main track and the fades that carry them out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Time.h"
#include "game/Core/Audio/AudioTestSupport.h"

namespace {

using audiotest::Rig;
using audiotest::Settings;

// 1/64 s frames keep every step and sum exact in binary.
constexpr double kFrame = 1.0 / 64.0;

std::vector<std::string> PlayedClips(const Rig& rig) {
    std::vector<std::string> clips;
    for (const auto& sound : rig.played())
        clips.push_back(sound.clip);
    return clips;
}

TEST(MusicTest, TheMainMenuStartsTheThemeOnceAndLaterMenusChangeNothing) {
    Rig rig;
    rig.Build();
    engine::AudioSource& main = Rig::Music(rig.mainTrack());
    rig.app().transitionMainMenu(true);
    rig.Pass();
    EXPECT_TRUE(main.isPlaying());
    EXPECT_EQ(main.clip(), Rig::Clip("Theme"));
    EXPECT_TRUE(main.loop());
    EXPECT_EQ(main.volume(), 1.0f);
    EXPECT_EQ(rig.requests(), 0);

    main.volume(0.4f);  // as a dip leaves it
    rig.Passes(60);
    rig.app().transitionMainMenu(true);
    rig.Pass();
    EXPECT_EQ(PlayedClips(rig), std::vector<std::string>{"Theme"}) << "not restarted";
    EXPECT_EQ(main.volume(), 0.4f);
    EXPECT_GT(main.time(), 0.9f);
    EXPECT_EQ(rig.mainTrack().volume().value, 1.0f);
}

TEST(MusicTest, VictoryAndDefeatPlayOverTheThemeOnTheSideTracksInTurn) {
    Rig rig;
    rig.Build();
    rig.app().transitionMainMenu(true);
    rig.Pass();

    struct Step {
        void (StateEntity::*raise)(bool);
        const char* clip;
        int channel;    // the side track it plays on
        int nextIndex;  // SideMusicChannelIndex after it
    };
    const Step steps[] = {{&StateEntity::transitionVictory, "Win", 1, 2},
                          {&StateEntity::transitionDefeat, "Fail", 2, 3},
                          {&StateEntity::transitionVictory, "Win", 3, 1},
                          {&StateEntity::transitionDefeat, "Fail", 1, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.channel);
        (rig.app().*s.raise)(true);
        rig.Pass();
        AudioEntity& channel = rig.sideTrack(s.channel);
        EXPECT_TRUE(Rig::Music(channel).isPlaying());
        EXPECT_EQ(Rig::Music(channel).clip(), Rig::Clip(s.clip));
        EXPECT_FALSE(Rig::Music(channel).loop());
        EXPECT_EQ(channel.clipLength().value, Rig::Clip(s.clip)->length());
        EXPECT_EQ(rig.listener().sideMusicChannelIndex().value, s.nextIndex);
        ASSERT_TRUE(rig.mainTrack().hasRequestFadeVolume()) << "the main track dips";
        EXPECT_EQ(rig.mainTrack().requestFadeVolume().value, rig.config().fadeInVolume);
        EXPECT_TRUE(Rig::Music(rig.mainTrack()).isPlaying());
    }
    // The second side track still plays beside the fourth; the first was cut off by it.
    EXPECT_TRUE(Rig::Music(rig.sideTrack(2)).isPlaying());
    EXPECT_EQ(PlayedClips(rig), (std::vector<std::string>{"Theme", "Win", "Fail", "Win", "Fail"}));
}

TEST(MusicTest, VictoryAndDefeatInOnePassLeaveOneDip) {
    Rig rig;
    rig.Build();
    rig.app().transitionVictory(true);
    rig.app().transitionDefeat(true);
    rig.Pass();
    EXPECT_EQ(Rig::Music(rig.sideTrack(1)).clip(), Rig::Clip("Win"));
    EXPECT_EQ(Rig::Music(rig.sideTrack(2)).clip(), Rig::Clip("Fail"));
    EXPECT_EQ(rig.listener().sideMusicChannelIndex().value, 3);
    ASSERT_TRUE(rig.mainTrack().hasRequestFadeVolume());
    rig.Pass();
    EXPECT_FALSE(rig.mainTrack().hasRequestFadeVolume());
    EXPECT_TRUE(rig.mainTrack().hasFadeVolume()) << "one running fade";
}

TEST(MusicTest, AFadeReachesItsTargetInTheNumberOfPassesItsFirstDeltaGives) {
    struct Case {
        const char* name;
        float fadeInTime;
        int passes;  // steps until the volume stands on the target
    };
    // From 1 to 0.25: 0.75 * (1/64) / 0.5 = 3/128 a pass, 32 passes; no fade time: one.
    const Case cases[] = {{"half a second", 0.5f, 32}, {"no fade time", 0.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings;
        settings.fadeInTime = c.fadeInTime;
        Rig rig(settings);
        rig.Build();
        rig.engine().frameDelta(kFrame);
        rig.app().transitionMainMenu(true);
        rig.Pass();
        rig.app().transitionVictory(true);
        rig.Pass();  // the side track starts and the dip is asked for
        rig.Pass();  // the dip's step is fixed from this pass's delta
        AudioEntity& main = rig.mainTrack();
        ASSERT_TRUE(main.hasFadeVolume());
        EXPECT_EQ(main.volume().value, 1.0f) << "the first step comes in the next pass";
        const float step = main.fadeVolume().step;
        EXPECT_EQ(step, c.fadeInTime == 0 ? -0.75f : -3.0f / 128.0f);

        rig.engine().frameDelta(kFrame / 2);  // later deltas change nothing
        for (int i = 1; i < c.passes; ++i) {
            rig.Pass();
            ASSERT_TRUE(main.hasFadeVolume()) << i;
            EXPECT_EQ(main.volume().value, 1.0f + step * static_cast<float>(i));
        }
        rig.Pass();
        EXPECT_FALSE(main.hasFadeVolume());
        EXPECT_EQ(main.volume().value, 0.25f);
        EXPECT_EQ(Rig::Music(main).volume(), 0.25f);

        // A target that the volume already has: a step of 0, over at once.
        main.AddRequestFadeVolume(0.5f, 0.25f);
        rig.Pass();
        EXPECT_EQ(main.fadeVolume().step, 0.0f);
        rig.Pass();
        EXPECT_FALSE(main.hasFadeVolume());
        EXPECT_EQ(main.volume().value, 0.25f);
    }
}

TEST(MusicTest, ASideTrackThatHasRunOutRestoresTheMainTrack) {
    Settings settings;
    settings.fadeInTime = 0.0f;
    settings.fadeOutTime = 0.25f;
    settings.fadeOutVolume = 0.75f;
    Rig rig(settings);
    rig.Build();
    rig.engine().frameDelta(kFrame);
    rig.app().transitionMainMenu(true);
    rig.Pass();
    rig.app().transitionVictory(true);
    rig.Pass();  // "Win", one second: 64 frames
    AudioEntity& side = rig.sideTrack(1);
    AudioEntity& main = rig.mainTrack();
    rig.Passes(2);  // the dip is taken up and done
    EXPECT_EQ(main.volume().value, 0.25f);

    rig.Passes(61);  // 63 frames counted down
    EXPECT_EQ(side.clipLength().value, 1.0f / 64.0f);
    EXPECT_FALSE(main.hasRequestFadeVolume());
    rig.Pass();
    EXPECT_FALSE(side.hasClipLength());
    ASSERT_TRUE(main.hasRequestFadeVolume()) << "asked for when the rest reaches 0";
    EXPECT_EQ(main.requestFadeVolume().fadeTime, 0.25f);
    EXPECT_EQ(main.requestFadeVolume().value, 0.75f);
    EXPECT_FALSE(Rig::Music(side).isPlaying());

    // 0.5 * (1/64) / 0.25 = 1/32 a pass: taken up in one pass, there after 16 more.
    rig.Passes(16);
    EXPECT_TRUE(main.hasFadeVolume());
    rig.Pass();
    EXPECT_FALSE(main.hasFadeVolume());
    EXPECT_EQ(main.volume().value, 0.75f);
}

TEST(MusicTest, MissingClipsLeaveTheirChannelSilent) {
    Settings settings;
    settings.mainThemeMusic = "null";
    settings.winMusic = "null";
    Rig rig(settings);
    rig.Build();
    // A theme already playing is stopped by a request without a clip.
    engine::AudioSource& main = Rig::Music(rig.mainTrack());
    main.clip(Rig::Clip("Theme"));
    main.Play();
    rig.app().transitionMainMenu(true);
    rig.Pass();
    EXPECT_FALSE(main.isPlaying());

    // A side track without a clip stops its channel and changes nothing else.
    engine::AudioSource& first = Rig::Music(rig.sideTrack(1));
    first.clip(Rig::Clip("Fail"));
    first.Play();
    rig.app().transitionVictory(true);
    rig.Pass();
    EXPECT_FALSE(first.isPlaying());
    EXPECT_EQ(rig.listener().sideMusicChannelIndex().value, 1);
    EXPECT_FALSE(rig.sideTrack(1).hasClipLength());
    EXPECT_FALSE(rig.mainTrack().hasRequestFadeVolume());
    EXPECT_EQ(rig.requests(), 0);
}

}  // namespace
