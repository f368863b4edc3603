/*
 * Turns RIFF WAVE headers into clip formats and works out a clip's length from them.
 * ParseWaveHeader does the checking for both ways of reading a file: ReadAudioClipFile, which
 * takes paths under a root, and AudioClip::FromFile, which opens the path as given. Create fills
 * in the same format by hand, so the length calculations work alike with and without a file.
 */
#include "engine/AudioClip.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "engine/EngineError.h"

namespace engine {

namespace {

// Reads little-endian, as RIFF stores its numbers: bytes 44 AC 00 00 give 44100. The cast through
// unsigned char keeps a byte of 0x80 or more from sign-extending over the others. The caller
// checks that the four bytes exist.
std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
}

std::uint16_t ReadU16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;

struct Fmt {
    std::uint16_t format;
    std::uint16_t channels;
    std::uint32_t frequency;
    std::uint16_t blockAlign;
    std::uint16_t bits;
};

}  // namespace

AudioClipFormat ParseWaveHeader(std::string_view bytes, const std::string& file) {
    const auto fail = [&file](const std::string& problem) -> AssetError {
        return AssetError(file + ": " + problem);
    };
    // The length is tested first because substr throws std::out_of_range when it starts past the
    // end.
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        throw fail("not a RIFF WAVE file");
    }
    std::optional<Fmt> fmt;
    std::optional<std::uint64_t> dataBytes;
    // The RIFF size is often wrong in the wild; the chunks are walked up to the real end.
    std::size_t at = 12;
    // The walk stops once both chunks are known, in either order, so whatever follows them is not
    // checked. A remainder under 8 bytes cannot hold a chunk header and is ignored.
    while (at + 8 <= bytes.size() && !(fmt && dataBytes)) {
        const std::string_view id = bytes.substr(at, 4);
        // Held in 64 bits so that body + size cannot wrap where size_t has only 32.
        const std::uint64_t size = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (body + size > bytes.size()) {
            throw fail("the '" + std::string(id) + "' chunk runs past the end of the file");
        }
        if (id == "fmt ") {
            if (size < 16)
                throw fail("the 'fmt ' chunk is too short");
            // The values follow the order of Fmt's members; bytes 8 to 11 of the chunk, the
            // average byte rate, are skipped.
            fmt = Fmt{ReadU16(bytes, body), ReadU16(bytes, body + 2), ReadU32(bytes, body + 4),
                      ReadU16(bytes, body + 12), ReadU16(bytes, body + 14)};
        } else if (id == "data") {
            dataBytes = size;
        }
        // Chunks are padded to an even size.
        at = body + static_cast<std::size_t>(size) + (size & 1u);
    }
    if (!fmt)
        throw fail("no 'fmt ' chunk");
    if (!dataBytes)
        throw fail("no 'data' chunk");
    if (fmt->format != kPcm && fmt->format != kFloat && fmt->format != kExtensible) {
        throw fail("unsupported sample format " + std::to_string(fmt->format));
    }
    if (fmt->channels == 0)
        throw fail("no channels");
    // The upper limit is the largest value that fits the int the rate is stored in.
    if (fmt->frequency == 0 || fmt->frequency > 0x7FFFFFFFu) {
        throw fail("sample rate " + std::to_string(fmt->frequency));
    }
    if (fmt->bits == 0 || fmt->bits % 8 != 0 || fmt->bits > 64) {
        throw fail(std::to_string(fmt->bits) + " bits per sample");
    }
    // Stereo at 16 bits needs at least 2 * 2 = 4 bytes. With channels and bits already known to be
    // nonzero, passing this test also means blockAlign is not zero, which the remainder below
    // relies on.
    if (fmt->blockAlign < fmt->channels * (fmt->bits / 8)) {
        throw fail("block align " + std::to_string(fmt->blockAlign) + " is too small for " +
                   std::to_string(fmt->channels) + " channels of " + std::to_string(fmt->bits) +
                   " bits");
    }
    AudioClipFormat format;
    format.frequency = static_cast<int>(fmt->frequency);
    format.channels = fmt->channels;
    format.bitsPerSample = fmt->bits;
    format.blockAlign = fmt->blockAlign;
    // With 4-byte blocks, 1002 data bytes are cut to 1000, which is 250 frames.
    format.dataBytes = *dataBytes;
    // Frames of the declared block size; a trailing partial frame is not played.
    format.dataBytes -= format.dataBytes % fmt->blockAlign;
    return format;
}

AudioClipFile ReadAudioClipFile(const std::filesystem::path& root, const std::string& path) {
    const std::filesystem::path relative(path);
    // Joining root with a path that has its own root could discard root, so such a path is refused
    // before the two are combined.
    if (path.empty() || relative.has_root_path()) {
        throw AssetError(path + ": a clip file is named relative to the resource root");
    }
    // Normalising leaves any remaining ".." at the front, so the first element decides:
    // "Audio/../../x.wav" becomes "../x.wav" and is refused, while "Audio/../x.wav" becomes
    // "x.wav".
    const std::filesystem::path normal = relative.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        throw AssetError(path + ": a clip file must lie under the resource root");
    }
    std::ifstream in(root / normal, std::ios::binary);
    if (!in)
        throw AssetError(path + ": cannot open file");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The clip keeps the normalised path, while errors name the path as it was written.
    return AudioClipFile{normal.generic_string(), ParseWaveHeader(bytes, path)};
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->name(std::move(name));
    clip->file_.format.frequency = frequency < 1 ? 1 : frequency;
    clip->file_.format.channels = channels < 1 ? 1 : channels;
    clip->file_.format.bitsPerSample = 16;
    clip->file_.format.blockAlign = clip->file_.format.channels * 2;
    // Both factors are widened first, so a long clip cannot overflow int. 22050 stereo samples
    // take 22050 * 4 = 88200 bytes, half a second at 44100 Hz.
    clip->file_.format.dataBytes =
        static_cast<std::uint64_t>(lengthSamples < 0 ? 0 : lengthSamples) *
        static_cast<std::uint64_t>(clip->file_.format.blockAlign);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& file,
                                               std::string name) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw AssetError(file.generic_string() + ": cannot open file");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto clip = std::make_shared<AudioClip>();
    clip->name(std::move(name));
    clip->file_.format = ParseWaveHeader(bytes, file.generic_string());
    return clip;
}

std::int64_t AudioClip::samples() const {
    const AudioClipFormat& format = file_.format;
    // A clip that was never given a format has a blockAlign of 0 and counts as empty instead of
    // dividing by zero.
    if (format.blockAlign <= 0)
        return 0;
    return static_cast<std::int64_t>(format.dataBytes /
                                     static_cast<std::uint64_t>(format.blockAlign));
}

double AudioClip::lengthAsDouble() const {
    if (file_.format.frequency <= 0)
        return 0.0;
    return static_cast<double>(samples()) / static_cast<double>(file_.format.frequency);
}

}  // namespace engine
