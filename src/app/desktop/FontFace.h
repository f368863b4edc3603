#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/BitmapFont.h"

namespace app::desktop {

// The file of an installed font family ("DejaVu Sans", "DejaVu Sans Mono"): what fontconfig
// matches when it is that family, else the family's file at Debian's path; empty when
// neither is there.
std::string FindFontFile(const std::string& family);

// One font file read by FreeType. Metrics are in ems; characters the font lacks take the
// font's own missing-glyph box.
class FontFace {
public:
    // Null, with the reason in `error`, when the file cannot be read as a font.
    static std::unique_ptr<FontFace> Open(const std::string& path, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& path() const { return path_; }
    bool HasGlyph(char32_t character) const;
    float Advance(char32_t character);
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }  // below the baseline: negative
    float lineHeight() const { return lineHeight_; }

    // A glyph's coverage, one byte a pixel, rows top down; `left` and `top` place its top
    // left corner from the pen on the baseline (y up).
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> coverage;
    };
    // At `pixelSize` pixels an em; an empty bitmap for blanks and for sizes out of range.
    Bitmap Render(char32_t character, float pixelSize);

private:
    struct Handles;
    explicit FontFace(std::string path);

    std::string path_;
    std::unique_ptr<Handles> handles_;
    float ascender_ = 0.8f;
    float descender_ = -0.2f;
    float lineHeight_ = 1.2f;
    std::unordered_map<char32_t, float> advances_;
};

// The glyphs of one face at one size, packed into one coverage texture in rows, rendered on
// first use. It grows to a bound; a glyph that no longer fits is not drawn until Clear.
class GlyphAtlas {
public:
    static constexpr int kWidth = 512;
    static constexpr int kMaxHeight = 2048;

    struct Glyph {
        int x = 0;  // in the atlas
        int y = 0;
        int width = 0;
        int height = 0;
        int left = 0;  // as FontFace::Bitmap
        int top = 0;
    };

    GlyphAtlas(FontFace& face, float pixelSize) : face_(face), pixelSize_(pixelSize) {}

    float pixelSize() const { return pixelSize_; }
    // Null when the glyph does not fit any more.
    const Glyph* Find(char32_t character);
    bool full() const { return full_; }
    void Clear();

    int width() const { return kWidth; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Changes whenever the pixels do, so a texture of them knows when to load them again.
    std::uint64_t version() const { return version_; }

private:
    FontFace& face_;
    float pixelSize_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int height_ = 0;
    int rowX_ = 0;
    int rowY_ = 0;
    int rowHeight_ = 0;
    bool full_ = false;
    std::uint64_t version_ = 0;
};

// How a text sits in its box (box units, origin bottom left, y up).
struct TextLayoutRules {
    float boxWidth = 0;
    float boxHeight = 0;
    // Window pixels per box unit: the size glyphs are rendered at.
    float pixelsPerUnit = 1;
    // Proportional: the em, shrunk so the text fits its box.
    float fontSize = 0;
    // Monospaced when above 0: every glyph takes this advance, lines this height, the face is
    // sized so its glyphs fill the cell, and nothing shrinks (the layout is the GUI's metric).
    float cellWidth = 0;
    float cellLineHeight = 0;
    // Monospaced: lines longer than this many characters go on over the next lines (0: no
    // wrap), as the GUI measures wrapped labels.
    int wrapAt = 0;
    bool centred = true;
};

struct PlacedGlyph {
    std::size_t index = 0;  // into the text
    float x = 0;            // the pen on the baseline, box units
    float baseline = 0;
};

struct TextLayout {
    float pixelSize = 0;  // the em in window pixels, to render at; 0 when nothing shows
    std::vector<PlacedGlyph> glyphs;
};

TextLayout LayOutText(const std::vector<StyledChar>& text, const TextLayoutRules& rules,
                      FontFace& face);

}  // namespace app::desktop
