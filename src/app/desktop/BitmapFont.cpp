/*
 * Turns drawn glyphs into row bitmaps at compile time, and turns tagged UTF-8 text into characters
 * that each carry an optional colour. The two halves meet only in the font's cell sizes: glyph
 * lookup reads a constant table with a box as its fallback, while text goes through
 * ParseStyledText first and its result is what MeasureText takes. Tags are gone by the time the
 * text is measured, so they add no width, but newlines are still in the list and MeasureText
 * breaks lines on them. Nothing here changes shared state, as the tables are constants and the
 * parser works on locals.
 */
#include "app/desktop/BitmapFont.h"

#include <iterator>
#include <string>
#include <utility>

#include "engine/Utf8.h"

namespace app::desktop {

namespace {

// Printable ASCII from the space to the tilde, seven rows each, '#' lit.
constexpr const char* kGlyphArt[] = {
    "..... ..... ..... ..... ..... ..... .....",  // space
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",  // !
    ".#.#. .#.#. .#.#. ..... ..... ..... .....",  // "
    ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",  // #
    "..#.. .#### #.#.. .###. ..#.# ####. ..#..",  // $
    "##... ##..# ...#. ..#.. .#... #..## ...##",  // %
    ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",  // &
    "..#.. ..#.. .#... ..... ..... ..... .....",  // '
    "...#. ..#.. .#... .#... .#... ..#.. ...#.",  // (
    ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",  // )
    "..... ..#.. #.#.# .###. #.#.# ..#.. .....",  // *
    "..... ..#.. ..#.. ##### ..#.. ..#.. .....",  // +
    "..... ..... ..... ..... .##.. ..#.. .#...",  // ,
    "..... ..... ..... ##### ..... ..... .....",  // -
    "..... ..... ..... ..... ..... .##.. .##..",  // .
    "..... ....# ...#. ..#.. .#... #.... .....",  // /
    ".###. #...# #..## #.#.# ##..# #...# .###.",  // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",  // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",  // 2
    "##### ...#. ..#.. ...#. ....# #...# .###.",  // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",  // 4
    "##### #.... ####. ....# ....# #...# .###.",  // 5
    "..##. .#... #.... ####. #...# #...# .###.",  // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",  // 7
    ".###. #...# #...# .###. #...# #...# .###.",  // 8
    ".###. #...# #...# .#### ....# ...#. .##..",  // 9
    "..... .##.. .##.. ..... .##.. .##.. .....",  // :
    "..... .##.. .##.. ..... .##.. ..#.. .#...",  // ;
    "...#. ..#.. .#... #.... .#... ..#.. ...#.",  // <
    "..... ..... ##### ..... ##### ..... .....",  // =
    ".#... ..#.. ...#. ....# ...#. ..#.. .#...",  // >
    ".###. #...# ....# ...#. ..#.. ..... ..#..",  // ?
    ".###. #...# ....# .##.# #.#.# #.#.# .###.",  // @
    ".###. #...# #...# ##### #...# #...# #...#",  // A
    "####. #...# #...# ####. #...# #...# ####.",  // B
    ".###. #...# #.... #.... #.... #...# .###.",  // C
    "###.. #..#. #...# #...# #...# #..#. ###..",  // D
    "##### #.... #.... ####. #.... #.... #####",  // E
    "##### #.... #.... ####. #.... #.... #....",  // F
    ".###. #...# #.... #.### #...# #...# .####",  // G
    "#...# #...# #...# ##### #...# #...# #...#",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",  // K
    "#.... #.... #.... #.... #.... #.... #####",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",  // N
    ".###. #...# #...# #...# #...# #...# .###.",  // O
    "####. #...# #...# ####. #.... #.... #....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",  // R
    ".#### #.... #.... .###. ....# ....# ####.",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // T
    "#...# #...# #...# #...# #...# #...# .###.",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",  // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",  // Y
    "##### ....# ...#. ..#.. .#... #.... #####",  // Z
    ".###. .#... .#... .#... .#... .#... .###.",  // [
    "..... #.... .#... ..#.. ...#. ....# .....",  // backslash
    ".###. ...#. ...#. ...#. ...#. ...#. .###.",  // ]
    "..#.. .#.#. #...# ..... ..... ..... .....",  // ^
    "..... ..... ..... ..... ..... ..... #####",  // _
    ".#... ..#.. ...#. ..... ..... ..... .....",  // `
    "..... ..... .###. ....# .#### #...# .####",  // a
    "#.... #.... #.##. ##..# #...# #...# ####.",  // b
    "..... ..... .###. #.... #.... #...# .###.",  // c
    "....# ....# .##.# #..## #...# #...# .####",  // d
    "..... ..... .###. #...# ##### #.... .###.",  // e
    "..##. .#..# .#... ###.. .#... .#... .#...",  // f
    "..... .#### #...# #...# .#### ....# .###.",  // g
    "#.... #.... #.##. ##..# #...# #...# #...#",  // h
    "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",  // i
    "...#. ..... ..##. ...#. ...#. #..#. .##..",  // j
    "#.... #.... #..#. #.#.. ##... #.#.. #..#.",  // k
    ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // l
    "..... ..... ##.#. #.#.# #.#.# #...# #...#",  // m
    "..... ..... #.##. ##..# #...# #...# #...#",  // n
    "..... ..... .###. #...# #...# #...# .###.",  // o
    "..... ..... ####. #...# ####. #.... #....",  // p
    "..... ..... .##.# #..## .#### ....# ....#",  // q
    "..... ..... #.##. ##..# #.... #.... #....",  // r
    "..... ..... .###. #.... .###. ....# ####.",  // s
    ".#... .#... ###.. .#... .#... .#..# ..##.",  // t
    "..... ..... #...# #...# #...# #..## .##.#",  // u
    "..... ..... #...# #...# #...# .#.#. ..#..",  // v
    "..... ..... #...# #...# #.#.# #.#.# .#.#.",  // w
    "..... ..... #...# .#.#. ..#.. .#.#. #...#",  // x
    "..... ..... #...# #...# .#### ....# .###.",  // y
    "..... ..... ##### ...#. ..#.. .#... #####",  // z
    "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",  // {
    "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // |
    ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",  // }
    "..... ..... .#... #.#.# ...#. ..... .....",  // ~
};
// Both ends are included, and a drawing's place in the art list is its character minus kFirst, so
// the list must stay in code order.
constexpr char32_t kFirst = U' ';
constexpr char32_t kLast = U'~';
// Catches a drawing added or dropped, since the count would no longer be 95; two drawings swapped
// would still pass.
static_assert(std::size(kGlyphArt) == kLast - kFirst + 1);

// Reads a drawing of seven rows of five marks, 41 characters with the spaces between rows, and
// packs each row into one byte. The row "#...#" gives 16 + 1 = 17, and "..#.." gives 4.
constexpr BitmapFont::Glyph Parse(const char* art) {
    BitmapFont::Glyph glyph{};
    int at = 0;
    for (int row = 0; row < BitmapFont::kGlyphHeight; ++row) {
        for (int column = 0; column < BitmapFont::kGlyphWidth; ++column, ++at) {
            if (art[at] == '#')
                glyph[row] |=
                    static_cast<std::uint8_t>(1u << (BitmapFont::kGlyphWidth - 1 - column));
        }
        ++at;  // the space between rows
    }
    return glyph;
}

// Holds the parsed drawings under the same index as the art, so a lookup is a single subtraction.
struct Table {
    std::array<BitmapFont::Glyph, kLast - kFirst + 1> glyphs{};
    constexpr Table() {
        for (std::size_t i = 0; i < glyphs.size(); ++i)
            glyphs[i] = Parse(kGlyphArt[i]);
    }
};
// Being constexpr, the table is built by the compiler: it needs no start-up order, and a drawing
// that ends more than one character early stops the build instead of being read past its end.
constexpr Table kTable;
constexpr BitmapFont::Glyph kBox = Parse("##### #...# #...# #...# #...# #...# #####");

// A tag's colour: one of the common names, #RRGGBB or #RRGGBBAA.
std::optional<engine::Color> ParseTagColor(std::u32string_view hex) {
    static constexpr std::pair<std::u32string_view, engine::Color> kNamed[] = {
        {U"red", engine::Color::red()},         {U"green", engine::Color::green()},
        {U"blue", engine::Color::blue()},       {U"yellow", engine::Color::yellow()},
        {U"white", engine::Color::white()},     {U"black", engine::Color::black()},
        {U"cyan", engine::Color::cyan()},       {U"magenta", engine::Color::magenta()},
        {U"grey", {0.5f, 0.5f, 0.5f, 1.0f}},    {U"gray", {0.5f, 0.5f, 0.5f, 1.0f}},
        {U"orange", {1.0f, 0.65f, 0.0f, 1.0f}},
    };
    // Names must match exactly, in lower case and without spaces around them; anything else goes
    // on to the hex form.
    for (const auto& [name, color] : kNamed) {
        if (hex == name)
            return color;
    }
    // The lengths count the '#'. Testing them first also keeps hex[0] from being read on an empty
    // view.
    if ((hex.size() != 7 && hex.size() != 9) || hex[0] != U'#')
        return std::nullopt;
    // Alpha starts at 1, so the six-digit form, which never writes the fourth channel, is opaque.
    float channels[4] = {0, 0, 0, 1};
    // Takes two digits per channel, starting after the '#'. "#FF8000" gives 255, 128 and 0, stored
    // as 1, about 0.502 and 0.
    for (std::size_t i = 1, channel = 0; i < hex.size(); i += 2, ++channel) {
        int value = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char32_t c = hex[k];
            // Stays -1 unless one of the three ranges matches, and one bad digit rejects the whole
            // tag.
            int digit = -1;
            if (c >= U'0' && c <= U'9')
                digit = static_cast<int>(c - U'0');
            if (c >= U'a' && c <= U'f')
                digit = static_cast<int>(c - U'a') + 10;
            if (c >= U'A' && c <= U'F')
                digit = static_cast<int>(c - U'A') + 10;
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
        }
        channels[channel] = static_cast<float>(value) / 255.0f;
    }
    return engine::Color{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

bool BitmapFont::HasGlyph(char32_t character) {
    return character >= kFirst && character <= kLast;
}

// The index is the distance from the space, so 'A' is 65 - 32 = 33. The reference points into
// constant tables and stays valid for the whole run. A newline has no glyph either and would give
// the box.
const BitmapFont::Glyph& BitmapFont::GlyphFor(char32_t character) {
    return HasGlyph(character) ? kTable.glyphs[character - kFirst] : kBox;
}

// Walks the decoded text once with a stack of open colours. "a<color=red>b</color>c" gives three
// characters, of which only b has a colour.
std::vector<StyledChar> ParseStyledText(std::string_view text) {
    const std::u32string decoded = engine::DecodeUtf8(text);
    // Only a view of decoded, which must therefore outlive the loop; the characters and colours
    // put in the result are copies.
    const std::u32string_view view(decoded);
    constexpr std::u32string_view kOpen = U"<color=";
    constexpr std::u32string_view kClose = U"</color>";
    std::vector<StyledChar> out;
    std::vector<engine::Color> colors;  // nested tags
    for (std::size_t i = 0; i < view.size();) {
        if (view.substr(i).starts_with(kOpen)) {
            // kOpen holds no '>', so a match lies at or after the end of the prefix and the length
            // computed below cannot wrap. For "<color=red>" at 0, end is 10 and the name is 10 - 7
            // = 3 long.
            const std::size_t end = view.find(U'>', i);
            if (end != std::u32string_view::npos) {
                if (auto color =
                        ParseTagColor(view.substr(i + kOpen.size(), end - i - kOpen.size()))) {
                    colors.push_back(*color);
                    i = end + 1;
                    continue;
                }
            }
        } else if (view.substr(i).starts_with(kClose) && !colors.empty()) {
            // Goes back to the enclosing tag's colour, or to none. With no colour open, the
            // closing tag is kept as text.
            colors.pop_back();
            i += kClose.size();
            continue;
        }
        // A tag that was not accepted also lands here: just its '<' is emitted, and the scan
        // resumes at the next character. A colour never closed lasts to the end of the text.
        StyledChar styled{view[i], std::nullopt};
        if (!colors.empty())
            styled.color = colors.back();
        out.push_back(styled);
        ++i;
    }
    return out;
}

// Works in unscaled font pixels. "ab" over "abc" has a widest line of 3 and two lines, giving 3 *
// 6 - 1 = 17 by 9 + 7 = 16.
TextExtent MeasureText(const std::vector<StyledChar>& text) {
    // Without this, empty text would count as one line and be 7 high.
    if (text.empty())
        return {};
    int lines = 1;
    int column = 0;
    int widest = 0;
    for (const StyledChar& styled : text) {
        // A newline takes no column, but one at the very end still adds a line: a lone newline
        // measures 0 by 16.
        if (styled.character == U'\n') {
            ++lines;
            column = 0;
            continue;
        }
        // Each character counts as one full cell, whether it is a space, a glyph or the box.
        ++column;
        if (column > widest)
            widest = column;
    }
    // The last column's trailing gap and the last line's spacing are not part of the text.
    const int width = widest == 0 ? 0 : widest * BitmapFont::kAdvance - 1;
    const int height = (lines - 1) * BitmapFont::kLineHeight + BitmapFont::kGlyphHeight;
    return {width, height};
}

}  // namespace app::desktop
