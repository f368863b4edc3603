#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Math.h"

namespace app::desktop {

// A 5 x 7 pixel font for printable ASCII, drawn in cells of kAdvance x kLineHeight font
// pixels. Everything else shows as a hollow box, so missing characters stay visible.
class BitmapFont {
public:
    static constexpr int kGlyphWidth = 5;
    static constexpr int kGlyphHeight = 7;
    // One column of space after each glyph, two rows between lines.
    static constexpr int kAdvance = 6;
    static constexpr int kLineHeight = 9;

    // Rows top to bottom; bit 4 is the leftmost column.
    using Glyph = std::array<std::uint8_t, kGlyphHeight>;

    static bool HasGlyph(char32_t character);
    // The box for characters without a glyph; a blank for the space.
    static const Glyph& GlyphFor(char32_t character);
    static bool PixelSet(const Glyph& glyph, int column, int row) {
        return column >= 0 && column < kGlyphWidth && row >= 0 && row < kGlyphHeight &&
               (glyph[row] >> (kGlyphWidth - 1 - column) & 1u) != 0;
    }
};

// One character of a text, with the colour a <color=#RRGGBB[AA]> or <color=name> tag gave it
// (none: the graphic's own colour).
struct StyledChar {
    char32_t character = 0;
    std::optional<engine::Color> color;
};

// Decodes UTF-8 (a broken sequence gives U+FFFD per bad byte) and takes out the colour tags
// the game writes into its texts; tags that do not parse stay as text.
std::vector<StyledChar> ParseStyledText(std::string_view text);

// Size of the text in font pixels: the widest line by the number of lines.
struct TextExtent {
    int width = 0;
    int height = 0;
};
TextExtent MeasureText(const std::vector<StyledChar>& text);

}  // namespace app::desktop
