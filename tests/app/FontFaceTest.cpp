// The desktop program's text: finding the DejaVu fonts, their glyphs, the atlas they are
// packed into and how a text is laid out in its box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "app/desktop/FontFace.h"
#include "engine/Gui.h"

namespace {

using app::desktop::FindFontFile;
using app::desktop::FontFace;
using app::desktop::GlyphAtlas;
using app::desktop::LayOutText;
using app::desktop::ParseStyledText;
using app::desktop::TextLayout;
using app::desktop::TextLayoutRules;

// Opens both faces anew for each test: the monospaced one, whose letters fit the GUI's fixed
// cells, and the proportional one, whose letters differ in width.
class FontFaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string mono = FindFontFile("DejaVu Sans Mono");
        const std::string sans = FindFontFile("DejaVu Sans");
        // A skip or a failed assertion in SetUp keeps the test body from running, so the bodies
        // use both pointers without checking them.
        if (mono.empty() || sans.empty())
            GTEST_SKIP() << "the DejaVu fonts are not installed (fonts-dejavu-core)";
        std::string error;
        mono_ = FontFace::Open(mono, error);
        ASSERT_TRUE(mono_) << error;
        sans_ = FontFace::Open(sans, error);
        ASSERT_TRUE(sans_) << error;
    }

    std::unique_ptr<FontFace> mono_;
    std::unique_ptr<FontFace> sans_;
};

TEST_F(FontFaceTest, FindsEachFamilyAndNoStandIn) {
    EXPECT_NE(FindFontFile("DejaVu Sans Mono").find("DejaVuSansMono"), std::string::npos);
    EXPECT_NE(FindFontFile("DejaVu Sans").find("DejaVuSans"), std::string::npos);
    // Fontconfig would offer some other font; without the family there is nothing.
    EXPECT_EQ(FindFontFile("No Such Family Anywhere"), "");
}

TEST_F(FontFaceTest, ReadsTheLettersTheGameWritesInOneCellWidth) {
    // Narrow and wide Latin letters, two Cyrillic ones and the euro sign must all advance alike,
    // or text would drift out of the GUI's cells.
    for (char32_t c : {U'M', U'i', U'\u0416', U'\u044B', U'\u20AC'}) {
        EXPECT_TRUE(mono_->HasGlyph(c)) << static_cast<unsigned>(c);
        // DejaVu Sans Mono: 1233 of 2048 units.
        EXPECT_NEAR(mono_->Advance(c), 1233.0f / 2048.0f, 1e-6f) << static_cast<unsigned>(c);
    }
    EXPECT_FALSE(mono_->HasGlyph(U'\U0001F600'));
    EXPECT_LT(sans_->Advance(U'i'), sans_->Advance(U'M'));  // proportional
    // Heights are measured upwards from the baseline, so the descender is negative. The layout
    // tests below add it to a baseline to find the bottom of a line.
    EXPECT_GT(sans_->ascender(), 0.0f);
    EXPECT_LT(sans_->descender(), 0.0f);
}

TEST_F(FontFaceTest, RendersCoverageAndNothingForBlanksOrSizesOutOfRange) {
    const FontFace::Bitmap zhe = mono_->Render(U'\u0416', 24.0f);
    ASSERT_GT(zhe.width, 0);
    ASSERT_GT(zhe.height, 0);
    // One coverage value per pixel with no padding between rows; the atlas test indexes the bitmap
    // on that basis.
    EXPECT_EQ(zhe.coverage.size(), static_cast<std::size_t>(zhe.width * zhe.height));
    EXPECT_EQ(*std::max_element(zhe.coverage.begin(), zhe.coverage.end()), 255);
    // A capital stands on the baseline, about 0.73 of the em high.
    EXPECT_NEAR(zhe.top, 0.73f * 24.0f, 1.5f);
    // A blank is not an error: it gives an empty bitmap, the same result as a size out of range.
    EXPECT_EQ(mono_->Render(U' ', 24.0f).width, 0);
    EXPECT_EQ(mono_->Render(U'A', 0.5f).width, 0);
    EXPECT_EQ(mono_->Render(U'A', 5000.0f).width, 0);
    // NaN compares false with everything, so a check for "too small or too large" alone would let
    // it through.
    EXPECT_EQ(mono_->Render(U'A', std::nanf("")).width, 0);
}

TEST_F(FontFaceTest, AtlasPacksEachGlyphOnceWithoutOverlap) {
    GlyphAtlas atlas(*sans_, 40.0f);
    std::u32string letters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // 26 Latin and 64 Cyrillic letters make 90 glyphs to pack.
    for (char32_t c = U'\u0410'; c <= U'\u044F'; ++c)
        letters += c;
    struct Box {
        // x1 and y1 lie one past the last pixel, so boxes that merely touch count as apart: one
        // ending at x1 = 10 allows a neighbour starting at x = 10.
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (char32_t c : letters) {
        const GlyphAtlas::Glyph* glyph = atlas.Find(c);
        ASSERT_NE(glyph, nullptr);
        // These bounds must hold before the pixel comparison below, which indexes the atlas from
        // the glyph's position and size.
        ASSERT_LE(glyph->x + glyph->width, atlas.width());
        ASSERT_LE(glyph->y + glyph->height, atlas.height());
        // The atlas holds what the face renders, where the glyph says.
        const FontFace::Bitmap bitmap = sans_->Render(c, 40.0f);
        ASSERT_EQ(glyph->width, bitmap.width);
        for (int row = 0; row < bitmap.height; ++row) {
            for (int column = 0; column < bitmap.width; ++column) {
                ASSERT_EQ(atlas.pixels()[static_cast<std::size_t>((glyph->y + row) * atlas.width() +
                                                                  glyph->x + column)],
                          bitmap.coverage[static_cast<std::size_t>(row * bitmap.width + column)]);
            }
        }
        // Each new glyph is compared with all earlier ones, so every pair is checked once.
        for (const Box& b : boxes) {
            const bool apart = glyph->x >= b.x1 || glyph->x + glyph->width <= b.x0 ||
                               glyph->y >= b.y1 || glyph->y + glyph->height <= b.y0;
            ASSERT_TRUE(apart) << static_cast<unsigned>(c);
        }
        boxes.push_back({glyph->x, glyph->y, glyph->x + glyph->width, glyph->y + glyph->height});
    }
    const auto version = atlas.version();
    const GlyphAtlas::Glyph* again = atlas.Find(U'A');
    EXPECT_EQ(atlas.version(), version);  // nothing new to load
    // A was the first letter placed, so its box is the first one kept; a repeated lookup must not
    // move it.
    EXPECT_EQ(again->x, boxes[0].x0);
}

TEST_F(FontFaceTest, AFullAtlasRefusesNewGlyphsUntilCleared) {
    GlyphAtlas atlas(*mono_, 300.0f);
    int placed = 0;
    char32_t c = U'\u0410';
    // The loop ends on the first letter refused, and c keeps it for the check after Clear.
    for (; atlas.Find(c) != nullptr; ++c)
        ++placed;
    EXPECT_TRUE(atlas.full());
    // Shows that the refusal came from a filled atlas and not from glyphs too large to be placed
    // at all.
    EXPECT_GT(placed, 10);
    EXPECT_LE(atlas.height(), GlyphAtlas::kMaxHeight);
    EXPECT_NE(atlas.Find(U'\u0410'), nullptr);  // what it holds it still gives
    atlas.Clear();
    EXPECT_FALSE(atlas.full());
    // The very letter refused before now fits, so only the lack of room had kept it out.
    EXPECT_NE(atlas.Find(c), nullptr);
}

// The GUI's cell: half the font size wide, 1.25 of it high, as engine::GuiStyle measures.
TEST_F(FontFaceTest, MonospacedTextTakesTheGuiCellsAndWrapsWhereTheGuiMeasuresIt) {
    const engine::GuiStyle style{"label", 30, ""};
    // 35 characters but 50 bytes, as each Cyrillic letter takes two; wrapping by bytes would break
    // the line too early.
    const std::string line = "[LOG]: Данные: playerData сохранены";
    TextLayoutRules rules;
    // Half of the style's font size of 30; the line height below is 30 * 1.25.
    rules.cellWidth = 15.0f;
    rules.cellLineHeight = 37.5f;
    rules.centred = false;
    rules.pixelsPerUnit = 0.5f;  // the half-size window
    rules.boxWidth = 300.0f;     // 20 cells
    rules.wrapAt = 20;
    // The height comes from the GUI's own measurement, so the test fails if the GUI and the layout
    // wrap differently.
    rules.boxHeight = style.CalcHeight(line, rules.boxWidth);
    const auto text = ParseStyledText(line);
    const TextLayout layout = LayOutText(text, rules, *mono_);
    // Spaces get an entry too, which lets the loop below use the index as the character's place in
    // the text.
    ASSERT_EQ(layout.glyphs.size(), text.size());
    std::set<float> baselines;
    for (std::size_t i = 0; i < layout.glyphs.size(); ++i) {
        // The wrap is by cell, not by word: character 19 sits at x = 285, character 20 starts the
        // next line at 0, and the last, 34, is at 210.
        EXPECT_FLOAT_EQ(layout.glyphs[i].x, static_cast<float>(i % 20) * 15.0f) << i;
        baselines.insert(layout.glyphs[i].baseline);
    }
    // 35 characters on two lines, both within the height the GUI gave the row.
    ASSERT_EQ(baselines.size(), 2u);
    EXPECT_FLOAT_EQ(rules.boxHeight, 2 * 37.5f);
    EXPECT_NEAR(*baselines.rbegin() - *baselines.begin(), 37.5f, 1e-4f);
    // pixelSize is in window pixels, so dividing by the 0.5 pixels per unit brings it back to the
    // box's units. Baselines are measured up from the bottom of the box, and the set is sorted, so
    // its first entry is the lower line.
    EXPECT_GT(*baselines.begin() + mono_->descender() * layout.pixelSize / 0.5f, 0.0f);
    EXPECT_LT(*baselines.rbegin() + mono_->ascender() * layout.pixelSize / 0.5f, 75.0f);
    // Every glyph's ink stays within its cell: 7.5 window pixels.
    for (char32_t c : {U'M', U'W', U'\u0416', U'\u0428', U'\u044E', U'@'}) {
        const FontFace::Bitmap bitmap = mono_->Render(c, layout.pixelSize);
        EXPECT_GE(bitmap.left, 0) << static_cast<unsigned>(c);
        // A cell of 7.5 pixels can reach partly into an eighth, hence the limit of 8.
        EXPECT_LE(bitmap.left + bitmap.width, 8) << static_cast<unsigned>(c);
    }
}

TEST_F(FontFaceTest, ProportionalTextIsCentredAndShrunkToFitItsBox) {
    struct Case {
        const char* name;
        float boxWidth;
        float boxHeight;
        bool shrinks;
    };
    const Case cases[] = {
        {"fits", 2000.0f, 200.0f, false},
        {"too wide", 150.0f, 200.0f, true},
        {"too low", 2000.0f, 40.0f, true},
    };
    for (const Case& c : cases) {
        TextLayoutRules rules;
        rules.fontSize = 64.0f;
        rules.pixelsPerUnit = 0.5f;
        rules.boxWidth = c.boxWidth;
        rules.boxHeight = c.boxHeight;
        const auto text = ParseStyledText("Level 12");
        const TextLayout layout = LayOutText(text, rules, *sans_);
        ASSERT_EQ(layout.glyphs.size(), 8u) << c.name;
        // Unshrunk, a font size of 64 at 0.5 pixels per unit is 32 pixels; anything smaller means
        // the text was reduced to fit.
        EXPECT_EQ(layout.pixelSize < 32.0f, c.shrinks) << c.name;
        const float em = layout.pixelSize / 0.5f;
        const float left = layout.glyphs.front().x;
        // The last glyph's x is its left edge, so the advance of the final '2' is added to reach
        // the end of the text.
        const float right = layout.glyphs.back().x + sans_->Advance(U'2') * em;
        EXPECT_GE(left, -1e-3f) << c.name;
        EXPECT_LE(right, c.boxWidth + 1e-3f) << c.name;
        // Equal margins on both sides: text from 900 to 1100 in a box 2000 wide leaves 900 each
        // way.
        EXPECT_NEAR(left, c.boxWidth - right, 1e-3f) << c.name;  // centred
        const float baseline = layout.glyphs.front().baseline;
        // The whole span from descender to ascender must fit, not just the ink of these letters.
        EXPECT_GE(baseline + sans_->descender() * em, -1e-3f) << c.name;
        EXPECT_LE(baseline + sans_->ascender() * em, c.boxHeight + 1e-3f) << c.name;
    }
}

}  // namespace
