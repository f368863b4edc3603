// Audio: clip files and their headers, the headless playback clock, and the record of what
// was played when.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/AudioClip.h"
#include "engine/AudioOutput.h"
#include "engine/AudioSource.h"
#include "engine/AudioTypes.h"
#include "engine/Debug.h"
#include "engine/EngineError.h"
#include "engine/Prefab.h"
#include "engine/Resources.h"
#include "engine/Time.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// Lowest byte first, as RIFF wants it: 1000 is 0x3E8 and becomes E8 03 00 00. The shifts bind
// tighter than `&`, so each byte is shifted down and then masked.
std::string U32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
            static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
}
std::string U16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
}
// `id` must have four characters. The size field counts the body alone, without the padding byte:
// "abc" is stored with size 3 but takes 4 bytes after the header.
std::string Chunk(const std::string& id, const std::string& body) {
    std::string chunk = id + U32(static_cast<std::uint32_t>(body.size())) + body;
    // RIFF chunks start at even offsets. Without the padding, whatever follows an odd chunk would
    // be read one byte too early.
    if (body.size() % 2 == 1)
        chunk += '\0';
    return chunk;
}

// The defaults are integer PCM, mono, 16 bits at 1000 Hz. That is 2 bytes per frame and 2000 bytes
// per second, so 3000 bytes last 1.5 s.
struct Format {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 1000;
    std::uint16_t bits = 16;
    std::uint16_t blockAlign = 0;  // 0: channels * bits / 8
};

// Writes the 16-byte body of a plain format chunk. The byte rate is derived from rate and
// alignment, so a case that overrides the alignment gets a byte rate to match.
std::string Fmt(const Format& f) {
    // `bits / 8` rounds down: 12 bits would count as 1 byte. Cases with such values set
    // `blockAlign` themselves.
    const std::uint16_t align =
        f.blockAlign != 0 ? f.blockAlign : static_cast<std::uint16_t>(f.channels * (f.bits / 8));
    return Chunk("fmt ", U16(f.format) + U16(f.channels) + U32(f.rate) + U32(f.rate * align) +
                             U16(align) + U16(f.bits));
}

// The size covers the four letters "WAVE" and the chunks, but not "RIFF" or the size field itself.
std::string Riff(const std::string& chunks) {
    return "RIFF" + U32(static_cast<std::uint32_t>(4 + chunks.size())) + "WAVE" + chunks;
}

// A well-formed file with `bytes` of sample data.
std::string Wave(const Format& f, std::size_t bytes) {
    return Riff(Fmt(f) + Chunk("data", std::string(bytes, '\0')));
}

TEST(AudioClipTest, TheHeaderGivesTheLength) {
    struct Case {
        const char* name;
        std::string file;
        double length;
    };
    // Length is bytes / block align / rate. 8-bit stereo has 2 bytes per frame: 8000 / 2 = 4000
    // frames, at 8000 Hz 0.5 s. The odd chunks leave 200 / 2 = 100 frames at 1000 Hz, 0.1 s. The
    // partial frame has 4 bytes per frame, and 4003 / 4 gives 1000 whole frames, 1 s.
    const Case cases[] = {
        {"16-bit mono", Wave({}, 3000), 1.5},
        {"8-bit stereo", Wave({.channels = 2, .rate = 8000, .bits = 8}, 8000), 0.5},
        {"32-bit float", Wave({.format = 3, .rate = 4000, .bits = 32}, 4000), 0.25},
        {"chunks of odd size before the samples",
         Riff(Chunk("LIST", "abc") + Fmt({}) + Chunk("junk", "x") +
              Chunk("data", std::string(200, 'a'))),
         0.1},
        {"samples before the format", Riff(Chunk("data", std::string(2000, 'a')) + Fmt({})), 1.0},
        {"a partial last frame", Wave({.channels = 2}, 4003), 1.0},
        {"no samples", Wave({}, 0), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::AudioClipFormat format = engine::ParseWaveHeader(c.file, "a.wav");
        EXPECT_GT(format.blockAlign, 0);
        const double rate = format.frequency;
        // The division is made on integers before the cast, which is what drops an incomplete last
        // frame.
        EXPECT_DOUBLE_EQ(static_cast<double>(format.dataBytes / format.blockAlign) / rate,
                         c.length);
    }
}

TEST(AudioClipTest, ABrokenFileIsAnAssetErrorNamingIt) {
    std::string truncated = Wave({}, 100);
    // The headers take 44 bytes, so the file shrinks from 144 to 134: the data chunk still claims
    // 100 bytes, but only 90 follow.
    truncated.resize(truncated.size() - 10);
    struct Case {
        std::string file;
        const char* problem;
    };
    // Each file has one thing wrong. Where zero channels or 12 bits would also spoil the derived
    // block align, it is set by hand, so the error is about the field under test. In the last case
    // 2 channels of 16 bits need 4 bytes.
    const Case cases[] = {
        {"", "not a RIFF WAVE file"},
        {"RIFF" + U32(4) + "AVI ", "not a RIFF WAVE file"},
        {Riff(Chunk("data", "ab")), "no 'fmt ' chunk"},
        {Riff(Fmt({})), "no 'data' chunk"},
        {truncated, "the 'data' chunk runs past the end of the file"},
        {Riff(Chunk("fmt ", "short")), "the 'fmt ' chunk is too short"},
        {Wave({.format = 2}, 10), "unsupported sample format 2"},
        {Wave({.channels = 0, .blockAlign = 2}, 10), "no channels"},
        {Wave({.rate = 0}, 10), "sample rate 0"},
        {Wave({.bits = 12, .blockAlign = 2}, 10), "12 bits per sample"},
        {Wave({.channels = 2, .blockAlign = 2}, 10),
         "block align 2 is too small for 2 channels of 16 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        try {
            engine::ParseWaveHeader(c.file, "Audio/broken.wav");
            // Reached only if nothing was thrown. Any exception other than AssetError passes the
            // handler and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Audio/broken.wav: ") + c.problem);
        }
    }
}

class AudioAssetTest : public ::testing::Test {
protected:
    // Runs once the members exist, and before a test loads an asset, so that the type "AudioClip"
    // in the files is known.
    AudioAssetTest() { engine::RegisterAudioTypes(engine_.types()); }

    // Writes the asset that points to a wave file, not the wave file itself. `file` goes into the
    // JSON as it is, so it must not hold quotes or backslashes.
    void WriteClip(const std::string& name, const std::string& file) {
        dir_.Write("assets/Audio/" + name + ".json",
                   R"({"type": "AudioClip", "fields": {"file": ")" + file + R"("}})");
    }

    enginetest::TempDir dir_;
    engine::Engine engine_{enginetest::OptionsIn(dir_)};
};

TEST_F(AudioAssetTest, AClipAssetReadsItsWaveFileWhenItLoads) {
    dir_.Write("assets/Audio/Samples/Hit.wav", Wave({.rate = 2000}, 1000));
    // The detour through ".." stays under the resource root and is therefore accepted; file()
    // gives the path back without it.
    WriteClip("Hit", "Audio/Samples/../Samples/Hit.wav");
    const auto clip = engine::Resources::Load<AudioClip>("Audio/Hit");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Hit");
    // 1000 bytes at 2 bytes per frame are 500 samples, and at 2000 Hz those last 0.25 s.
    EXPECT_FLOAT_EQ(clip->length(), 0.25f);
    EXPECT_EQ(clip->samples(), 500);
    EXPECT_EQ(clip->frequency(), 2000);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->file(), "Audio/Samples/Hit.wav");
}

TEST_F(AudioAssetTest, AClipWhoseFileIsMissingBrokenOrOutsideTheRootFailsToLoad) {
    dir_.Write("assets/Audio/Bad.wav", "RIFF....not a sound");
    // A well-formed wave file, so it can only be refused for where it lies, beside the assets
    // directory and not in it.
    dir_.Write("outside.wav", Wave({}, 10));
    struct Case {
        const char* file;
        const char* message;
    };
    // The message is built from the outside in: the asset, the field in it, the clip file as named
    // there, and then the problem.
    const Case cases[] = {
        {"Audio/Bad.wav",
         "Audio/Clip.json: field 'AudioClip.file': Audio/Bad.wav: not a RIFF WAVE file"},
        {"Audio/None.wav",
         "Audio/Clip.json: field 'AudioClip.file': Audio/None.wav: cannot open file"},
        {"../outside.wav",
         "Audio/Clip.json: field 'AudioClip.file': ../outside.wav: a clip file must lie under "
         "the resource root"},
        {"/tmp/outside.wav",
         "Audio/Clip.json: field 'AudioClip.file': /tmp/outside.wav: a clip file is named "
         "relative to the resource root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case rewrites the same Clip.json and loads it through an engine of its own.
        engine::Engine engine(enginetest::OptionsIn(dir_));
        engine::RegisterAudioTypes(engine.types());
        WriteClip("Clip", c.file);
        try {
            engine::Resources::Load<AudioClip>("Audio/Clip");
            ADD_FAILURE() << "loaded";
        } catch (const engine::AssetError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// The frame step is fixed at 0.25 s and the clip is 1 s long, so at pitch 1 a sound takes four
// frames. These are steps a float holds exactly, so the tests can count on the very frame in which
// a sound ends.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        engine_.frameDelta(0.25);
        output_ = engine::AudioOutput::current();
    }

    // Adds one more source to the same object at each call, so a test that calls it twice has two
    // sources side by side.
    AudioSource& Source(const std::shared_ptr<AudioClip>& clip) {
        auto& source = object_.AddComponent<AudioSource>();
        source.clip(clip);
        return source;
    }

    engine::Engine engine_;
    std::shared_ptr<engine::AudioOutput> output_;
    // Needs the engine's scene, so it must stay below `engine_`.
    engine::GameObject& object_ = engine_.scene().CreateGameObject("Speaker");
    // 1000 samples at 1000 Hz: exactly one second.
    std::shared_ptr<AudioClip> second_ = AudioClip::Create("Second", 1000, 1, 1000);
};

TEST_F(AudioSourceTest, ASourceStopsOnceTheLengthOverPitchHasPassed) {
    struct Case {
        float pitch;
        int framesStillPlaying;  // frames of 0.25 s after which it still plays; one more ends it
    };
    // The clip lasts 1 s / |pitch|: 1 takes 4 frames, 2 takes 0.5 s or 2 frames, -0.5 takes 2 s or
    // 8 frames, and 0.8 takes 1.25 s or 5 frames. Each case lists one frame less.
    const Case cases[] = {{1.0f, 3}, {2.0f, 1}, {-0.5f, 7}, {0.8f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        AudioSource& source = Source(second_);
        source.pitch(c.pitch);
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        engine_.RunFrames(c.framesStillPlaying);
        EXPECT_TRUE(source.isPlaying());
        // time() is the place in the clip, not the time gone by: at pitch 2, one frame of 0.25 s
        // moves it by 0.5 s. The tolerance is for pitches such as 0.8, which a float cannot hold
        // exactly.
        EXPECT_NEAR(source.time(), 0.25f * c.framesStillPlaying * std::abs(c.pitch), 1e-6);
        engine_.RunFrame();
        EXPECT_FALSE(source.isPlaying());
        EXPECT_EQ(source.time(), 0.0f);
        EXPECT_EQ(source.clip(), second_) << "the clip stays";
    }
}

TEST_F(AudioSourceTest, ALoopedSourcePlaysUntilStoppedAndPlayRestarts) {
    AudioSource& looped = Source(second_);
    looped.loop(true);
    looped.Play();
    // Two full rounds and 0.25 s of the third, which is the time expected below.
    engine_.RunFrames(9);  // 2.25 s into a 1 s clip
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_FLOAT_EQ(looped.time(), 0.25f);
    looped.Stop();
    EXPECT_FALSE(looped.isPlaying());

    // Play again while playing starts over: the end moves out by the time already played.
    AudioSource& once = Source(second_);
    once.Play();
    engine_.RunFrames(3);
    once.Play();
    EXPECT_EQ(once.time(), 0.0f);
    // Six frames since the first Play, which would have ended after four. It still plays because
    // the second Play started the second anew.
    engine_.RunFrames(3);
    EXPECT_TRUE(once.isPlaying());
    engine_.RunFrame();
    EXPECT_FALSE(once.isPlaying());

    // Leaving a loop finishes the round under way.
    looped.Play();
    engine_.RunFrames(5);  // 0.25 s into the second round
    looped.loop(false);
    // Now 1.75 s since Play: still within the second round. One more frame reaches 2 s, where that
    // round ends and, without the loop, the sound with it.
    engine_.RunFrames(2);
    EXPECT_TRUE(looped.isPlaying());
    engine_.RunFrame();
    EXPECT_FALSE(looped.isPlaying());
}

TEST_F(AudioSourceTest, ChangesWhilePlayingKeepThePlaceInTheClip) {
    AudioSource& source = Source(second_);
    source.Play();
    engine_.RunFrames(2);  // 0.5 s played
    source.pitch(0.5f);    // the other 0.5 s now take 1 s
    // Three frames at half speed add 3 * 0.25 * 0.5 = 0.375 s to the 0.5 s already played, which
    // makes 0.875. The fourth frame reaches the end at 1 s.
    engine_.RunFrames(3);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.time(), 0.875f);
    engine_.RunFrame();
    EXPECT_FALSE(source.isPlaying());

    source.pitch(1.0f);
    source.Play();
    // Jumps to 0.25 s before the end, so a single frame finishes the clip.
    source.time(0.75f);
    engine_.RunFrame();
    EXPECT_FALSE(source.isPlaying());

    // Another clip stops the source; the same clip does not.
    source.Play();
    source.clip(second_);
    EXPECT_TRUE(source.isPlaying());
    source.clip(AudioClip::Create("Other", 10, 1, 10));
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, SourcesOnOneObjectPlayApartAndEachStartIsRecorded) {
    // Moves the clock off zero, so the recorded times and frames below are those of the engine:
    // 0.5 s and frame 2 for the first start.
    engine_.RunFrames(2);
    AudioSource& a = Source(second_);
    AudioSource& b = Source(AudioClip::Create("Long", 4000, 2, 1000));
    b.volume(0.5f);
    b.loop(true);
    EXPECT_FALSE(a.playOnAwake());
    EXPECT_FALSE(a.isPlaying()) << "nothing plays unasked";
    a.Play();
    engine_.RunFrame();
    b.Play();
    // With the frame before, that makes four frames since the first source started, so its 1 s
    // clip is over, while the looped 4 s clip goes on.
    engine_.RunFrames(3);
    EXPECT_FALSE(a.isPlaying());
    EXPECT_TRUE(b.isPlaying());
    b.Stop();
    EXPECT_EQ(object_.GetComponents<AudioSource>().size(), 2u);

    // In order of starting. Time and frame are those of the Play call, and volume, pitch and loop
    // are the source's settings at that moment.
    const std::vector<engine::PlayedSound> expected = {
        {"Second", a.GetInstanceID(), "Speaker", 0.5, 2, 1.0f, 1.0f, false},
        {"Long", b.GetInstanceID(), "Speaker", 0.75, 3, 0.5f, 1.0f, true},
    };
    EXPECT_EQ(output_->played(), expected);
    EXPECT_EQ(engine::AudioOutput::Of(engine_.scene()), output_) << "one output per engine";
}

TEST_F(AudioSourceTest, PlayWithoutAClipOrOnADisabledSourcePlaysNothing) {
    engine::LogCapture log;
    AudioSource& empty = Source(nullptr);
    empty.Play();
    EXPECT_FALSE(empty.isPlaying());
    EXPECT_TRUE(log.entries().empty()) << "an empty source is silent, not an error";

    AudioSource& disabled = Source(second_);
    disabled.enabled(false);
    disabled.Play();
    // Enabling the source afterwards does not make up for the refused Play.
    disabled.enabled(true);
    EXPECT_FALSE(disabled.isPlaying());
    EXPECT_EQ(log.messages(engine::LogType::Warning),
              std::vector<std::string>{
                  "AudioSource on 'Speaker': cannot play a source that is not active and enabled"});

    // Switching a playing source off silences it.
    disabled.Play();
    // It is the object that is switched off here, not the component; the source falls silent all
    // the same.
    object_.SetActive(false);
    EXPECT_FALSE(disabled.isPlaying());
    // Only the last Play is recorded: neither the one without a clip nor the refused one left an
    // entry.
    EXPECT_EQ(output_->played().size(), 1u);
}

TEST(AudioOutputTest, ReadersDrainTheQueueAndAnUndrainedQueueStaysBounded) {
    engine::Engine engine;
    auto& source = engine.scene().CreateGameObject("s").AddComponent<AudioSource>();
    source.clip(AudioClip::Create("c", 1, 1, 1));
    const auto output = engine::AudioOutput::current();
    // Starts with an entry in it, so the size of 2 below also shows that Drain replaces the
    // contents and does not append to them.
    std::vector<engine::PlayedSound> drained{engine::PlayedSound{}};  // cleared by Drain
    source.Play();
    engine.RunFrame();
    source.Play();
    output->Drain(drained);
    ASSERT_EQ(drained.size(), 2u);
    // The first start came before any frame had run, the second after one.
    EXPECT_EQ(drained[0].frame, 0);
    EXPECT_EQ(drained[1].frame, 1);
    EXPECT_TRUE(output->played().empty());
    output->Drain(drained);
    EXPECT_TRUE(drained.empty()) << "each start is handed over once";

    // Nobody drains: the newest starts are kept, the oldest dropped.
    const int starts = 10000;
    for (int i = 0; i < starts; ++i) {
        // Gives each start a volume of its own, so the last entry can be recognized: start 9999
        // has 9999 / 10000.
        source.volume(static_cast<float>(i) / starts);
        source.Play();
    }
    EXPECT_LE(output->played().size(), engine::AudioOutput::kMaxQueued);
    // The lower bound leaves the queue free to drop many old entries at once, but not more than
    // half of what it may hold.
    EXPECT_GE(output->played().size(), engine::AudioOutput::kMaxQueued / 2);
    EXPECT_FLOAT_EQ(output->played().back().volume, (starts - 1.0f) / starts);
}

TEST(AudioOutputTest, EachEngineKeepsItsOwnRecord) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        engine::Engine engine;
        auto& source = engine.scene().CreateGameObject("s").AddComponent<AudioSource>();
        source.clip(AudioClip::Create("c", 1, 1, 1));
        source.Play();
        // A record shared between engines would hold two starts in the second run.
        EXPECT_EQ(engine::AudioOutput::current()->played().size(), 1u);
    }
}

TEST_F(AudioAssetTest, ATemplateSourceWithPlayOnAwakeStartsWhenBuilt) {
    // 20000 bytes are 10000 samples at 1000 Hz, so the clip lasts 10 s.
    dir_.Write("assets/Audio/Hum.wav", Wave({}, 20000));
    WriteClip("Hum", "Audio/Hum.wav");
    // Two sources with the same clip; only the first asks to play on awake, so the second shows
    // that a source from a template is silent otherwise.
    dir_.Write("assets/Prefabs/Radio.json", R"({"type": "Prefab", "objects": [{"name": "Radio",
        "components": [
          {"type": "AudioListener"},
          {"type": "AudioSource", "fields": {"clip": {"asset": "Audio/Hum"}, "volume": 0.25,
                                             "loop": true, "playOnAwake": true}},
          {"type": "AudioSource", "fields": {"clip": {"asset": "Audio/Hum"}}}]}]})");
    const auto output = engine::AudioOutput::current();
    const auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Radio");
    ASSERT_NE(prefab, nullptr);
    // No frame is run after this: the first source has to be playing as soon as the object is
    // built.
    engine::GameObject& radio = engine_.scene().Instantiate(*prefab);
    const auto sources = radio.GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[0]->loop());
    EXPECT_FLOAT_EQ(sources[0]->volume(), 0.25f);
    EXPECT_FALSE(sources[1]->isPlaying());
    ASSERT_EQ(output->played().size(), 1u);
    EXPECT_EQ(output->played()[0].clip, "Hum");
    // Both sources use the same clip, so only the instance id tells which of them was started.
    EXPECT_EQ(output->played()[0].source, sources[0]->GetInstanceID());
}

}  // namespace
