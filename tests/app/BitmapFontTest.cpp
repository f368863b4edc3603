// The desktop program's bitmap font: the glyph table and the text it is given.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/desktop/BitmapFont.h"

namespace {

using app::desktop::BitmapFont;
using app::desktop::MeasureText;
using app::desktop::ParseStyledText;

// Draws the glyph as text, one character per pixel and a newline after each row, so an expected
// shape can stand in a test as a string literal and a mismatch prints as a picture.
std::string Rows(const BitmapFont::Glyph& glyph) {
    std::string art;
    for (int row = 0; row < BitmapFont::kGlyphHeight; ++row) {
        for (int column = 0; column < BitmapFont::kGlyphWidth; ++column)
            art += BitmapFont::PixelSet(glyph, column, row) ? '#' : '.';
        art += '\n';
    }
    return art;
}

TEST(BitmapFontTest, EveryPrintableAsciiCharacterHasItsOwnGlyph) {
    std::set<BitmapFont::Glyph> seen;
    // The range starts after the space, the one printable character that must be blank; it is
    // checked on its own after the loop.
    for (char32_t c = U'!'; c <= U'~'; ++c) {
        // A character without a glyph gets the fallback box, so the loop stops here before two
        // missing ones could be reported as repeats of each other.
        ASSERT_TRUE(BitmapFont::HasGlyph(c)) << static_cast<char>(c);
        const BitmapFont::Glyph& glyph = BitmapFont::GlyphFor(c);
        EXPECT_NE(glyph, BitmapFont::Glyph{}) << "blank glyph for " << static_cast<char>(c);
        // A copied row of the table shows up as two characters drawn alike.
        EXPECT_TRUE(seen.insert(glyph).second)
            << "glyph of " << static_cast<char>(c) << " repeats an earlier one";
    }
    EXPECT_EQ(BitmapFont::GlyphFor(U' '), BitmapFont::Glyph{});
}

TEST(BitmapFontTest, GlyphsReadTopRowFirstLeftColumnFirst) {
    EXPECT_EQ(Rows(BitmapFont::GlyphFor(U'L')),
              "#....\n#....\n#....\n#....\n#....\n#....\n#####\n");
    EXPECT_EQ(Rows(BitmapFont::GlyphFor(U'7')),
              "#####\n....#\n...#.\n..#..\n.#...\n.#...\n.#...\n");
    EXPECT_FALSE(BitmapFont::PixelSet(BitmapFont::GlyphFor(U'L'), 5, 0));  // outside the cell
}

TEST(BitmapFontTest, CharactersWithoutAGlyphShowAsABox) {
    const std::string box = "#####\n#...#\n#...#\n#...#\n#...#\n#...#\n#####\n";
    // A Cyrillic letter, an accented Latin one, the code just after '~', a control character, and
    // the replacement character that broken UTF-8 decodes to.
    for (char32_t c : {U'\u0416', U'\u00E9', U'\x7F', U'\t', U'\uFFFD'}) {
        EXPECT_FALSE(BitmapFont::HasGlyph(c));
        EXPECT_EQ(Rows(BitmapFont::GlyphFor(c)), box);
    }
}

TEST(StyledTextTest, DecodesUtf8OneCharacterPerCodePoint) {
    // Eleven bytes in sequences of one, two, three, four and one; the final z shows that decoding
    // picks up at the right byte after the longest.
    const auto text = ParseStyledText("a\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80z");
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text[0].character, U'a');
    EXPECT_EQ(text[1].character, U'\u0416');
    EXPECT_EQ(text[2].character, U'\u20AC');
    EXPECT_EQ(text[3].character, U'\U0001F600');
    EXPECT_EQ(text[4].character, U'z');
}

TEST(StyledTextTest, BrokenUtf8GivesOneReplacementPerBadByte) {
    // A cut sequence, a stray continuation byte and an overlong slash (two bad bytes).
    const auto text = ParseStyledText("\xD0x\x80\xC0\xAF");
    std::u32string decoded;
    for (const auto& c : text)
        decoded += c.character;
    // Five bytes give five characters: the cut \xD0 is replaced alone, so the x that interrupts it
    // survives.
    EXPECT_EQ(decoded, U"\uFFFDx\uFFFD\uFFFD\uFFFD");
}

TEST(StyledTextTest, ColourTagsColourTheirTextAndTakeNoRoom) {
    const auto text =
        ParseStyledText("a<color=#FF0000>bc</color>d<color=#00FF0080>e<color=red>f</color>");
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[5].color, engine::Color::red());
    EXPECT_FALSE(text[0].color);
    // The colour is optional, so it must be known to be set before it is dereferenced below.
    ASSERT_TRUE(text[1].color);
    EXPECT_EQ(*text[1].color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(text[2].color, text[1].color);
    // After the closing tag the colour is unset again, not set to some default.
    EXPECT_FALSE(text[3].color);
    ASSERT_TRUE(text[4].color);
    // The last two of eight digits are alpha: hex 80 is 128 of 255. Six digits give alpha 1, as
    // for b above.
    EXPECT_FLOAT_EQ(text[4].color->a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(text[4].color->g, 1.0f);
}

TEST(StyledTextTest, TagsThatDoNotParseStayAsText) {
    // In turn: an unknown name, five digits, digits that are not hex, a closing tag with nothing
    // open, and a tag without its '>'.
    for (const std::string s :
         {"<color=rouge>x", "<color=#12345>x", "<color=#GG0000>x", "</color>x", "<color=#FF0000"}) {
        std::string back;
        for (const auto& c : ParseStyledText(s))
            back += static_cast<char>(c.character);
        EXPECT_EQ(back, s);
    }
}

TEST(StyledTextTest, MeasuresTheWidestLineAndEveryLine) {
    // No characters means 0, not the -1 that the formula for a filled line would give.
    EXPECT_EQ(MeasureText(ParseStyledText("")).width, 0);
    const auto one = MeasureText(ParseStyledText("Play"));
    // Each character takes one advance, less the one pixel of gap that the last does not need.
    EXPECT_EQ(one.width, 4 * BitmapFont::kAdvance - 1);
    EXPECT_EQ(one.height, BitmapFont::kGlyphHeight);
    // The final newline opens a third, empty line, which still counts in the height: two line
    // steps plus one glyph. The width comes from the five letters, not from the longer tagged
    // source.
    const auto two = MeasureText(ParseStyledText("ab\n<color=#FFFFFF>abcde</color>\n"));
    EXPECT_EQ(two.width, 5 * BitmapFont::kAdvance - 1);
    EXPECT_EQ(two.height, 2 * BitmapFont::kLineHeight + BitmapFont::kGlyphHeight);
}

}  // namespace
