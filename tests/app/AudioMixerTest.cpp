// The desktop program's sound: decoding clip files and mixing the playing sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/AudioMixer.h"
#include "engine/EngineError.h"

namespace {

using app::desktop::AudioMixer;
using app::desktop::ClipSamples;
using app::desktop::DecodeWave;

// Little-endian, as RIFF stores numbers: 0x80000000 becomes the bytes 00 00 00 80. The brace list
// keeps zero bytes, which a C string would end at.
std::string U32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}
std::string U16(std::uint16_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8)};
}

// Builds a complete wave file in memory. The sizes in its headers are computed from the arguments,
// so a test can vary one property and still have a consistent file.
std::string Wave(std::uint16_t format, int channels, int rate, int bits, const std::string& data,
                 bool extraChunk = false) {
    // Bytes per frame, all channels together: 16-bit stereo gives 2 * 16 / 8 = 4.
    const int block = channels * bits / 8;
    std::string fmt = U16(format) + U16(static_cast<std::uint16_t>(channels)) + U32(rate) +
                      U32(rate * block) + U16(static_cast<std::uint16_t>(block)) +
                      U16(static_cast<std::uint16_t>(bits));
    // The inner parentheses make the first addition one with a std::string; two bare literals
    // cannot be added. The 16 is the length of fmt: 2 + 2 + 4 + 4 + 2 + 2.
    std::string body = "WAVE" + ("fmt " + U32(16) + fmt);
    // Sits between the format and the data, so a decoder has to step over a chunk it does not use,
    // and by 4 bytes rather than 3; missing the pad byte would put it out of step with the data
    // chunk.
    if (extraChunk)
        body += "LIST" + U32(3) + "abc" + '\0';  // odd size: padded
    body += "data" + U32(static_cast<std::uint32_t>(data.size())) + data;
    // The RIFF size counts all that follows it, so the body has to be finished first.
    return "RIFF" + U32(static_cast<std::uint32_t>(body.size())) + body;
}

std::shared_ptr<const ClipSamples> Mono(std::vector<float> samples, int frequency = 48000) {
    auto clip = std::make_shared<ClipSamples>();
    clip->channels = 1;
    clip->frequency = frequency;
    clip->samples = std::move(samples);
    return clip;
}

// Output is interleaved left and right, two floats per frame. The buffer starts at 99 so that a
// sample the mixer leaves unwritten, or adds to instead of setting, fails the comparison.
std::vector<float> Mix(AudioMixer& mixer, int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(DecodeWaveTest, ReadsEachSampleFormatToUnitFloats) {
    struct Case {
        const char* name;
        std::uint16_t format;
        int bits;
        std::string data;  // two samples: full negative, half positive
        float first, second;
    };
    float f[2] = {-1.0f, 0.5f};
    // Copies the floats in the machine's own byte order, which matches the file's only on a
    // little-endian host.
    std::string floats(reinterpret_cast<const char*>(f), sizeof f);
    // Eight-bit samples are unsigned around 128: 0x00 gives -128 / 128 = -1 and 0xC0 gives 64 /
    // 128 = 0.5. The wider integers are signed: 0x8000 is -32768 / 32768 = -1 and 0x4000 is 16384
    // / 32768 = 0.5.
    const Case cases[] = {
        {"8 bit", 1, 8, std::string{'\x00', '\xC0'}, -1.0f, 0.5f},
        {"16 bit", 1, 16, U16(0x8000) + U16(0x4000), -1.0f, 0.5f},
        {"24 bit", 1, 24, std::string{'\x00', '\x00', '\x80', '\x00', '\x00', '\x40'}, -1.0f, 0.5f},
        {"32 bit", 1, 32, U32(0x80000000u) + U32(0x40000000u), -1.0f, 0.5f},
        {"float", 3, 32, floats, -1.0f, 0.5f},
    };
    for (const Case& c : cases) {
        const ClipSamples clip =
            DecodeWave(Wave(c.format, 1, 22050, c.bits, c.data, true), "X.wav");
        // An assertion rather than an expectation, because the next lines index the samples.
        ASSERT_EQ(clip.samples.size(), 2u) << c.name;
        EXPECT_FLOAT_EQ(clip.samples[0], c.first) << c.name;
        EXPECT_FLOAT_EQ(clip.samples[1], c.second) << c.name;
        EXPECT_EQ(clip.frequency, 22050) << c.name;
    }
}

TEST(DecodeWaveTest, KeepsChannelsInterleavedAndDropsAPartialFrame) {
    // Three 16-bit values are 6 bytes, while a stereo frame takes 4: the first two values form a
    // frame and the third, lacking its right side, is dropped.
    const ClipSamples clip =
        DecodeWave(Wave(1, 2, 44100, 16, U16(0x4000) + U16(0xC000) + U16(0x2000)), "S.wav");
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.frames(), 1u);
    ASSERT_EQ(clip.samples.size(), 2u);
    EXPECT_FLOAT_EQ(clip.samples[0], 0.5f);
    EXPECT_FLOAT_EQ(clip.samples[1], -0.5f);
}

TEST(DecodeWaveTest, RefusesWhatItCannotPlayNamingTheFile) {
    // In turn: a header with no chunks after it, bytes that are no RIFF file, and the float format
    // declared with 16 bits per sample.
    for (const std::string& bytes :
         {std::string("RIFF....WAVE"), std::string("not a wave"), Wave(3, 1, 8000, 16, U16(0))}) {
        try {
            DecodeWave(bytes, "Audio/Bad.wav");
            ADD_FAILURE() << "no error";
        } catch (const engine::AssetError& e) {
            // With a start position of 0, rfind can match only at the very beginning, so the
            // message has to open with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("Audio/Bad.wav: ", 0), 0u) << e.what();
        }
    }
}

TEST(AudioMixerTest, PlaysAMonoClipOnBothSidesAtItsVolumeThenEnds) {
    AudioMixer mixer(48000);
    mixer.Play(7, Mono({0.5f, -0.25f}), 0.5f, 1.0f, false);
    const auto out = Mix(mixer, 3);
    // Each sample is scaled by the volume, 0.5 * 0.5 = 0.25 and -0.25 * 0.5 = -0.125, and goes at
    // that full level to both sides. The third frame lies past the end of the clip and is silent.
    const std::vector<float> expected{0.25f, 0.25f, -0.125f, -0.125f, 0.0f, 0.0f};
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(mixer.IsPlaying(7));  // ran out: the voice is gone
}

TEST(AudioMixerTest, PitchAndClipRateSetTheStepWithLinearInterpolation) {
    struct Case {
        const char* name;
        int clipRate;
        float pitch;
        std::vector<float> left;
    };
    // The read position moves by clip rate / output rate * pitch per frame. At 24000 that is 0.5,
    // so positions 0, 0.5, 1, 1.5 over the samples 0, 1, 0, 1 read 0, 0.5, 1, 0.5. At pitch 2 the
    // positions are 0, 2, 4, 6, which all hold 0; pitch -2 is expected to give the same.
    const Case cases[] = {
        {"half rate clip", 24000, 1.0f, {0.0f, 0.5f, 1.0f, 0.5f}},
        {"half pitch", 48000, 0.5f, {0.0f, 0.5f, 1.0f, 0.5f}},
        {"double pitch", 48000, 2.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"negative pitch plays forward", 48000, -2.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
        {"pitch 0 holds: silence", 48000, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        AudioMixer mixer(48000);
        mixer.Play(1, Mono({0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f}, c.clipRate), 1.0f,
                   c.pitch, false);
        const auto out = Mix(mixer, 4);
        for (std::size_t i = 0; i < c.left.size(); ++i)
            EXPECT_FLOAT_EQ(out[2 * i], c.left[i]) << c.name << " frame " << i;
    }
}

TEST(AudioMixerTest, LoopedVoicesWrapAndPlayUntilStopped) {
    AudioMixer mixer(48000);
    mixer.Play(3, Mono({0.1f, 0.2f, 0.3f}), 1.0f, 1.0f, true);
    // Seven frames of a three-sample clip cross the seam twice, so a sample skipped or doubled
    // there would shift the values after it.
    const auto out = Mix(mixer, 7);
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (int i = 0; i < 7; ++i)
        EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_TRUE(mixer.IsPlaying(3));
    mixer.Stop(3);
    EXPECT_FALSE(mixer.IsPlaying(3));
    // Two frames are four floats; with no voice left the mixer must still write zeros over the
    // buffer.
    EXPECT_EQ(Mix(mixer, 2), std::vector<float>(4, 0.0f));
}

TEST(AudioMixerTest, PlayingAgainOnASourceRestartsIt) {
    AudioMixer mixer(48000);
    mixer.Play(1, Mono({0.1f, 0.2f, 0.3f, 0.4f}), 1.0f, 1.0f, false);
    // Moves the first voice on to 0.3, so that carrying on can be told from starting over.
    Mix(mixer, 2);
    mixer.Play(1, Mono({0.1f, 0.2f, 0.3f, 0.4f}), 1.0f, 1.0f, false);
    EXPECT_EQ(mixer.playingSources(), std::vector<int>{1});
    // A restart gives 0.1. The old voice carrying on would give 0.3, and both sounding together
    // 0.4.
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 0.1f);
}

TEST(AudioMixerTest, VoicesAddUpAndALoudSumIsTurnedDownBothSidesAlike) {
    AudioMixer mixer(48000);
    auto stereo = std::make_shared<ClipSamples>();
    stereo->channels = 2;
    stereo->frequency = 48000;
    stereo->samples = {0.75f, -0.75f, 0.25f, -0.25f};
    mixer.Play(1, stereo, 1.0f, 1.0f, false);
    mixer.Play(2, Mono({0.5f, 0.5f}), 1.0f, 1.0f, false);
    // The mono clip adds 0.5 to both sides. Frame 0 sums to 0.75 + 0.5 = 1.25 left and -0.75 + 0.5
    // = -0.25 right; frame 1 to 0.75 and 0.25.
    const auto out = Mix(mixer, 2);
    // 1.25 needs a gain of 0.8, which the right side gets as well (-0.25 to -0.2); a clip
    // would have left it at -0.25.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -0.2f);
    // The next frame is turned down alike: the gain holds a while after a peak.
    EXPECT_FLOAT_EQ(out[2], 0.75f * 0.8f);
    EXPECT_FLOAT_EQ(out[3], 0.25f * 0.8f);
}

// Sixteen full-scale voices of one tone at once: the sum peaks at 16.
TEST(AudioMixerTest, SixteenLoudVoicesStayInRangeLoudAndUnbroken) {
    constexpr int kRate = 48000;
    constexpr int kPeriod = 96;  // a 500 Hz tone
    // Exactly one period, so the looped clip runs on without a jump at its seam.
    std::vector<float> tone(kPeriod);
    for (int i = 0; i < kPeriod; ++i)
        tone[static_cast<std::size_t>(i)] = std::sin(2.0f * 3.14159265f * i / kPeriod);
    AudioMixer mixer(kRate);
    for (int source = 0; source < 16; ++source)
        mixer.Play(source, Mono(tone, kRate), 1.0f, 1.0f, true);
    // Half a second is 24000 frames, or 250 periods, which gives the gain time to settle before
    // the last period is examined.
    const auto out = Mix(mixer, kRate / 2);
    float peak = 0.0f;
    for (float sample : out) {
        ASSERT_LE(std::fabs(sample), 1.0f);
        peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.99f);  // loud: as loud as the output goes
    // Not squared off: the last period is the tone at one level. A clip would hold 1 over
    // most of each half period (16 sin t >= 1 for all but 4% of it).
    const std::size_t last = out.size() / 2 - kPeriod;
    // A quarter period in is the crest, where the sine is 1, so the sample there is the level
    // itself. The period starts at frame 24000 - 96 = 23904, a multiple of 96, which keeps it in
    // step with the tone table.
    const float level = out[2 * (last + kPeriod / 4)];
    EXPECT_GT(level, 0.99f);
    for (int i = 0; i < kPeriod; ++i) {
        const std::size_t frame = last + static_cast<std::size_t>(i);
        EXPECT_NEAR(out[2 * frame], level * tone[frame % kPeriod], 0.01f) << i;
        EXPECT_EQ(out[2 * frame + 1], out[2 * frame]);
    }
}

TEST(AudioMixerTest, AfterALoudMixAQuietOneComesBackUntouched) {
    AudioMixer mixer(48000);
    for (int source = 0; source < 4; ++source)
        mixer.Play(source, Mono({1.0f, 1.0f}), 1.0f, 1.0f, false);
    // Four full-scale voices sum to 4, so the gain has to drop to 1 / 4 to bring the output to 1.
    EXPECT_FLOAT_EQ(Mix(mixer, 1)[0], 1.0f);
    EXPECT_FLOAT_EQ(mixer.limiterGain(), 0.25f);
    // As long as the mix that follows, so the quiet voice still sounds in the last frame, where
    // the recovered gain is read.
    mixer.Play(9, Mono(std::vector<float>(48000, 0.5f)), 1.0f, 1.0f, false);
    const auto out = Mix(mixer, 48000);
    EXPECT_FLOAT_EQ(out[0], 1.0f);      // the loud voices' last frame
    // Index 4 is the left side of frame 2. At full gain it would be 0.5, so a value below 0.25
    // means the gain is still under a half.
    EXPECT_LT(out[4], 0.25f);           // the quiet one right after is still turned down
    EXPECT_FLOAT_EQ(out.back(), 0.5f);  // a second later the gain is 1 again
    // Compared exactly: a gain that only came close to 1 would go on altering quiet sound.
    EXPECT_EQ(mixer.limiterGain(), 1.0f);
}

TEST(AudioMixerTest, ABrokenSampleIsSilenceAndLeavesTheGainAlone) {
    AudioMixer mixer(48000);
    mixer.Play(1,
               Mono({std::numeric_limits<float>::quiet_NaN(),
                     std::numeric_limits<float>::infinity(), 0.5f}),
               1.0f, 1.0f, false);
    // An infinite peak counted by the limiter would ask for a gain of 0 and turn down the good
    // sample after it. Getting exactly 0.5 in the third frame shows that the bad samples were
    // dropped before the gain was worked out.
    const auto out = Mix(mixer, 3);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_EQ(out[4], 0.5f);
    EXPECT_EQ(mixer.limiterGain(), 1.0f);
}

}  // namespace
