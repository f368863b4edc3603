// Stepping through UTF-8 backwards and writing code points, as the text field edits.
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The boundaries as the text reads from its start, its end included.
std::vector<std::size_t> ForwardBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries{0};
    char32_t code = 0;
    for (std::size_t i = 0; i < text.size();) {
        i += engine::NextCodePoint(text, i, code);
        boundaries.push_back(i);
    }
    return boundaries;
}

TEST(Utf8Test, StepsBackAndSnapsToTheBoundariesTheTextReadsWithForward) {
    const char* texts[] = {
        "abc",
        "жук",
        "a€b",
        "x\xF0\x9F\x98\x80y",
        "\xD0\xB6\xB6",          // a stray continuation byte after a letter
        "\xE2\x82z",             // a cut sequence
        "\xF0\x9F\x98",          // a cut sequence at the end
        "\xC0\xAF\xED\xA0\x80",  // an overlong form and a surrogate
        "\x80\x80\x80\x80\x80",
    };
    for (const char* text : texts) {
        const std::string_view view(text);
        const std::vector<std::size_t> boundaries = ForwardBoundaries(view);
        for (std::size_t k = 1; k < boundaries.size(); ++k)
            EXPECT_EQ(engine::PreviousCodePoint(view, boundaries[k]), boundaries[k - 1])
                << text << " at " << boundaries[k];
        std::size_t below = 0;
        for (std::size_t at = 0; at <= view.size(); ++at) {
            for (std::size_t b : boundaries)
                if (b <= at)
                    below = b;
            EXPECT_EQ(engine::CodePointBoundary(view, at), below) << text << " at " << at;
        }
    }
}

TEST(Utf8Test, WritesCodePointsOfEveryLengthAndReplacesWhatIsNoCodePoint) {
    struct Case {
        char32_t code;
        const char* bytes;
    };
    const Case cases[] = {
        {U'A', "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x436, "\xD0\xB6"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x20AC, "\xE2\x82\xAC"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
        {0xD800, "\xEF\xBF\xBD"},
        {0xDFFF, "\xEF\xBF\xBD"},
        {0x110000, "\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        std::string out = "<";
        engine::AppendUtf8(out, c.code);
        EXPECT_EQ(out, std::string("<") + c.bytes) << static_cast<unsigned>(c.code);
    }
}

}  // namespace
